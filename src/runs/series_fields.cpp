/*
 * Ties each quantity of a series to its name, its storage and the source of its values, and runs
 * the filling, reading and joining of series over that one table. A field points to either rows or
 * scalars in ResultSeries and has null for the other; the functions branch on the rows pointer.
 * Appending goes through every field, which keeps their lengths equal. The output times are not in
 * the table, so whoever appends here has to extend t_val as well.
 */
#include "runs/series_fields.h"

namespace corvane {

namespace {

using Out = const OutputValues&;

// This and the next two helpers set the extent and the null pointer together, so an entry cannot
// pair a scalar extent with row storage.
SeriesField stage_field(const char* name, const char* unit, SeriesRows ResultSeries::*rows,
                        std::span<const double> (*values_of)(Out)) {
    return {name, unit, SeriesExtent::stages, rows, nullptr, values_of};
}

SeriesField tray_field(const char* name, const char* unit, SeriesRows ResultSeries::*rows,
                       std::span<const double> (*values_of)(Out)) {
    return {name, unit, SeriesExtent::trays, rows, nullptr, values_of};
}

SeriesField scalar_field(const char* name, const char* unit, std::vector<double> ResultSeries::*scalars,
                         std::span<const double> (*values_of)(Out)) {
    return {name, unit, SeriesExtent::scalar, nullptr, scalars, values_of};
}

// The tray holdups: the integrated state after the liquid compositions of trays 1..Ns-1.
std::span<const double> tray_holdups(Out o) { return o.state.subspan(static_cast<std::size_t>(o.layout.Ns - 1)); }

}  // namespace

// The order here is the column order of the CSV. The spans returned by the lambdas view the record
// or the state and own nothing. A new entry also changes the array size, here and in the header.
const std::array<SeriesField, 13> kSeriesFields = {
    stage_field("x", "", &ResultSeries::x_val, [](Out o) { return o.layout.x(o.record); }),
    stage_field("y", "", &ResultSeries::y_val, [](Out o) { return o.layout.y(o.record); }),
    stage_field("T", "degC", &ResultSeries::T_val, [](Out o) { return o.layout.T(o.record); }),
    stage_field("P", "mmHg", &ResultSeries::P_val, [](Out o) { return o.layout.P(o.record); }),
    stage_field("L", "mol/s", &ResultSeries::L_val, [](Out o) { return o.layout.Lin(o.record); }),
    stage_field("V", "mol/s", &ResultSeries::V_val, [](Out o) { return o.layout.V(o.record); }),
    tray_field("M", "mol", &ResultSeries::M_val_org, tray_holdups),
    tray_field("hcl", "mm", &ResultSeries::hcl_val, [](Out o) { return o.layout.hcl(o.record); }),
    tray_field("hFe", "mm", &ResultSeries::hFe_val, [](Out o) { return o.layout.hFe(o.record); }),
    tray_field("phiE", "", &ResultSeries::phiE_val, [](Out o) { return o.layout.phiE(o.record); }),
    stage_field("EmV", "", &ResultSeries::EmV_val, [](Out o) { return o.layout.EmV(o.record); }),
    scalar_field("D", "mol/s", &ResultSeries::D_val, [](Out o) { return o.record.subspan(o.layout.D_offset(), 1); }),
    scalar_field("B", "mol/s", &ResultSeries::B_val, [](Out o) { return o.record.subspan(o.layout.B_offset(), 1); }),
};

// Ns = 10 gives 10 for stages, 9 for trays and 1 for a scalar. Ns must be at least 1, as Ns - 1 is
// converted to an unsigned type.
std::size_t extent_width(SeriesExtent extent, int Ns) {
    switch (extent) {
        case SeriesExtent::stages: return static_cast<std::size_t>(Ns);
        case SeriesExtent::trays: return static_cast<std::size_t>(Ns - 1);
        case SeriesExtent::scalar: break;
    }
    return 1;
}

// The span views the series' own storage, so appending to the series can leave it dangling.
std::span<const double> field_values(const ResultSeries& s, const SeriesField& f, std::size_t i) {
    if (f.rows) return (s.*f.rows)[i];
    return std::span<const double>(s.*f.scalars).subspan(i, 1);
}

void append_field_values(ResultSeries& s, const OutputValues& out) {
    for (const SeriesField& f : kSeriesFields) {
        // The values are copied into the series below, so the caller may reuse its buffers
        // afterwards.
        const std::span<const double> v = f.values_of(out);
        if (f.rows)
            (s.*f.rows).emplace_back(v.begin(), v.end());
        else
            (s.*f.scalars).push_back(v.front());
    }
}

// With 5 rows in `from`, first = 1 appends the last 4 and first = 5 none; a larger `first` is out
// of range. `to` and `from` must be different series, as a vector cannot insert a range of itself.
void append_field_rows(ResultSeries& to, const ResultSeries& from, std::size_t first) {
    const auto tail = [first](auto& dst, const auto& src) {
        dst.insert(dst.end(), src.begin() + static_cast<std::ptrdiff_t>(first), src.end());
    };
    for (const SeriesField& f : kSeriesFields) {
        if (f.rows)
            tail(to.*f.rows, from.*f.rows);
        else
            tail(to.*f.scalars, from.*f.scalars);
    }
}

}  // namespace corvane
