#include "studies/study_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <sstream>

#include "runs/closed_loop_settings.h"

namespace corvane::studies {

using batch::is_run_key;

namespace {

std::string cell(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

std::string seconds_cell(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

// A text cell: empty as it is, otherwise in double quotes (quotes doubled),
// so it may hold commas.
std::string text_cell(std::string_view text) {
    if (text.empty()) return {};
    std::string q = "\"";
    for (char c : text) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// The text of a text cell as text_cell writes it; nullopt for a cell that is
// not such a cell (a quote missing, a lone quote inside).
std::optional<std::string> text_of_cell(std::string_view cell) {
    if (cell.empty()) return std::string();
    if (cell.size() < 2 || cell.front() != '"' || cell.back() != '"') return std::nullopt;
    std::string text;
    for (std::size_t i = 1; i + 1 < cell.size(); ++i) {
        if (cell[i] == '"') {
            if (i + 2 >= cell.size() || cell[i + 1] != '"') return std::nullopt;
            ++i;
        }
        text += cell[i];
    }
    return text;
}

// A cell's number, written whole; nullopt for any other text. A run's
// result may be written as nan or inf, a swept value never is.
std::optional<double> cell_number(std::string_view text, bool finite = true) {
    double v = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (finite && !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string quoted(std::string_view text) {
    std::string q(text);
    q.insert(q.begin(), '"');
    q.push_back('"');
    return q;
}

// What a result column holds.
enum class CellKind {
    result,   // a number, or empty for a point that could not be made
    flag,     // "yes" or "no"
    reason,   // a stop's short key, or "failed" for a point that could not be made
    text,     // any text in double quotes (a quote doubled inside), or empty
    seconds,  // a number, 0 or more
    loop,     // a loop's name (drum, sump, temperature), or empty
    score,    // a number, or empty where it does not apply
};

// A result column: its name, what it holds, how a point's result is written
// into its cell and how the cell is read back into a result (whose
// `computed` is already set from the row).
struct ResultColumn {
    const char* name;
    CellKind kind;
    std::string (*write)(const PointResult& r);
    void (*read)(std::string_view cell, PointResult& r);
};

template <double PointResult::*value>
std::string result_number_cell(const PointResult& r) {
    return r.computed ? cell(r.*value) : std::string();
}

template <double PointResult::*value>
void read_result_number(std::string_view text, PointResult& r) {
    if (r.computed) r.*value = cell_number(text, false).value_or(0.0);
}

// The columns after the swept keys, in order: the one place they are named.
std::optional<LoopName> loop_of_key(std::string_view text) {
    for (LoopName l : {LoopName::drum, LoopName::sump, LoopName::temperature})
        if (loop_key(l) == text) return l;
    return std::nullopt;
}

std::string score_cell(const PointResult& r, std::optional<double> value) {
    return r.score && value ? cell(*value) : std::string();
}

template <double ResponseScores::*value>
std::string score_number_cell(const PointResult& r) {
    return score_cell(r, r.score ? std::optional(r.score->scores.*value) : std::nullopt);
}
template <std::optional<double> ResponseScores::*value>
std::string score_optional_cell(const PointResult& r) {
    return score_cell(r, r.score ? r.score->scores.*value : std::nullopt);
}
template <double ResponseScores::*value>
void read_score_number(std::string_view text, PointResult& r) {
    if (r.score && !text.empty()) r.score->scores.*value = cell_number(text, false).value_or(0.0);
}
template <std::optional<double> ResponseScores::*value>
void read_score_optional(std::string_view text, PointResult& r) {
    if (r.score && !text.empty()) r.score->scores.*value = cell_number(text, false);
}

constexpr ResultColumn kResultColumns[] = {
    {"t_last", CellKind::result, result_number_cell<&PointResult::t_last>, read_result_number<&PointResult::t_last>},
    {"xD", CellKind::result, result_number_cell<&PointResult::xD>, read_result_number<&PointResult::xD>},
    {"D", CellKind::result, result_number_cell<&PointResult::D>, read_result_number<&PointResult::D>},
    {"xB", CellKind::result, result_number_cell<&PointResult::xB>, read_result_number<&PointResult::xB>},
    {"B", CellKind::result, result_number_cell<&PointResult::B>, read_result_number<&PointResult::B>},
    {"warning", CellKind::flag, [](const PointResult& r) { return std::string(r.warning ? "yes" : "no"); },
     [](std::string_view text, PointResult& r) { r.warning = text == "yes"; }},
    {"stop_reason", CellKind::reason, stop_reason_key,
     [](std::string_view text, PointResult& r) { r.stop = stop_cause_of_key(text).value_or(StopCause::none); }},
    {"stop_detail", CellKind::text, [](const PointResult& r) { return text_cell(r.stop_detail); },
     [](std::string_view text, PointResult& r) { r.stop_detail = text_of_cell(text).value_or(std::string()); }},
    {"scored_loop", CellKind::loop,
     [](const PointResult& r) { return r.score ? std::string(loop_key(r.score->loop)) : std::string(); },
     [](std::string_view text, PointResult& r) {
         if (const auto l = loop_of_key(text)) {
             r.score.emplace();
             r.score->loop = *l;
         }
     }},
    {"IAE", CellKind::score, score_number_cell<&ResponseScores::iae>, read_score_number<&ResponseScores::iae>},
    {"ISE", CellKind::score, score_number_cell<&ResponseScores::ise>, read_score_number<&ResponseScores::ise>},
    {"overshoot_percent", CellKind::score, score_optional_cell<&ResponseScores::overshoot_percent>,
     read_score_optional<&ResponseScores::overshoot_percent>},
    {"rise_time_s", CellKind::score, score_optional_cell<&ResponseScores::rise_time>,
     read_score_optional<&ResponseScores::rise_time>},
    {"settling_time_s", CellKind::score, score_optional_cell<&ResponseScores::settling_time>,
     read_score_optional<&ResponseScores::settling_time>},
    {"runtime_s", CellKind::seconds, [](const PointResult& r) { return seconds_cell(r.runtime_s); },
     [](std::string_view text, PointResult& r) { r.runtime_s = cell_number(text, false).value_or(0.0); }},
};
constexpr std::size_t kResultColumnCount = std::size(kResultColumns);

// The model and configuration columns of a study of the closed-loop column,
// each with the check of its cell.
struct ConfigurationColumn {
    const char* name;
    bool (*names_one)(std::string_view cell);
};
constexpr ConfigurationColumn kConfigurationColumns[] = {
    {"model", [](std::string_view c) { return parse_column_model(c).has_value(); }},
    {"top", [](std::string_view c) { return parse_top_configuration(c).has_value(); }},
    {"bottom", [](std::string_view c) { return parse_bottom_configuration(c).has_value(); }},
};
constexpr std::size_t kConfigurationColumnCount = std::size(kConfigurationColumns);

// The study's base value of a choice key, read as the run would read it.
template <typename T>
T base_choice(const Study& study, const char* key, T fallback, std::optional<T> (*parse)(std::string_view)) {
    const auto it = study.base.find(key);
    return it == study.base.end() ? fallback : parse(it->second).value_or(fallback);
}

// Whether the study runs the closed-loop column (a model is no swept value:
// every point runs the base's).
bool studies_closed_loop(const Study& study) {
    return base_choice(study, "model", ColumnModel::AsBuilt, &parse_column_model) == ColumnModel::DrumSump;
}

// The model and configuration cells of every row of a closed-loop study.
std::string configuration_cells(const Study& study) {
    const ClosedLoopSettings start;
    return std::string(model_key(ColumnModel::DrumSump)) + "," +
           std::string(configuration_key(base_choice(study, "top", start.top, &parse_top_configuration))) + "," +
           std::string(configuration_key(base_choice(study, "bottom", start.bottom, &parse_bottom_configuration))) +
           ",";
}

// A row's results are there when its first result cell holds a value.
bool has_results(std::string_view first_result_cell) { return !first_result_cell.empty(); }

// Why the stop reason `text` does not fit a row with or without results.
std::optional<std::string> reason_fault(const std::string& where, std::string_view text, bool computed) {
    if (!computed) {
        if (text != kFailedPoint) return where + " in a row without results is not " + quoted(kFailedPoint);
    } else if (!stop_cause_of_key(text)) {
        return where + " names no stop of a run";
    }
    return std::nullopt;
}

// Why the result cell `text` of column `c` does not hold what it should.
std::optional<std::string> result_cell_fault(const ResultColumn& c, std::string_view text, bool computed) {
    const std::string where = std::string(c.name) + " " + quoted(text);
    switch (c.kind) {
        case CellKind::result:
            if (computed && !cell_number(text, false)) return where + " is not a number";
            if (!computed && !text.empty()) return where + " in a row without results";
            break;
        case CellKind::flag:
            if (text != "yes" && text != "no") return where + " is neither yes nor no";
            break;
        case CellKind::reason:
            if (text.empty()) return std::string(c.name) + " is empty";
            return reason_fault(where, text, computed);
        case CellKind::text:
            if (!text_of_cell(text)) return where + " is not a text in double quotes";
            break;
        case CellKind::seconds:
            if (const auto v = cell_number(text); !v || *v < 0) return where + " is not a number of seconds";
            break;
        case CellKind::loop:
            if (!text.empty() && !loop_of_key(text)) return where + " names no loop";
            break;
        case CellKind::score:
            if (!text.empty() && !cell_number(text, false)) return where + " is not a number";
            break;
    }
    return std::nullopt;
}

}  // namespace

std::string table_header(const std::vector<std::string>& keys, bool configuration) {
    std::string header;
    for (const std::string& key : keys) header += key + ",";
    if (configuration)
        for (const ConfigurationColumn& c : kConfigurationColumns) header += std::string(c.name) + ",";
    for (const ResultColumn& c : kResultColumns) header += std::string(c.name) + ",";
    header.pop_back();
    return header;
}

std::string study_table_header(const Study& study) {
    std::vector<std::string> keys;
    for (const SweptSetting& s : study.sweep) keys.push_back(s.key);
    return table_header(keys, studies_closed_loop(study));
}

std::string study_table_row(const Study& study, std::size_t index, const PointResult& r) {
    std::string row;
    for (double v : point_values(study, index)) row += cell(v) + ",";
    if (studies_closed_loop(study)) row += configuration_cells(study);
    for (const ResultColumn& c : kResultColumns) row += c.write(r) + ",";
    row.back() = '\n';
    return row;
}

std::string study_table_csv(const Study& study, const std::vector<std::size_t>& points,
                            const std::vector<PointResult>& results) {
    std::string table = study_table_header(study) + "\n";
    for (std::size_t k = 0; k < points.size(); ++k) table += study_table_row(study, points[k], results[k]);
    return table;
}

std::vector<std::string_view> row_cells(std::string_view row) {
    std::vector<std::string_view> cells;
    std::size_t from = 0;
    bool in_quotes = false;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (row[i] == '"')
            in_quotes = !in_quotes;  // a doubled quote toggles twice
        else if (row[i] == ',' && !in_quotes) {
            cells.push_back(row.substr(from, i - from));
            from = i + 1;
        }
    }
    cells.push_back(row.substr(from));
    return cells;
}

std::optional<std::string> header_fault(std::string_view header, TableShape& shape) {
    const std::vector<std::string_view> names = row_cells(header);
    const std::string expected_end = table_header({});
    if (names.size() <= kResultColumnCount) return "the header " + quoted(header) + " names no swept key";
    std::size_t before_results = names.size() - kResultColumnCount;
    // The model and configuration columns, when they are there, stand right before the results.
    shape.configuration = before_results >= kConfigurationColumnCount;
    for (std::size_t k = 0; shape.configuration && k < kConfigurationColumnCount; ++k)
        shape.configuration = names[before_results - kConfigurationColumnCount + k] == kConfigurationColumns[k].name;
    shape.swept = before_results - (shape.configuration ? kConfigurationColumnCount : 0);
    if (shape.swept == 0) return "the header " + quoted(header) + " names no swept key";
    std::set<std::string_view> seen;
    for (std::size_t k = 0; k < shape.swept; ++k)
        if (!is_run_key(std::string(names[k])) || !seen.insert(names[k]).second)
            return "the header " + quoted(header) + " names " + quoted(names[k]) + ", not a swept run key";
    for (std::size_t k = 0; k < kResultColumnCount; ++k)
        if (names[before_results + k] != kResultColumns[k].name)
            return "the header " + quoted(header) + " does not end in " + quoted(expected_end);
    return std::nullopt;
}

std::optional<std::string> row_fault(const std::vector<std::string_view>& cells, const TableShape& shape) {
    const std::size_t named = shape.configuration ? kConfigurationColumnCount : 0;
    const std::size_t first = shape.swept + named;
    if (cells.size() != first + kResultColumnCount)
        return "has " + std::to_string(cells.size()) + " cells, the header " +
               std::to_string(first + kResultColumnCount);
    for (std::size_t k = 0; k < shape.swept; ++k)
        if (!cell_number(cells[k])) return "the swept value " + quoted(cells[k]) + " is not a number";
    for (std::size_t k = 0; k < named; ++k)
        if (!kConfigurationColumns[k].names_one(cells[shape.swept + k]))
            return std::string(kConfigurationColumns[k].name) + " " + quoted(cells[shape.swept + k]) + " names none";
    const bool computed = has_results(cells[first]);
    for (std::size_t k = 0; k < kResultColumnCount; ++k)
        if (auto fault = result_cell_fault(kResultColumns[k], cells[first + k], computed)) return fault;
    return std::nullopt;
}

std::vector<PointResult> table_results(const std::string& table) {
    std::vector<PointResult> results;
    std::istringstream in(table);
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line) && !line.empty()) {
        // The result columns are the last ones: the swept values before them
        // hold no comma, the texts' commas stand inside quotes.
        const std::vector<std::string_view> cells = row_cells(line);
        if (cells.size() < kResultColumnCount) continue;
        const std::size_t first = cells.size() - kResultColumnCount;
        PointResult r;
        r.computed = has_results(cells[first]);
        for (std::size_t k = 0; k < kResultColumnCount; ++k) kResultColumns[k].read(cells[first + k], r);
        results.push_back(std::move(r));
    }
    return results;
}

}  // namespace corvane::studies
