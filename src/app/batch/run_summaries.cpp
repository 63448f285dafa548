/*
 * Writes finished runs out as text, by hand and without a JSON library. run_summary_json makes one
 * run's entry, and summary_json joins such entries into the session's document. series_csv is
 * independent of both and writes each row of a series. The JSON profiles and the CSV columns are
 * both driven by kSeriesFields, so a field added to that table appears in the outputs without a
 * change here.
 */
#include "batch/run_summaries.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "runs/series_fields.h"

namespace corvane::batch {

namespace {

// JSON has no notation for NaN or infinity, so these become null and the document still parses.
std::string json_number(double v) {
    if (!std::isfinite(v)) return "null";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

std::string json_string(const std::string& s) {
    std::string out = "\"";
    for (char ch : s) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (static_cast<unsigned char>(ch) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", ch);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

// The end state of the fields of one extent, an object per stage or tray.
void put_profile(std::ostringstream& o, const ResultSeries& s, SeriesExtent extent, const char* index_name) {
    // Needs a series with at least one row, as does run_summary_json, since the end state is read
    // from row size() - 1.
    const std::size_t last = s.size() - 1;
    for (std::size_t n = 0; n < extent_width(extent, s.Ns); ++n) {
        // Stages and trays are counted from 1 in the output but from 0 in the field values.
        o << (n ? ", " : "") << "{\"" << index_name << "\": " << n + 1;
        for (const SeriesField& f : kSeriesFields)
            if (f.extent == extent) o << ", \"" << f.name << "\": " << json_number(field_values(s, f, last)[n]);
        o << "}";
    }
}

}  // namespace

std::string run_summary_json(const RunReport& r) {
    std::ostringstream o;
    const ResultSeries& s = r.series;
    const std::size_t last = s.size() - 1;
    o << "{\"run\": " << r.run_number << ", \"system\": " << json_string(r.settings.system)
      << ", \"mode\": " << json_string(std::string(to_string(r.settings.mode)))
      << ", \"sim_mode\": " << json_string(r.settings.Sim_Mode) << ", \"stages\": " << r.settings.Ns
      << ", \"t_last\": " << json_number(r.last_time()) << ", \"xD\": " << json_number(r.mt.xD)
      << ", \"D\": " << json_number(s.D_val[last]) << ", \"xB\": " << json_number(r.mt.xB)
      << ", \"B\": " << json_number(s.B_val[last]) << ", \"TFs\": " << json_number(r.TFs)
      << ", \"q\": " << json_number(r.mt.q) << ", \"xint\": [" << json_number(r.mt.xint[0]) << ", "
      << json_number(r.mt.xint[1]) << "], \"warning\": " << json_string(yes_or_none(r.warnings.first));
    // These members are present only for a run with an intervention, so a reader has to test for
    // them. The time asked for and the time at which it took place are given separately.
    if (r.intervention) {
        o << ", \"warning_2\": " << json_string(yes_or_none(r.warnings.second))
          << ", \"t_intervention\": " << json_number(r.intervention->settings.t_I)
          << ", \"t_intervention_actual\": " << json_number(r.intervention->t2);
    }
    o << ", \"runtime_s\": " << json_number(r.time_int) << ", \"rhs_evaluations\": " << r.rhs_evaluations
      << ", \"stop_reason\": " << json_string(to_string(r.stop_reason)) << ",\n   \"trays\": [";
    put_profile(o, s, SeriesExtent::stages, "stage");
    o << "],\n   \"hydraulics\": [";
    put_profile(o, s, SeriesExtent::trays, "tray");
    o << "]}";
    return o.str();
}

std::string summary_json(const std::vector<std::string>& runs) {
    std::string o = "{\"runs\": [";
    // The entries are inserted as they are, so each must already be valid JSON. The comma goes
    // before every entry but the first, which leaves none trailing; no runs give an empty array.
    for (std::size_t k = 0; k < runs.size(); ++k) o += (k ? ",\n  " : "\n  ") + runs[k];
    return o + "\n]}\n";
}

std::string series_csv(const ResultSeries& s) {
    std::ostringstream o;
    o << "t";
    for (const SeriesField& f : kSeriesFields) {
        if (f.extent == SeriesExtent::scalar) {
            o << ',' << f.name;
            continue;
        }
        // A field with a value per stage or tray gets numbered columns: x over three stages
        // becomes x1,x2,x3. The rows below walk the same table in the same order, which keeps
        // values under their headings.
        for (std::size_t n = 1; n <= extent_width(f.extent, s.Ns); ++n) o << ',' << f.name << n;
    }
    o << '\n';
    char buf[32];
    // Each value brings its own leading comma, so the time, which opens the row, is written
    // without this helper.
    const auto put = [&](double v) {
        std::snprintf(buf, sizeof buf, "%.10g", v);
        o << ',' << buf;
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%.10g", s.t_val[i]);
        o << buf;
        for (const SeriesField& f : kSeriesFields)
            for (double v : field_values(s, f, i)) put(v);
        o << '\n';
    }
    return o.str();
}

}  // namespace corvane::batch
