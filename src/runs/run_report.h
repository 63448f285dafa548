#pragma once
// What a finished computation hands to everything after it: the series, the
// product compositions and McCabe-Thiele quantities, the timing and warnings.

#include <optional>
#include <string>

#include "model/integrator.h"
#include "properties/component_data.h"
#include "runs/closed_loop_report.h"
#include "runs/operating_limits.h"
#include "runs/result_series.h"
#include "runs/run_settings.h"
#include "runs/run_stop.h"

namespace corvane {

// The warnings a run raises, shown on the page's warning lines.
struct RunWarnings {
    // Warning 1. A plain run: negative values cut its series short. A run
    // with an intervention: its first phase ended before the intervention time.
    bool first = false;
    // Warning 2, of a run with an intervention: negative values cut its
    // second phase short.
    bool second = false;
};

// A warning, or whether a run had an intervention, as the result tables and
// the summary write it.
inline std::string yes_or_none(bool on) { return on ? "Yes" : "None"; }

struct InterventionReport {
    InterventionSettings settings;    // after-intervention values and requested time
    double t2 = 0.0;                  // actual start of the second phase, s
    std::size_t phase1_last_row = 0;  // row of the joined series where the first phase ended
    ResultSeries phase1;              // the first phase's kept rows
    StopReason phase1_stop = StopReason::End;
    RunStop phase1_end;  // why the first phase ended before the intervention, named
};

struct RunReport {
    RunSettings settings;  // as read from the page (before any intervention)
    const BinarySystem* system = &ethanol_water_system;
    int run_number = 1;     // runcounter + 1
    ResultSeries series;    // the whole run (both phases joined)
    McCabeThiele mt;        // end state; feed and reflux after any intervention
    double TFs = 0.0;       // feed bubble point at 760 mmHg, degC
    double F = 0.0;         // feed molar flow of the run (of the run's start), mol/s
    double time_int = 0.0;  // runtime, s
    RunWarnings warnings;
    StopReason stop_reason = StopReason::End;
    RunStop stop;  // why the run ended before its time, named (cause none when it did not)
    long rhs_evaluations = 0;
    long continuation_runs = 0;     // flow solves of the integration that needed the continuation path
    long continuation_rescues = 0;  // ... and passed through it
    std::optional<InterventionReport> intervention;
    // The first kept second beyond an operating limit, when the run went on
    // past it (a run stopped by that limit names it in its stop instead).
    std::optional<LimitPassed> limit_passed;
    std::optional<ClosedLoopReport> closed_loop;  // a run of the column with drum, sump and controllers

    std::string_view MVC() const { return system->Sys_para.MVC; }
    double last_time() const { return series.t_val.empty() ? 0.0 : series.t_val.back(); }
};

}  // namespace corvane
