#pragma once
// What a run of the column with a reflux drum and a reboiler sump adds to
// its report: the loops it ran with and the drum's, the sump's and the
// loops' values at every kept output time, and the state it ended in (a
// Transient run after it continues from there).

#include <vector>

#include "model/column_control.h"
#include "model/drum_sump_profile.h"

namespace corvane {

struct ClosedLoopReport {
    ColumnControl control;                // configuration, set values, loops with their biases
    std::vector<DrumSumpValues> vessels;  // one per row of the series
    std::vector<double> end_state;        // DrumSumpState with the loops' states at the last kept time
};

}  // namespace corvane
