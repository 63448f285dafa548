/*
 * Writes a series as comma-separated text, a header line and then a line for each kept time.
 * Header and rows walk kSeriesFields in the same order, but the header takes its widths from Ns
 * and the rows from the stored values, so the columns line up only while each stored row has its
 * extent's width.
 */
#include "runs/series_csv.h"

#include <string_view>

#include "portable/number_bits.h"
#include "runs/closed_loop_series.h"
#include "runs/series_fields.h"

namespace corvane {

namespace {

std::string column_name(std::string_view quantity, std::string_view number, std::string_view unit) {
    std::string name = std::string(quantity) + std::string(number);
    if (!unit.empty()) name += " (" + std::string(unit) + ")";
    return name;
}

void put_header(std::string& out, int Ns) {
    out += column_name("t", "", "s");
    for (const SeriesField& f : kSeriesFields) {
        if (f.extent == SeriesExtent::scalar) {
            out += ',' + column_name(f.name, "", f.unit);
            continue;
        }
        // Numbers start at 1: with Ns = 10 this writes x1 to x10, but hcl1 to hcl9.
        for (std::size_t n = 1; n <= extent_width(f.extent, Ns); ++n)
            out += ',' + column_name(f.name, std::to_string(n), f.unit);
    }
    out += '\n';
}

// The shortest text that reads back as exactly v; "." whatever the locale.
void put_number(std::string& out, double v) {
    char buf[32];
    out.append(buf, portable::shortest_chars(buf, buf + sizeof buf, v));
}

}  // namespace

std::string series_csv(const ResultSeries& s, const std::vector<NamedColumn>& extra) {
    std::string out;
    put_header(out, s.Ns);
    if (!extra.empty()) {
        // Taken off so that the extra names join the same line, then put back after them.
        out.pop_back();  // the header's line end
        for (const NamedColumn& c : extra) out += ',' + c.name;
        out += '\n';
    }
    for (std::size_t i = 0; i < s.size(); ++i) {
        put_number(out, s.t_val[i]);
        for (const SeriesField& f : kSeriesFields) {
            for (double v : field_values(s, f, i)) {
                out += ',';
                put_number(out, v);
            }
        }
        for (const NamedColumn& c : extra) {
            out += ',';
            // The index is unchecked, so every extra column needs a value for each time.
            put_number(out, c.values[i]);
        }
        out += '\n';
    }
    return out;
}

std::string series_csv(const ResultSeries& s, const ClosedLoopReport* closed_loop) {
    // A null report gives no extra columns.
    return series_csv(s, closed_loop ? closed_loop_named_columns(*closed_loop) : std::vector<NamedColumn>{});
}

}  // namespace corvane
