/*
 * Builds an ordered JSON map from a run's report and writes it as text in a fixed layout.
 * report_keys fills the map from the settings, the last row of the result series and the optional
 * blocks for an intervention, a passed limit and the closed loop. run_summary_json prints that map
 * through put, and summary_json joins entries already printed into one document. Json keeps
 * insertion order, so moving an assignment moves its key in the output.
 */
#include "session/run_summaries.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "runs/closed_loop_scores.h"
#include "runs/closed_loop_series.h"
#include "runs/series_fields.h"

namespace corvane::batch {

namespace {

using Json = nlohmann::ordered_json;

// %.10g drops trailing zeros and turns to an exponent for very large or small values: 0.25 stays
// 0.25, 1/3 gives 0.3333333333 and 2.0 gives 2. JSON has no way to write infinity or NaN, hence
// null. A long result such as -1.234567891e-308 takes 17 characters, well within the buffer.
std::string ten_digits(double v) {
    if (!std::isfinite(v)) return "null";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// Only the first element is examined, so a list is judged by what it starts with. The empty() test
// has to come before front(), which needs an element.
bool holds_objects(const Json& value) { return value.is_array() && !value.empty() && value.front().is_object(); }

// The summary's layout: ", " between members and elements, ": " after a
// name, numbers to 10 significant digits (whole numbers as they are, null
// when not finite). A member holding a list of objects (a profile) starts a
// line of its own.
void put(std::string& out, const Json& value) {
    // The replace handler writes U+FFFD for bytes that are not valid UTF-8; the default handler
    // would throw on such a name or text.
    const auto text = [](const Json& v) { return v.dump(-1, ' ', false, Json::error_handler_t::replace); };
    if (value.is_object()) {
        out += '{';
        const char* separator = "";
        for (const auto& [name, member] : value.items()) {
            // The line break takes the place of the ", " separator, so it is used only when a
            // member came before. A profile that is the first member follows the brace directly.
            out += holds_objects(member) && *separator ? ",\n   " : separator;
            out += text(name) + ": ";
            put(out, member);
            separator = ", ";
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        const char* separator = "";
        for (const Json& element : value) {
            out += separator;
            put(out, element);
            separator = ", ";
        }
        out += ']';
    } else if (value.is_number_float()) {
        out += ten_digits(value.get<double>());
    } else {
        out += text(value);
    }
}

// The end state of the fields of one extent, an object per stage or tray.
Json profile(const ResultSeries& s, SeriesExtent extent, const char* index_name) {
    const std::size_t last = s.size() - 1;
    // An explicit array prints as [] when there are no rows; a default Json would print as null.
    Json rows = Json::array();
    for (std::size_t n = 0; n < extent_width(extent, s.Ns); ++n) {
        // Rows are numbered from 1 but field values are indexed from 0, so row 1 holds element 0.
        Json row{{index_name, n + 1}};
        // Fields of the other extent are skipped, which lets one table serve both profiles. The
        // members of a row follow the table's order.
        for (const SeriesField& f : kSeriesFields)
            if (f.extent == extent) row[f.name] = field_values(s, f, last)[n];
        rows.push_back(std::move(row));
    }
    return rows;
}

Json loop_summary(const FeedbackLoop& l) {
    // Each inner list is a pair that starts with a string, so the library makes an object of them
    // and not an array of arrays.
    return Json{{"set_point", l.set_point}, {"gain", l.gain}, {"reset_time", l.reset_time},
                {"bias", l.bias},           {"low", l.low},   {"high", l.high}};
}

// A score without a value keeps its key and gets null, so the entries of all loops have the same
// members.
Json optional_number(std::optional<double> v) { return v ? Json(*v) : Json(nullptr); }

// The loops' scores after the run's first set-point or input event.
Json scores_summary(const std::vector<LoopScores>& scores) {
    Json all = Json::array();
    for (const LoopScores& l : scores) {
        const ResponseScores& s = l.scores;
        all.push_back({{"loop", std::string(loop_key(l.loop))},
                       {"response", l.kind == ResponseKind::set_point ? "set-point" : "disturbance"},
                       {"event_time", l.event_time},
                       {"IAE", s.iae},
                       {"ISE", s.ise},
                       {"overshoot_percent", optional_number(s.overshoot_percent)},
                       {"rise_time", optional_number(s.rise_time)},
                       {"settling_time", optional_number(s.settling_time)},
                       {"peak_deviation", s.peak_deviation},
                       {"peak_time", s.peak_time}});
    }
    return all;
}

// The column with drum, sump and controllers: its configuration, loops and
// the last row's values of its own columns.
Json closed_loop_summary(const ClosedLoopReport& c) {
    const ColumnControl& k = c.control;
    Json o;
    o["top"] = std::string(configuration_key(k.top));
    o["bottom"] = std::string(configuration_key(k.bottom));
    o["drum_loop"] = loop_summary(k.drum);
    o["sump_loop"] = loop_summary(k.sump);
    // The key is left out when the loop is off, so a reader of the summary must not expect it in
    // every closed-loop run.
    if (k.temperature.on) {
        Json t = loop_summary(k.temperature.loop);
        t["stage"] = k.temperature.stage;
        t["on"] = std::string(handle_key(k.temperature.handle));
        t["lag"] = k.temperature.lag;
        o["temperature_loop"] = std::move(t);
    }
    Json end;
    // back() needs at least one row in vessels.
    for (const ClosedLoopColumn& col : closed_loop_columns(k)) end[col.name] = col.value(k, c.vessels.back());
    o["end"] = std::move(end);
    return o;
}

}  // namespace

Json report_keys(const RunReport& r) {
    const ResultSeries& s = r.series;
    // The series must hold at least one row: with none, the subtraction would wrap round to the
    // largest index.
    const std::size_t last = s.size() - 1;
    Json o;
    o["run"] = r.run_number;
    o["system"] = r.settings.system;
    o["mode"] = std::string(to_string(r.settings.mode));
    o["sim_mode"] = std::string(to_string(r.settings.sim_mode));
    o["stages"] = r.settings.Ns;
    if (r.closed_loop) o["model"] = std::string(model_key(r.settings.model));
    o["tolerance"] = std::string(tolerance_key(r.settings.tolerance));
    o["t_last"] = r.last_time();
    o["F"] = r.F;
    o["xD"] = r.mt.xD;
    o["D"] = s.D_val[last];
    o["xB"] = r.mt.xB;
    o["B"] = s.B_val[last];
    o["TFs"] = r.TFs;
    o["q"] = r.mt.q;
    o["xint"] = {r.mt.xint[0], r.mt.xint[1]};
    o["warning"] = yes_or_none(r.warnings.first);
    if (r.intervention) {
        o["warning_2"] = yes_or_none(r.warnings.second);
        o["t_intervention"] = r.intervention->settings.t_I;
        o["t_intervention_actual"] = r.intervention->t2;
    }
    o["runtime_s"] = r.time_int;
    o["rhs_evaluations"] = r.rhs_evaluations;
    o["stop_reason"] = stop_key(r.stop.cause);
    o["stop_detail"] = stop_text(r.stop, r.settings.end_time());
    // An operating limit passed while the run went on: its key, first second,
    // tray and words (no key when none was, so every other entry reads as before).
    if (r.limit_passed) {
        const RunStop& at = r.limit_passed->at;
        o["limit_passed"] = {{"limit", stop_key(at.cause)},
                             {"t", at.t},
                             {"tray", at.tray},
                             {"warning", limit_warning_text(*r.limit_passed)}};
    }
    o["continuation_solves"] = r.continuation_runs;
    o["continuation_rescues"] = r.continuation_rescues;
    o["trays"] = profile(s, SeriesExtent::stages, "stage");
    o["hydraulics"] = profile(s, SeriesExtent::trays, "tray");
    if (r.closed_loop) {
        o["closed_loop"] = closed_loop_summary(*r.closed_loop);
        // The scores go into the object stored just before, so this step has to follow it. A run
        // without scores has no "scores" key.
        if (auto scores = closed_loop_scores(r); !scores.empty()) o["closed_loop"]["scores"] = scores_summary(scores);
    }
    return o;
}

std::string run_summary_json(const RunReport& r) {
    std::string out;
    put(out, report_keys(r));
    return out;
}

// The entries are inserted as they are, neither parsed nor escaped, so each must already be JSON
// text. With no runs the brackets hold only a line break, which is still valid JSON.
std::string summary_json(const std::vector<std::string>& runs) {
    std::string o = "{\"runs\": [";
    for (std::size_t k = 0; k < runs.size(); ++k) o += (k ? ",\n  " : "\n  ") + runs[k];
    return o + "\n]}\n";
}

}  // namespace corvane::batch
