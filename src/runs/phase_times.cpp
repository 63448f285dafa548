#include "runs/phase_times.h"

#include <cmath>

namespace corvane {

PhaseTimes phase_times(double t0, double end) {
    PhaseTimes p;
    p.t_end = end == std::floor(end) ? end + 1.0 : end;
    p.times.push_back(t0);
    for (double s = std::floor(t0) + 1.0; s < end; s += 1.0) p.times.push_back(s);
    if (p.times.back() < end) p.times.push_back(end);
    return p;
}

void end_after_last_second(const ResultSeries& series, StopReason& reason, RunStop& stop, double end) {
    if (series.empty() || reason == StopReason::Cancelled) return;
    if (series.t_val.back() < end) return;
    reason = StopReason::End;
    stop = RunStop{};
}

}  // namespace corvane
