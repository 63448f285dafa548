#pragma once
// The quantities of a run's time series, described once: their names, units,
// extents and how one output time's values are taken from the evaluated
// profile record and the integrated state. Filling the series, joining the
// series of an intervention run and writing them out all go through this
// table, so a new quantity is one entry here and one member of ResultSeries.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "model/profile_record.h"
#include "runs/result_series.h"

namespace corvane {

// How many values a quantity has at one output time.
enum class SeriesExtent {
    stages,  // stages 1..Ns, the reboiler last
    trays,   // trays 1..Ns-1
    scalar,  // one value
};

// "stages", "trays" or "scalar": the extent's key where a series is handed
// to another program (the web page, Python).
constexpr std::string_view series_extent_key(SeriesExtent e) {
    switch (e) {
        case SeriesExtent::stages: return "stages";
        case SeriesExtent::trays: return "trays";
        case SeriesExtent::scalar: return "scalar";
    }
    return "scalar";
}

// The evaluated values of one output time.
struct OutputValues {
    ProfileRecord layout;
    std::span<const double> record;  // the profile record of the output time
    std::span<const double> state;   // the integrated state of the output time
};

struct SeriesField {
    const char* name;  // the quantity's name in written results
    const char* unit;  // empty for a fraction or a ratio
    SeriesExtent extent;
    SeriesRows ResultSeries::*rows;              // a row per output time (stages, trays)
    std::vector<double> ResultSeries::*scalars;  // a value per output time (scalar)
    std::span<const double> (*values_of)(const OutputValues&);
};

// In the order of the written series: the stage profiles, the tray
// hydraulics, the efficiencies, then the product flows.
extern const std::array<SeriesField, 13> kSeriesFields;

// The number of values of an extent at one output time.
std::size_t extent_width(SeriesExtent extent, int Ns);

// The field's values at output row i (one value for a scalar field).
std::span<const double> field_values(const ResultSeries& s, const SeriesField& f, std::size_t i);

// Appends one output time's values of every field.
void append_field_values(ResultSeries& s, const OutputValues& out);

// Appends the rows of every field of `from` from row `first` on.
void append_field_rows(ResultSeries& to, const ResultSeries& from, std::size_t first);

}  // namespace corvane
