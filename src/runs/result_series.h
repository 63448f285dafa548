#pragma once
// The time series of one run: one row per kept output time. Its quantities
// are described in runs/series_fields.h, which fills, joins and writes them.

#include <cstddef>
#include <vector>

namespace corvane {

using SeriesRows = std::vector<std::vector<double>>;  // [output time][stage or tray]

struct ResultSeries {
    int Ns = 0;
    std::vector<double> t_val;  // output times, s
    SeriesRows M_val_org;       // holdups of trays 1..Ns-1, mol (integrated state)
    SeriesRows x_val;           // liquid composition of stages 1..Ns
    SeriesRows y_val;           // vapour composition of stages 1..Ns
    SeriesRows T_val;           // temperature of stages 1..Ns, degC
    SeriesRows P_val;           // pressure of stages 1..Ns, mmHg
    SeriesRows L_val;           // liquid entering stages 1..Ns (reflux first), mol/s
    SeriesRows V_val;           // vapour leaving stages 1..Ns, mol/s
    SeriesRows hcl_val;         // clear-liquid height of trays 1..Ns-1, mm
    SeriesRows hFe_val;         // froth height of trays 1..Ns-1, mm
    std::vector<double> D_val;  // distillate flow, mol/s
    std::vector<double> B_val;  // bottoms flow, mol/s
    SeriesRows EmV_val;         // Murphree efficiency of stages 1..Ns (reboiler 1)
    SeriesRows phiE_val;        // froth density of trays 1..Ns-1

    std::size_t size() const { return t_val.size(); }
    bool empty() const { return t_val.empty(); }
};

// The McCabe-Thiele quantities of a run's end state.
struct McCabeThiele {
    double xD = 0.0;              // distillate composition
    double xB = 0.0;              // bottoms composition
    double zF = 0.0;              // feed composition
    double q = 1.0;               // feed thermal condition
    double xint[2] = {0.0, 0.0};  // intersection of the rectifying line and the q-line
};

}  // namespace corvane
