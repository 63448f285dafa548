#pragma once
// A column of values with its name, as a series file writes it after the
// series' own columns (the closed-loop columns of a run of the column with
// drum, sump and controllers).

#include <string>
#include <vector>

namespace corvane {

struct NamedColumn {
    std::string name;
    std::vector<double> values;  // one per row of the series
};

}  // namespace corvane
