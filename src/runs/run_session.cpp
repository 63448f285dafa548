/*
 * Turns run settings into a finished report, and keeps in the session what the next run may start
 * from. A computation checks the settings, builds column parameters and an initial state,
 * integrates, and takes the end products from the last kept row. An intervention run does this in
 * two phases, carrying the end of the first into the second and joining both series. The
 * computations write to the shared solver memory and the warnings, while the run counter and the
 * last run's settings move on in complete_run, which has to follow a computation before a
 * Transient run can continue from it.
 */
#include "runs/run_session.h"

#include <chrono>
#include <cstdio>

#include "runs/builtin_profiles.h"
#include "runs/drum_sump_run.h"
#include "runs/input_bounds.h"
#include "runs/phase_times.h"
#include "runs/run_phase.h"
#include "runs/run_setup.h"
#include "runs/run_start.h"
#include "runs/series_fields.h"

namespace corvane {

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock does not follow changes of the system time, so a measured runtime cannot turn
// negative.
double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Takes the top stage's vapour (index 0) and the reboiler's liquid (index Ns - 1) of the last row
// as the products. The series must have a row, since size() - 1 wraps around on an empty one; op
// has to be the operating point the run ended with.
McCabeThiele end_state(const BinarySystem& sys, const ResultSeries& s, const OperatingPoint& op, double* TFs) {
    const std::size_t last = s.size() - 1;
    return mccabe_thiele(sys, s.y_val[last][0], s.x_val[last][s.Ns - 1], op.zF, op.TF, op.R, TFs);
}

// Times and fields are appended from the same row on, which keeps them aligned. With first = 1, a
// series of 5 times adds 4. first must not exceed the number of rows in from.
void append_rows(ResultSeries& to, const ResultSeries& from, std::size_t first) {
    to.t_val.insert(to.t_val.end(), from.t_val.begin() + static_cast<std::ptrdiff_t>(first), from.t_val.end());
    append_field_rows(to, from, first);
}

// A report of a run about to be computed: its settings and number.
RunReport new_report(const RunSettings& s, const BinarySystem& sys, int runcounter, double F) {
    RunReport r;
    r.settings = s;
    r.system = &sys;
    // The counter still holds the number of completed runs here, because complete_run raises it
    // later: after 2 completed runs this one is number 3.
    r.run_number = runcounter + 1;
    r.F = F;
    return r;
}

// The intervention must fall between 10 s and the end of the run.
void check_intervention_time(double t_I, double tt) {
    // tt is in minutes, the intervention time and the range in seconds. The message prints the
    // same range the test uses, so the two cannot disagree.
    const Range allowed = InputBounds::intervention_time(tt);
    if (allowed.contains(t_I)) return;
    char msg[160];
    std::snprintf(msg, sizeof msg, "the intervention time must lie between %g s and %g s (the end of the run)",
                  allowed.min, allowed.max);
    throw RunSettingsError(RunSettingsFault::intervention_time_outside_run, msg);
}

// The second phase starts where the first one ended: at the intervention
// time, or earlier (with a warning) when the first phase stopped short of it.
double start_of_second_phase(double t_e, double t_I) { return t_e < t_I ? t_e : t_I; }

// The rest of the report is filled in later: the start of the second phase by
// compute_intervention_run, the first phase's series and end by join_phases.
InterventionReport new_intervention_report(const InterventionSettings& iv, StopReason phase1_stop) {
    InterventionReport ir;
    ir.settings = iv;
    ir.phase1_stop = phase1_stop;
    return ir;
}

// Join: the first phase in full, the second from its second point on.
void join_phases(RunReport& r, InterventionReport& ir, PhaseOutput&& p1, const PhaseOutput& p2) {
    // The second phase's first row is its starting point, which the first phase already holds, so
    // it is left out. With 61 and 541 rows the joined series has 61 + 540 = 601, and
    // phase1_last_row is 60. A second phase of one row or none adds nothing.
    const bool cancelled = p1.reason == StopReason::Cancelled;
    // Copied, not moved: the first phase is needed twice, at the head of the joined series and by
    // itself in the intervention report.
    r.series = p1.series;
    if (p2.series.size() > 1) append_rows(r.series, p2.series, 1);
    // Must be read before the next line moves the series out of p1.
    ir.phase1_last_row = p1.series.size() - 1;
    ir.phase1 = std::move(p1.series);
    // After a cancelled first phase p2 is only an empty placeholder, so the reason and stop come
    // from the first phase.
    r.stop_reason = cancelled ? StopReason::Cancelled : p2.reason;
    ir.phase1_end = p1.stop;
    r.stop = cancelled ? p1.stop : p2.stop;
    r.rhs_evaluations = p1.rhs_evaluations + p2.rhs_evaluations;
    r.continuation_runs = p1.continuation_runs + p2.continuation_runs;
    r.continuation_rescues = p1.continuation_rescues + p2.continuation_rescues;
}

}  // namespace

void RunSession::fail_without_result() const {
    std::string what = "the column has no finite flows at the start of the run";
    // Asks what a Transient run would start from next, whatever the mode of the run that failed.
    // The counter has not moved, so it still names the last completed run; at 0 there is none and
    // the message gets no addition.
    const bool continues = run_start(OperationMode::Transient, app.runcounter) == RunStart::last_run;
    if (continues && steady_profile && steady_profile->is_stored_layout())
        what += "; a Transient run still starts from the end of run #" + std::to_string(app.runcounter);
    throw RunFailedError(what);
}

// The order matters: the stage count is tested before the feed tray, whose range depends on it,
// and the start is tested last of the common rules. The first broken rule is the one reported.
void RunSession::check_settings(const RunSettings& s) const {
    if (!find_system(s.system))
        throw RunSettingsError(RunSettingsFault::unknown_system, "unknown binary system \"" + s.system + "\"");
    if (s.Ns < 3) throw RunSettingsError(RunSettingsFault::too_few_stages, "the column needs at least 3 stages");
    // The last stage is the reboiler and takes no feed, so 7 stages allow trays 1 to 6.
    if (s.feed_tray < 1 || s.feed_tray > s.Ns - 1)
        throw RunSettingsError(RunSettingsFault::feed_tray_outside_column,
                               "the feed tray must lie between 1 and " + std::to_string(s.Ns - 1));
    // Written as a negated comparison so that NaN is refused too.
    if (!(s.tt > 0)) throw RunSettingsError(RunSettingsFault::no_simulated_time, "the simulated time must be positive");
    // initial_state chooses its start by the same function and throws std::logic_error for these
    // mismatches. Catching them here gives the caller a RunSettingsError with a fault it can act
    // on.
    switch (run_start(s.mode, app.runcounter)) {
        case RunStart::feed_liquid: break;
        case RunStart::last_run:
            if (!steady_profile || !steady_profile->is_stored_layout())
                throw RunSettingsError(RunSettingsFault::transient_without_profile,
                                       "a Transient run needs the profile of a completed run");
            // The stored profile has one value per stage and is not interpolated, so the counts
            // must be equal.
            if (steady_profile->Ns != s.Ns)
                throw RunSettingsError(
                    RunSettingsFault::transient_stage_count,
                    "a Transient run continues with the last run's " + std::to_string(steady_profile->Ns) + " stages");
            break;
        case RunStart::builtin_profile:
            if (s.Ns != BuiltinProfile::Ns)
                throw RunSettingsError(
                    RunSettingsFault::builtin_profile_stage_count,
                    "a run from the built-in steady profile has " + std::to_string(BuiltinProfile::Ns) + " stages");
            break;
    }
    if (s.model == ColumnModel::DrumSump) {
        if (const std::string fault = closed_loop_fault(s.closed_loop, s.Ns, s.tt); !fault.empty())
            throw RunSettingsError(RunSettingsFault::closed_loop_settings, fault);
    }
}

void RunSession::check_intervention(const RunSettings& s, const InterventionSettings& iv) const {
    // Tested before the time, so this model is refused for any intervention time.
    if (s.model == ColumnModel::DrumSump)
        throw RunSettingsError(RunSettingsFault::closed_loop_intervention,
                               "the column with drum, sump and controllers takes no intervention");
    check_intervention_time(iv.t_I, s.tt);
}

RunReport RunSession::compute_run(const RunSettings& s, const RunHooks& hooks) {
    check_settings(s);
    // Branches off after the shared checks but before the clock and memory resets, as the other
    // computation does its own preparation.
    if (s.model == ColumnModel::DrumSump) return compute_closed_loop_run(s, hooks);
    const Clock::time_point start = Clock::now();
    // The solver memory lives as long as the session, so these values are zeroed to keep the last
    // run's from reaching this one.
    memory.stalled_evaluations = 0;
    memory.stalled_steps = 0;
    memory.previous_step = 0.0;

    const BinarySystem& sys = system_by_name(s.system);
    const ColumnParameters params =
        column_parameters(sys, s.Ns, s.feed_tray, s.operating_point(), {}, column_numerics(s.tolerance));
    // This may replace steady_profile by the built-in one, so it has to come before run_span,
    // which hands that profile to the integration. The geometry is the one in params, so holdups
    // and parameters share one active area.
    const InitialState init = initial_state(sys, s.mode, app.runcounter, s.Ns, s.zF, params.geometry, steady_profile);
    reset_solver_memory(memory, init.Po);

    PhaseOutput phase = run_span(s, params, {}, init.state, 0.0, s.end_time(), init.Po, hooks);
    // Everything below reads the last row, so an empty series must leave here. The throw also
    // keeps the caller from a report it could pass to complete_run.
    if (phase.series.empty()) fail_without_result();

    RunReport r = new_report(s, sys, app.runcounter, params.F);
    r.stop_reason = phase.reason;
    r.stop = phase.stop;
    r.rhs_evaluations = phase.rhs_evaluations;
    r.continuation_runs = phase.continuation_runs;
    r.continuation_rescues = phase.continuation_rescues;
    r.warnings.first = phase.cut_off;
    app.warnings = r.warnings;
    r.series = std::move(phase.series);
    // Reads r.series because phase.series has just been moved from.
    r.mt = end_state(sys, r.series, s.operating_point(), &r.TFs);

    r.time_int = seconds_since(start);
    return r;
}

// The column with a reflux drum, a reboiler sump and their controllers.
RunReport RunSession::compute_closed_loop_run(const RunSettings& s, const RunHooks& hooks) {
    const Clock::time_point start = Clock::now();
    const BinarySystem& sys = system_by_name(s.system);
    // Null unless the last completed run was of this model. The pointer refers into the session's
    // own report, which stays in place until complete_run assigns a new one.
    const ClosedLoopReport* last = last_closed_loop ? &*last_closed_loop : nullptr;
    const DrumSumpRun run = prepare_drum_sump_run(s, s.closed_loop, app.runcounter, steady_profile, memory, last,
                                                  last_closed_loop_pressures);
    DrumSumpPhaseOutput phase =
        run_drum_sump_events(run, s, s.closed_loop.events, memory, hooks.console, hooks.progress);
    if (phase.series.empty()) fail_without_result();

    RunReport r = new_report(s, sys, app.runcounter, run.params.F);
    r.stop_reason = phase.reason;
    r.stop = phase.stop;
    r.rhs_evaluations = phase.rhs_evaluations;
    r.warnings.first = phase.cut_off;
    app.warnings = r.warnings;
    r.series = std::move(phase.series);
    ClosedLoopReport cl;
    cl.control = run.setup.control;
    cl.vessels = std::move(phase.vessels);
    // Needs at least one state, as the use of vessels.back() below needs at least one vessel row.
    cl.end_state = phase.states.back();
    // The products are the drum's and the sump's liquid; the rectifying
    // line takes the reflux ratio the loops ended at.
    const DrumSumpValues& end = cl.vessels.back();
    r.mt = mccabe_thiele(sys, end.xD, end.xB, s.zF, s.TF, end.inputs.R, &r.TFs);
    r.closed_loop = std::move(cl);
    r.time_int = seconds_since(start);
    return r;
}

RunReport RunSession::compute_intervention_run(const RunSettings& s, const InterventionSettings& iv,
                                               const RunHooks& hooks) {
    check_settings(s);
    check_intervention(s, iv);
    const Clock::time_point start = Clock::now();
    memory.stalled_evaluations = 0;
    memory.stalled_steps = 0;
    memory.previous_step = 0.0;

    const BinarySystem& sys = system_by_name(s.system);
    // Both phases share the system, stages, feed tray and tolerance; only the operating point
    // differs.
    const ColumnParameters params1 =
        column_parameters(sys, s.Ns, s.feed_tray, s.operating_point(), {}, column_numerics(s.tolerance));
    const ColumnParameters params2 =
        column_parameters(sys, s.Ns, s.feed_tray, iv.after, {}, column_numerics(s.tolerance));
    const InitialState init = initial_state(sys, s.mode, app.runcounter, s.Ns, s.zF, params1.geometry, steady_profile);
    reset_solver_memory(memory, init.Po);

    PhaseOutput p1 = run_before_intervention(s, params1, init, iv.t_I, hooks);
    if (p1.series.empty()) fail_without_result();

    RunReport r = new_report(s, sys, app.runcounter, params2.F);
    InterventionReport ir = new_intervention_report(iv, p1.reason);

    const bool cancelled = p1.reason == StopReason::Cancelled;
    // A reference into p1, so it and last1 may be used only until join_phases moves the series
    // away.
    const ResultSeries& s1 = p1.series;
    const std::size_t last1 = s1.size() - 1;  // every kept row is finite, and so is the carry-over
    // With t_I = 60, a first phase kept up to 60 s gives t2 = 60; one that stopped at 42 s gives
    // t2 = 42 and sets the first warning.
    ir.t2 = start_of_second_phase(s1.t_val[last1], iv.t_I);
    r.warnings.first = s1.t_val[last1] < iv.t_I;

    std::vector<double> y2 = carry_over(sys, s1, params2);
    PhaseOutput p2 = run_after_intervention(s, params2, std::move(y2), ir.t2, s1.P_val[last1], cancelled, hooks);
    r.warnings.second = p2.cut_off;

    join_phases(r, ir, std::move(p1), p2);
    r.mt = end_state(sys, r.series, iv.after, &r.TFs);
    r.intervention = std::move(ir);
    // Set only now, when both phases have given their flags.
    app.warnings = r.warnings;

    r.time_int = seconds_since(start);
    return r;
}

// First phase: the page's settings up to the intervention time.
PhaseOutput RunSession::run_before_intervention(const RunSettings& s, const ColumnParameters& params,
                                                const InitialState& init, double t_I, const RunHooks& hooks) {
    return run_span(s, params, {true, t_I}, init.state, 0.0, t_I, init.Po, hooks);
}

// Carry-over: warm starts, pressures and the state of the first phase's last
// kept point. Returns the second phase's initial state (compositions and
// clear-liquid holdups on the after-intervention trays).
std::vector<double> RunSession::carry_over(const BinarySystem& sys, const ResultSeries& s1,
                                           const ColumnParameters& params2) {
    const std::size_t last1 = s1.size() - 1;
    const int Ns = s1.Ns;
    WarmStart carried;
    carried.P = s1.P_val[last1];
    // Entry 0 is dropped and the bottoms flow added at the end, so the length stays the same: L0,
    // L1, L2 becomes L1, L2, B.
    carried.L.assign(s1.L_val[last1].begin() + 1, s1.L_val[last1].end());
    carried.L.push_back(s1.B_val[last1]);
    carried.V = s1.V_val[last1];
    carried.y = s1.y_val[last1];
    carried.xB = s1.x_val[last1][Ns - 1];
    carried.D = s1.D_val[last1];
    memory.integration = carried;
    memory.evaluation = carried;
    // Same layout as in initial_state: with 7 stages, entries 0 to 5 are compositions and 6 to 11
    // holdups. The holdups are recomputed from the liquid heights, since these are what is read
    // from the series.
    std::vector<double> y2(2 * static_cast<std::size_t>(Ns - 1));
    for (int k = 0; k < Ns - 1; ++k) {
        y2[k] = s1.x_val[last1][k];
        y2[Ns - 1 + k] = clear_liquid_holdup(sys, s1.x_val[last1][k], s1.T_val[last1][k], s1.hcl_val[last1][k],
                                             params2.geometry.Aactive);
    }
    return y2;
}

// Second phase: the after-intervention settings from t2 to the end of the
// run, its intervention window opening at t2; none when the first phase was
// cancelled.
PhaseOutput RunSession::run_after_intervention(const RunSettings& s, const ColumnParameters& params2,
                                               std::vector<double> y2, double t2, const std::vector<double>& P_eval,
                                               bool cancelled, const RunHooks& hooks) {
    PhaseOutput p2;
    p2.series.Ns = s.Ns;
    if (cancelled) return p2;
    // Only the monitor is reset. reset_solver_memory would also overwrite the pressures that
    // carry_over has just placed in memory.integration.
    memory.reset_monitor();
    return run_span(s, params2, {true, t2}, std::move(y2), t2, s.end_time(), P_eval, hooks);
}

// One integration phase of the run from (t0, y0) to t_end, with the run's
// integration settings and the kept seconds' rule for its end.
PhaseOutput RunSession::run_span(const RunSettings& s, const ColumnParameters& params, InterventionWindow window,
                                 std::vector<double> y0, double t0, double t_end, const std::vector<double>& P_eval,
                                 const RunHooks& hooks) {
    // The integration runs to span.t_end, while end_after_last_second below is given the end that
    // was asked for.
    PhaseTimes span = phase_times(t0, t_end);
    const PhaseInputs in{.params = &params,
                         .mode = s.mode,
                         .steady = steady_profile ? &*steady_profile : nullptr,
                         .window = window,
                         .y0 = std::move(y0),
                         .t0 = t0,
                         .t_end = span.t_end,
                         .times = std::move(span.times),
                         .P_eval = P_eval,
                         .integration = integrator_options(s.tolerance),
                         .carry_evaluation_pressure = evaluation_carries_pressure(s.tolerance),
                         .stall = stall_rule(s.tolerance)};
    PhaseOutput phase = run_phase(in, memory, hooks.console, hooks.progress);
    end_after_last_second(phase, t_end);
    return phase;
}

// The series must not be empty. R has to be the ratio in force at the last row, because the reflux
// is derived from it: R = 2 and D = 0.01 give Lo = 0.02.
SteadyProfile stored_steady_profile(const ResultSeries& s, double R) {
    const std::size_t last = s.size() - 1;
    // The liquid leaving the trays, then the bottoms flow leaving the reboiler.
    std::vector<double> L(s.L_val[last].begin() + 1, s.L_val[last].end());
    L.push_back(s.B_val[last]);
    return SteadyProfile::stored(s.Ns, {.x = s.x_val[last],
                                        .y = s.y_val[last],
                                        .L = L,
                                        .V = s.V_val[last],
                                        .Lo = R * s.D_val[last],
                                        .D = s.D_val[last],
                                        .T = s.T_val[last],
                                        .P = s.P_val[last],
                                        .hcl = s.hcl_val[last]});
}

void RunSession::complete_run(const RunReport& r) {
    if (!r.series.empty()) {
        // The ratio at the end of the run can differ from the one it was set up with: settings
        // with R = 1 and an intervention to R = 3 store a reflux of 3 * D.
        const double R = r.intervention  ? r.intervention->settings.after.R
                         : r.closed_loop ? r.closed_loop->vessels.back().inputs.R
                                         : r.settings.R;
        steady_profile = stored_steady_profile(r.series, R);
    }
    // Assigned for every model, so a plain run clears the state and pressures a closed-loop run
    // left behind.
    last_closed_loop = r.closed_loop;
    last_closed_loop_pressures = r.closed_loop && !r.series.empty() ? r.series.P_val.back() : std::vector<double>{};
    last_run = r.settings;
    ++app.runcounter;
}

}  // namespace corvane
