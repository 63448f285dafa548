#pragma once
// Runs a study's points, each an independent run with a session (and so
// solver memory) of its own, on several threads. The results are kept by
// point, so they do not depend on the number of threads or on which thread
// made which run.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runs/closed_loop_scores.h"
#include "runs/run_report.h"
#include "session/run_keys.h"

namespace corvane::studies {

// What a study keeps of one point's run.
struct PointResult {
    bool computed = false;  // false: the run could not be made; `stop_detail` says why
    double t_last = 0.0;    // last kept output time, s
    double xD = 0.0;
    double D = 0.0;  // distillate flow at the last time, mol/s
    double xB = 0.0;
    double B = 0.0;                    // bottoms flow at the last time, mol/s
    bool warning = false;              // a warning of the run (either phase of an intervention run)
    StopCause stop = StopCause::none;  // why a computed run ended, named from the column; none: it reached its time
    std::string stop_detail;           // the stop's whole text with time and hint, or why the run could not be made;
                                       // empty for a run that reached its time
    double runtime_s = 0.0;
    // A closed-loop run with a set-point or input event: the scores of the
    // loop the event is about (runs/closed_loop_scores.h).
    std::optional<LoopScores> score;
};

PointResult point_result(const RunReport& report);

// The stop_reason of a point whose run could not be made.
inline constexpr const char* kFailedPoint = "failed";

// The point's stop_reason as the table and the figure name it: "failed" for
// a run that could not be made, otherwise its stop's short key ("end" when
// it reached its time).
std::string stop_reason_key(const PointResult& result);

// Why a point is marked in the table and the plot (a point that ended
// early, warned or could not be made is marked, never dropped): its stop
// reason, "warned" or "failed"; empty when it is not marked.
std::string mark_reason(const PointResult& result);

// Gets a progress line now and then: points done of the total and the
// estimated time left.
using ProgressSink = std::function<void(std::string_view line)>;

// Runs runs[i] for every i of `points` on `jobs` threads (at least one, at
// most one per point) and returns their results in the order of `points`.
std::vector<PointResult> run_points(const std::vector<batch::BatchRun>& runs, const std::vector<std::size_t>& points,
                                    unsigned jobs, const ProgressSink& progress = {});

// One point's run through its own session and run pipeline, writing no files.
PointResult run_point(const batch::BatchRun& run);

}  // namespace corvane::studies
