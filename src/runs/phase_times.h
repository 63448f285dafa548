#pragma once
// The kept seconds of a run's phases and where their time spans end, the
// same for every column model: a run keeps its start, every whole second
// and its end (whole or not) as rows.

#include <vector>

#include "model/integrator.h"
#include "runs/result_series.h"
#include "runs/run_stop.h"

namespace corvane {

// The kept seconds of a phase from t0 to its end: t0, every whole second
// after it below `end`, and `end` itself. The time span ends a second past a whole end, as it always
// has (which keeps every result of a run with whole times as it was), and at
// a fractional end itself: no row lies past the run's end or past its
// intervention.
struct PhaseTimes {
    std::vector<double> times;
    double t_end = 0.0;
};
PhaseTimes phase_times(double t0, double end);

// A phase that stopped only after its last kept second has reached its end:
// what the column did past the end of the run (or past the intervention) is
// no part of it. A user's stop stays one.
void end_after_last_second(const ResultSeries& series, StopReason& reason, RunStop& stop, double end);

template <class Phase>
void end_after_last_second(Phase& phase, double end) {
    end_after_last_second(phase.series, phase.reason, phase.stop, end);
}

}  // namespace corvane
