// The session's run of the column with a reflux drum, a reboiler sump and
// their controllers.

#include <chrono>

#include "runs/drum_sump_run.h"
#include "runs/run_phase.h"
#include "runs/run_session.h"

namespace corvane {

RunReport RunSession::compute_closed_loop_run(const RunSettings& s, const RunHooks& hooks) {
    const auto start = std::chrono::steady_clock::now();
    const BinarySystem& sys = system_by_name(s.system);
    const ClosedLoopReport* last = last_closed_loop ? &*last_closed_loop : nullptr;
    const DrumSumpRun run =
        prepare_drum_sump_run(s, s.closed_loop, app.runcounter, steady_profile, memory, last, last_closed_loop_pressures);
    DrumSumpPhaseOutput phase = run_drum_sump_events(run, s, s.closed_loop.events, memory, hooks.console, hooks.progress);
    if (phase.series.empty())
        throw RunFailedError("the column has no finite flows at the start of the run");

    RunReport r;
    r.settings = s;
    r.system = &sys;
    r.run_number = app.runcounter + 1;
    r.F = run.params.F;
    r.stop_reason = phase.reason;
    r.stop = phase.stop;
    r.rhs_evaluations = phase.rhs_evaluations;
    r.warnings.first = phase.cut_off;
    app.warnings = r.warnings;
    r.series = std::move(phase.series);
    ClosedLoopReport cl;
    cl.control = run.setup.control;
    cl.vessels = std::move(phase.vessels);
    cl.end_state = phase.states.back();
    // The products are the drum's and the sump's liquid; the rectifying
    // line takes the reflux ratio the loops ended at.
    const DrumSumpValues& end = cl.vessels.back();
    r.mt = mccabe_thiele(sys, end.xD, end.xB, s.zF, s.TF, end.inputs.R, &r.TFs);
    r.closed_loop = std::move(cl);
    r.time_int = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return r;
}

}  // namespace corvane
