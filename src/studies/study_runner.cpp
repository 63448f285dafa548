/*
 * Turns batch runs into one PointResult each. run_points lets its workers draw positions in
 * `points` from one atomic counter; each position goes to run_point, which builds its own session
 * and pipeline. A finished run comes back through the show_outcome callback and point_result, a
 * refused or failed one through the pipeline's return value or an exception. Workers write to
 * separate slots of the results and share a ProgressMeter, which locks.
 */
#include "studies/study_runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

#include "model/console.h"
#include "runs/result_tables.h"
#include "runs/run_session.h"
#include "session/run_pipeline.h"
#include "texts/page_texts.h"

namespace corvane::studies {

using batch::BatchRun;

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Counts finished points and passes a line on at most once a second, and
// for the last point.
class ProgressMeter {
public:
    ProgressMeter(std::size_t total, const ProgressSink& sink) : total_(total), sink_(sink) {}

    void point_done() {
        if (!sink_) return;
        // Held during the sink call too, so lines come one at a time with rising counts, and a
        // slow sink holds up the other workers.
        const std::lock_guard lock(mutex_);
        ++done_;
        const double elapsed = seconds_since(start_);
        if (done_ == total_) {
            sink_(format_line("corvane-batch: study: %zu/%zu points done in %.1f s", done_, total_, elapsed));
        } else if (elapsed - last_line_ >= 1.0) {
            // Average time per finished point times the points left: 10 of 40 done in 5 s gives 5
            // / 10 * 30 = 15 s. done_ is at least 1 here.
            const double left = elapsed / static_cast<double>(done_) * static_cast<double>(total_ - done_);
            sink_(format_line("corvane-batch: study: %zu/%zu points done, about %.0f s left", done_, total_,
                              std::ceil(left)));
            last_line_ = elapsed;
        }
    }

private:
    const std::size_t total_;
    // Only a reference, so the caller's sink must outlive the meter.
    const ProgressSink& sink_;
    std::mutex mutex_;
    std::size_t done_ = 0;
    const Clock::time_point start_ = Clock::now();
    double last_line_ = 0.0;
};

}  // namespace

PointResult point_result(const RunReport& r) {
    PointResult p;
    p.computed = true;
    p.t_last = r.last_time();
    p.xD = r.mt.xD;
    p.xB = r.mt.xB;
    // An empty series leaves the flow at 0.0.
    if (!r.series.D_val.empty()) p.D = r.series.D_val.back();
    if (!r.series.B_val.empty()) p.B = r.series.B_val.back();
    // An operating limit the run went on past warns the point, and its words follow the stop's.
    p.warning = r.warnings.first || r.warnings.second || r.limit_passed.has_value();
    p.stop = r.stop.cause;
    p.stop_detail = stop_detail(r.stop);
    if (r.limit_passed) {
        if (!p.stop_detail.empty()) p.stop_detail += ' ';
        p.stop_detail += limit_warning_line(*r.limit_passed);
        p.stop_detail += '.';
    }
    p.runtime_s = r.time_int;
    if (const std::vector<LoopScores> scores = closed_loop_scores(r); !scores.empty()) p.score = scores.front();
    return p;
}

std::string stop_reason_key(const PointResult& p) { return p.computed ? stop_key(p.stop) : kFailedPoint; }

std::string mark_reason(const PointResult& p) {
    // A failure or a stop outranks a warning, so "warned" appears only for a run that reached its
    // time.
    if (!p.computed || p.stop != StopCause::none) return stop_reason_key(p);
    return p.warning ? "warned" : "";
}

PointResult run_point(const BatchRun& run) {
    PointResult result;
    RunSession session;
    RunFront front;  // no files, no lines: the study keeps only the outcome
    front.show_outcome = [&result](const RunReport& report, const SaveOutcome&) { result = point_result(report); };
    RunPipeline pipeline(session, front);
    RunHooks hooks;
    hooks.console = silent_console();
    const auto failed_point = [&result](const std::string& why) {
        // Starts from a fresh result, so `computed` is false and no numbers stay behind even if
        // show_outcome has already filled it.
        result = PointResult{};
        result.stop_detail = why;
    };
    try {
        const RunResult outcome = pipeline.run({run.settings, run.intervention}, {}, hooks);
        if (const auto* refused = std::get_if<RunRefused>(&outcome)) failed_point(refused->detail);
        if (const auto* failed = std::get_if<RunFailed>(&outcome)) failed_point(failed->detail);
    } catch (const std::exception& e) {  // anything else the computation met ends the point, not the study
        failed_point(e.what());
    }
    return result;
}

std::vector<PointResult> run_points(const std::vector<BatchRun>& runs, const std::vector<std::size_t>& points,
                                    unsigned jobs, const ProgressSink& progress) {
    std::vector<PointResult> results(points.size());
    ProgressMeter meter(points.size(), progress);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // The atomic increment gives each position to one worker only; a worker ends when it draws
        // one past the end.
        for (std::size_t k = next++; k < points.size(); k = next++) {
            results[k] = run_point(runs[points[k]]);
            meter.point_done();
        }
    };
    // 0 jobs give 1 thread, 8 jobs for 3 points give 3. The inner max keeps the upper bound from
    // falling below 1 when there are no points, as clamp requires.
    const std::size_t threads = std::clamp<std::size_t>(jobs, 1, std::max<std::size_t>(points.size(), 1));
    {
        // The jthreads join when this block ends, so every slot is filled before the results are
        // returned.
        std::vector<std::jthread> workers;
        for (std::size_t t = 1; t < threads; ++t) workers.emplace_back(work);
        work();  // the calling thread is one of the workers
    }
    return results;
}

}  // namespace corvane::studies
