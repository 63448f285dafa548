#pragma once
// The scores of the loops of a closed-loop run after its first set-point or
// input event (runs/response_scores.h), over the time to the next event or
// to the end of the run. Each loop that is on and in automatic then is
// scored: the event's own loop against its set-point step, the others
// against the event as a disturbance (an input event disturbs every loop).

#include <vector>

#include "runs/response_scores.h"
#include "runs/run_events.h"
#include "runs/run_report.h"

namespace corvane {

struct LoopScores {
    LoopName loop = LoopName::drum;
    ResponseKind kind = ResponseKind::disturbance;
    double event_time = 0.0;  // s
    ResponseScores scores;
};

// The scores, the loop the event is about first: the set-point event's
// loop, or for an input event the temperature loop when it is on, then the
// drum's and the sump's. None for a run without such an event (or not of
// the closed-loop column).
std::vector<LoopScores> closed_loop_scores(const RunReport& report);

}  // namespace corvane
