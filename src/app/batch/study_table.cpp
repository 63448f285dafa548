/*
 * Turns point results into CSV text and reads such text back, with no state kept between calls.
 * The whole table and a shard's part share one header builder and one row builder, so a part's row
 * is a table row with a point number in front. Merging strips that number after checking it, then
 * interleaves the rows as text, so no value is parsed or rounded again. Reading a finished table
 * back finds its cells by counting from the right end of the row, so a change to the fixed columns
 * must be made in the header, the row builder and the reader together.
 */
#include "batch/study_table.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <map>
#include <sstream>

#include "batch/text_file.h"

namespace corvane::batch {

namespace {

constexpr std::size_t kPartSizeLimit = 256u << 20;  // bytes; a part of 100,000 rows is far smaller
// Written and matched as it stands, trailing space included; read_part_mark skips exactly this
// length before it scans the rest.
constexpr const char* kPartMark = "# corvane-batch study ";

// A text cell: empty as it is, otherwise in double quotes (quotes doubled).
std::string quoted(const std::string& text) {
    if (text.empty()) return text;
    std::string q = "\"";
    for (char c : text) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// Ten significant digits, so a value read back from a table can differ slightly from the computed
// one: 1.23456789012 is written as 1.23456789.
std::string cell(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

std::string header_row(const Study& study) {
    std::string header;
    for (const SweptSetting& s : study.sweep) header += s.key + ",";
    return header + "t_last,xD,D,xB,B,warning,stop_reason,stop_detail,runtime_s\n";
}

std::string result_row(const Study& study, std::size_t index, const PointResult& r) {
    std::string row;
    for (double v : point_values(study, index)) row += cell(v) + ",";
    // A point that was not computed gets five empty cells, which keeps the columns aligned;
    // table_results recognises such a row by its empty t_last.
    if (r.computed)
        row += cell(r.t_last) + "," + cell(r.xD) + "," + cell(r.D) + "," + cell(r.xB) + "," + cell(r.B) + ",";
    else
        row += ",,,,,";
    char runtime[32];
    std::snprintf(runtime, sizeof runtime, "%.3f", r.runtime_s);
    return row + (r.warning ? "yes" : "no") + "," + r.stop_reason + "," + quoted(r.stop_detail) + "," + runtime +
           "\n";
}

// The cells of a row; a cell in double quotes may hold commas, and a
// doubled quote inside it stands for one.
std::vector<std::string> row_cells(const std::string& line) {
    // Starts with one cell, so an empty line gives one empty cell and "a," gives two.
    std::vector<std::string> cells(1);
    bool in_quotes = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Tested before the lone quote, which would otherwise end the quoted cell too early:
        // "a""b" in quotes reads as a"b. The extra step skips the second quote of the pair.
        if (in_quotes && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            cells.back() += '"';
            ++i;
        } else if (c == '"') {
            in_quotes = !in_quotes;
        } else if (c == ',' && !in_quotes) {
            cells.emplace_back();
        } else {
            cells.back() += c;
        }
    }
    return cells;
}

// A cell's number; not a number (NaN) for a cell that holds none.
double cell_value(const std::string& text) {
    double v = std::numeric_limits<double>::quiet_NaN();
    // On failure from_chars leaves v untouched, so an empty or unreadable cell keeps the NaN set
    // above.
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// The first line of a part: the study, the shard and the grid.
struct PartMark {
    std::string identity;
    Shard shard;
    std::size_t points = 0;
};

// With index 2, count 3 and 7 points the line ends in "part 2/3 of 7 points". The scan format in
// read_part_mark has to follow any change here.
std::string part_mark_line(const PartMark& m) {
    return kPartMark + m.identity + " part " + std::to_string(m.shard.index) + "/" + std::to_string(m.shard.count) +
           " of " + std::to_string(m.points) + " points\n";
}

bool read_part_mark(const std::string& line, PartMark& m) {
    if (line.rfind(kPartMark, 0) != 0) return false;
    // Sixteen characters at most from the scan, plus the terminating zero.
    char identity[17] = {};
    char end = 0;
    // sscanf counts conversions, not matched literal text. The closing %c takes the character
    // after "point", so a count of 5 shows that the wording before it matched too.
    const int read = std::sscanf(line.c_str() + std::char_traits<char>::length(kPartMark),
                                 "%16[0-9a-f] part %zu/%zu of %zu point%c", identity, &m.shard.index,
                                 &m.shard.count, &m.points, &end);
    m.identity = identity;
    // The range check also rules out a count of 0, by which merge_study_parts would otherwise
    // divide.
    return read == 5 && m.shard.index >= 1 && m.shard.index <= m.shard.count;
}

// One part as read: its mark, header and rows (without their point numbers).
struct Part {
    std::string path;
    PartMark mark;
    std::string header;
    std::vector<std::string> rows;
};

std::string in_quotes(const std::string& s) { return "\"" + s + "\""; }

// Reads a part and checks that its rows are its shard's points in order.
OptionResult<Part> read_part(const std::string& path) {
    const auto text = read_text_file(path, kPartSizeLimit);
    if (const OptionError* err = error_of(text)) return *err;
    Part part;
    part.path = path;
    std::istringstream in(std::get<std::string>(text));
    std::string line;
    if (!std::getline(in, line) || !read_part_mark(line, part.mark))
        return OptionError{in_quotes(path) + " is not a part of a study table (its first line names no study)"};
    if (!std::getline(in, line) || line.rfind("point,", 0) != 0) return OptionError{in_quotes(path) + " has no header row"};
    // Without the leading "point," the header equals that of the whole table, and the merge uses
    // it unchanged.
    part.header = line.substr(6);
    const Shard& shard = part.mark.shard;
    const std::vector<std::size_t> expected = shard_points(part.mark.points, shard);
    while (std::getline(in, line)) {
        const std::size_t comma = line.find(',');
        const std::size_t k = part.rows.size();
        // The size test comes first because it guards expected[k]. Indices count from 0 and
        // written numbers from 1: part 2/3 of 7 points holds indices 1 and 4, so its rows must
        // start with 2 and 5.
        if (k >= expected.size() || comma == std::string::npos ||
            line.substr(0, comma) != std::to_string(expected[k] + 1))
            return OptionError{in_quotes(path) + " does not hold the points of part " + std::to_string(shard.index) +
                               "/" + std::to_string(shard.count)};
        // Cut at the first comma only; the rest stays raw text, with its quoted commas intact.
        part.rows.push_back(line.substr(comma + 1));
    }
    // The loop stops at surplus or misplaced rows; a part that ends too early shows only here.
    if (part.rows.size() != expected.size())
        return OptionError{in_quotes(path) + " holds " + std::to_string(part.rows.size()) + " of its " +
                           std::to_string(expected.size()) + " points"};
    return part;
}

// The parts by shard index, each of the same study as the first.
OptionResult<std::map<std::size_t, Part>> gather_parts(const std::vector<std::string>& paths) {
    std::map<std::size_t, Part> parts;
    // Points into the map, whose elements stay where they are as others are inserted. It is the
    // first part given, not the one with the lowest index.
    const Part* first = nullptr;
    for (const std::string& path : paths) {
        auto read = read_part(path);
        if (const OptionError* err = error_of(read)) return *err;
        Part& part = std::get<Part>(read);
        if (first && (part.mark.identity != first->mark.identity || part.mark.shard.count != first->mark.shard.count ||
                      part.mark.points != first->mark.points || part.header != first->header))
            return OptionError{in_quotes(path) + " is a part of another study (or shard count) than " +
                               in_quotes(first->path)};
        // Copied out before the part is moved into the map.
        const std::size_t index = part.mark.shard.index;
        if (const auto it = parts.find(index); it != parts.end())
            return OptionError{in_quotes(it->second.path) + " and " + in_quotes(path) + " are both part " +
                               std::to_string(index) + "/" + std::to_string(part.mark.shard.count)};
        const Part& kept = parts.emplace(index, std::move(part)).first->second;
        if (!first) first = &kept;
    }
    return parts;
}

}  // namespace

std::string study_table_csv(const Study& study, const std::vector<std::size_t>& points,
                            const std::vector<PointResult>& results) {
    std::string table = header_row(study);
    // Results are matched by position: results[k] belongs to grid index points[k], so both lists
    // need the same order and results at least as many entries.
    for (std::size_t k = 0; k < points.size(); ++k) table += result_row(study, points[k], results[k]);
    return table;
}

std::string study_part_csv(const Study& study, const Shard& shard, const std::vector<std::size_t>& points,
                           const std::vector<PointResult>& results) {
    // The mark carries the size of the whole grid, not the shard's own number of rows; read_part
    // works out the expected rows from it.
    std::string part = part_mark_line({study.identity, shard, grid_size(study)}) + "point," + header_row(study);
    for (std::size_t k = 0; k < points.size(); ++k)
        part += std::to_string(points[k] + 1) + "," + result_row(study, points[k], results[k]);
    return part;
}

OptionResult<MergedTable> merge_study_parts(const std::vector<std::string>& paths) {
    auto gathered = gather_parts(paths);
    if (const OptionError* err = error_of(gathered)) return OptionError{"--merge: " + err->message};
    const std::map<std::size_t, Part>& parts = std::get<std::map<std::size_t, Part>>(gathered);
    // An empty list of paths passes gather_parts without an error, so it is caught before begin()
    // is dereferenced.
    if (parts.empty()) return OptionError{"--merge: no part given"};
    const PartMark& mark = parts.begin()->second.mark;
    const std::size_t count = mark.shard.count;
    // Every index must be present before the join below, where at() would throw for a missing one.
    for (std::size_t k = 1; k <= count; ++k)
        if (!parts.count(k))
            return OptionError{"--merge: part " + std::to_string(k) + "/" + std::to_string(count) + " is missing"};
    // Point i of the grid is row i / N of part i mod N + 1.
    MergedTable merged{parts.begin()->second.header + "\n", mark.identity};
    // With 7 points in 3 parts, i = 4 takes rows[1] of part 2. read_part has checked each part's
    // row count, so the index stays in range; getline dropped the newline, which is put back.
    for (std::size_t i = 0; i < mark.points; ++i) merged.table += parts.at(i % count + 1).rows[i / count] + "\n";
    return merged;
}

std::vector<PointResult> table_results(const std::string& table) {
    std::vector<PointResult> results;
    std::istringstream in(table);
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line) && !line.empty()) {
        // The last nine cells, from the right: the swept values before them hold no comma.
        std::vector<std::string> cells = row_cells(line);
        // A short row is padded with empty cells, so that counting back from the end cannot run
        // past the front.
        if (cells.size() < 9) cells.resize(9);
        // Counts from 1 at the right end: with two swept keys a row has 11 cells, and at(9) is
        // cells[2], its t_last.
        const auto at = [&](std::size_t from_end) { return cells[cells.size() - from_end]; };
        PointResult r;
        r.computed = !at(9).empty();
        // A point that was not computed gets zeros rather than NaN; runtime_s below is read either
        // way.
        const auto number = [&](std::size_t from_end) { return r.computed ? cell_value(at(from_end)) : 0.0; };
        r.t_last = number(9);
        r.xD = number(8);
        r.D = number(7);
        r.xB = number(6);
        r.B = number(5);
        r.warning = at(4) == "yes";
        r.stop_reason = at(3);
        r.stop_detail = at(2);
        r.runtime_s = cell_value(at(1));
        results.push_back(std::move(r));
    }
    return results;
}

}  // namespace corvane::batch
