/*
 * Prepares and carries out a closed-loop run. The settings become a start state, a set of
 * controllers and column parameters; a run that continues the last one then takes over its end
 * state, and its loops are rebased so that their outputs do not jump. The integration goes from
 * event to event: a phase ends at the event's time, the events change the operating point, the
 * controllers or the state, and the next phase starts from there. The solver memory is shared
 * along the way and carries the pressures between phases, so they must run in order on the same
 * memory.
 */
#include "runs/drum_sump_run.h"

#include <algorithm>
#include <iterator>

#include "model/drum_sump_layout.h"
#include "properties/mixture.h"
#include "runs/input_bounds.h"
#include "runs/phase_times.h"
#include "runs/run_start.h"
#include "runs/series_fields.h"

namespace corvane {

namespace {

FeedbackLoop level_loop(const LevelLoopSettings& l, double default_gain, double bias, double high) {
    FeedbackLoop f;
    f.set_point = l.set_point;
    f.gain = l.gain.value_or(default_gain);
    f.reset_time = l.reset_time;
    f.bias = bias;
    f.low = 0.0;
    f.high = high;
    return f;
}

}  // namespace

DrumSumpSetup drum_sump_setup(const RunSettings& s, const ClosedLoopSettings& c, const ColumnParameters& params,
                              const InitialState& init, RunStart start, const SteadyProfile* steady) {
    const int N = params.Ns;
    const BinarySystem& sys = *params.system;
    const DrumSumpState layout{N};
    DrumSumpSetup setup;

    setup.y0.assign(layout.size(), 0.0);
    std::copy(init.state.begin(), init.state.end(), setup.y0.begin());
    // The profile's last stage gives the sump its liquid and the top stage's vapour gives the drum
    // its own, as vapour condensed whole keeps its composition. A start on feed liquid, or one
    // without a profile, gives both vessels the feed's composition instead.
    if (start != RunStart::feed_liquid && steady) {
        setup.y0[layout.xB()] = steady->x()[N - 1];
        setup.y0[layout.xD()] = steady->y()[0];
        setup.start = profile_drum_sump_start(*steady);
    } else {
        setup.y0[layout.xB()] = s.zF;
        setup.y0[layout.xD()] = s.zF;
        setup.start = startup_drum_sump_start(params, init.state.data(), init.Po, s.zF);
    }
    // Both levels start on their set points, so the level errors are zero and the loops begin at
    // their biases.
    setup.y0[layout.MB()] = c.sump.set_point;
    setup.y0[layout.MD()] = c.drum.set_point;

    const InputBounds bounds = input_bounds(s.sim_mode, sys);
    // The efficiency is a percentage: a power bound of 2.5 at 80 allows a duty of 2.5 times 80 /
    // 100 = 2.
    const double largest_duty = bounds.RP.max * s.Qreb_eff_set / 100.0;
    ColumnControl& k = setup.control;
    k.top = c.top;
    k.bottom = c.bottom;
    k.set = {.R = s.R, .Lo = c.Lo, .D = c.D, .B = c.B, .Qreb = params.Qreb};
    // The drum loop moves whichever top flow is left free: the reflux when the user sets the
    // distillate, otherwise the distillate. Its bias is that flow at the start.
    if (c.top == TopConfiguration::DistillateFlow)
        k.drum = level_loop(c.drum, default_drum_gain(c), setup.start.Lo, kLargestManipulatedFlow);
    else
        k.drum = level_loop(c.drum, default_drum_gain(c), setup.start.D, kLargestManipulatedFlow);
    if (c.bottom == BottomConfiguration::BottomsFlow)
        k.sump = level_loop(c.sump, default_sump_gain(c), params.Qreb, largest_duty);
    else
        k.sump = level_loop(c.sump, default_sump_gain(c), setup.start.B, kLargestManipulatedFlow);

    const TemperatureLoopSettings& t = c.temperature;
    if (t.on) {
        TemperatureLoop& tl = k.temperature;
        // With no stage given, the duty holds the reboiler and the reflux the stage numbered
        // params.nF + 1: Ns = 12 and nF = 3 give 12 and 4. The number stored is never the
        // settings' 0.
        tl.on = true;
        // The stage the handle moves most surely (closed_loop_settings.h).
        tl.stage = t.stage > 0 ? t.stage : t.handle == TemperatureHandle::Duty ? N : params.nF + 1;
        tl.handle = t.handle;
        tl.lag = t.lag;
        // Stage numbers start at 1 and indexes at 0. The trays hold N - 1 compositions, so for N =
        // 12 stage 4 reads tray index 3, while stage 12 gives index 11, past the trays, and takes
        // the sump's composition.
        const int at = tl.stage - 1;
        const double x_stage = at < N - 1 ? setup.y0[layout.x() + at] : setup.y0[layout.xB()];
        const double T_start = BP(sys, x_stage, init.Po[at]);
        FeedbackLoop& f = tl.loop;
        // Without a set point the loop holds the start temperature, so its first error is zero and
        // it begins at its bias, the value set for the input it moves.
        f.set_point = t.set_point.value_or(T_start);
        f.reset_time = t.reset_time;
        f.gain = t.gain.value_or(default_temperature_gain(c));
        if (t.handle == TemperatureHandle::Duty) {
            f.bias = params.Qreb;
            f.high = largest_duty;
        } else if (c.top == TopConfiguration::RefluxRatio) {
            f.bias = s.R;
            f.low = bounds.R.min;
            f.high = bounds.R.max;
        } else {
            f.bias = c.Lo;
            f.high = kLargestManipulatedFlow;
        }
        const std::vector<double> loops = k.initial_loop_states(T_start);
        setup.y0.insert(setup.y0.end(), loops.begin(), loops.end());
    } else {
        setup.y0.resize(layout.size(k.loop_states()), 0.0);
    }
    return setup;
}

std::vector<double> loop_tolerances(const IntegratorOptions& column, const ColumnControl& control) {
    return std::vector<double>(control.loop_states(), std::max(column.atol, kLoopStateAbsoluteTolerance));
}

// The result points into this run's params and setup, so the run must outlive it and stay in
// place.
DrumSumpPhaseInputs DrumSumpRun::phase(const RunSettings& s) const {
    const IntegratorOptions integration = integrator_options(s.tolerance);
    PhaseTimes span = phase_times(0.0, s.end_time());
    return {.params = &params,
            .control = &setup.control,
            .start_guess = setup.start.flows,
            .y0 = setup.y0,
            .t0 = 0.0,
            .t_end = span.t_end,
            .P_eval = init.Po,
            .integration = integration,
            .stall = stall_rule(s.tolerance),
            .loop_atol = loop_tolerances(integration, setup.control),
            .t_out = std::move(span.times),
            .keep_end_state = false};
}

namespace {

// The bias that makes the loop's output `u` at the error `e` with no integral.
void start_loop_at(FeedbackLoop& loop, double u, double e) { loop.bias = u - loop.gain * e; }

}  // namespace

// Takes over the column states and rebases the loops on the last recorded inputs; the loops' own
// states keep their fresh values. With D last at 0.07, a gain of 0.05 and a drum 0.4 mol over its
// set point, the bias becomes 0.07 - 0.02 = 0.05, and the first output is 0.07 again. The last
// report needs at least one vessel row and a full column state.
void continue_drum_sump_run(DrumSumpSetup& setup, const ClosedLoopReport& last, int Ns, double T_stage) {
    const DrumSumpState layout{Ns};
    std::copy(last.end_state.begin(), last.end_state.begin() + static_cast<std::ptrdiff_t>(layout.size()),
              setup.y0.begin());
    ColumnControl& k = setup.control;
    const OperatingInputs& u = last.vessels.back().inputs;
    const double eD = setup.y0[layout.MD()] - k.drum.set_point;
    const double eB = setup.y0[layout.MB()] - k.sump.set_point;
    start_loop_at(k.drum, k.top == TopConfiguration::DistillateFlow ? u.Lo : u.D, eD);
    start_loop_at(k.sump, k.bottom == BottomConfiguration::BottomsFlow ? u.Qreb : u.B, eB);
    TemperatureLoop& t = k.temperature;
    if (!t.on) return;
    // The sign follows the effect: heat must rise when the stage is too cold, so the error is set
    // point minus temperature; reflux must rise when it is too hot, so the error is turned round.
    if (t.handle == TemperatureHandle::Duty)
        start_loop_at(t.loop, u.Qreb, t.loop.set_point - T_stage);
    else
        start_loop_at(t.loop, k.top == TopConfiguration::RefluxRatio ? u.R : u.Lo, T_stage - t.loop.set_point);
}

DrumSumpRun prepare_drum_sump_run(const RunSettings& s, const ClosedLoopSettings& c, int runcounter,
                                  std::optional<SteadyProfile>& steady, SolverMemory& mem, const ClosedLoopReport* last,
                                  const std::vector<double>& last_P) {
    const BinarySystem& sys = system_by_name(s.system);
    DrumSumpRun run;
    run.params = column_parameters(sys, s.Ns, s.feed_tray, s.operating_point(), {}, column_numerics(s.tolerance));
    run.init = initial_state(sys, s.mode, runcounter, s.Ns, s.zF, run.params.geometry, steady);
    reset_solver_memory(mem, run.init.Po);
    mem.stalled_evaluations = 0;
    const RunStart start = run_start(s.mode, runcounter);
    // Continuing needs a complete column state and pressures for the same number of stages; after
    // a change of Ns the pressure sizes differ and the last run's end state is not taken over.
    const bool continues = start == RunStart::last_run && last && !last->vessels.empty() &&
                           last->end_state.size() >= DrumSumpState{s.Ns}.size() && last_P.size() == run.init.Po.size();
    if (continues) {
        // Set before drum_sump_setup reads the pressures for the stage temperature, and after the
        // memory was reset with the initial ones.
        run.init.Po = last_P;
        mem.integration.P = last_P;
    }
    run.setup = drum_sump_setup(s, c, run.params, run.init, start, steady ? &*steady : nullptr);
    if (continues) {
        const DrumSumpState layout{s.Ns};
        const TemperatureLoop& t = run.setup.control.temperature;
        const int at = t.stage - 1;
        const std::vector<double>& e = last->end_state;
        const double x_stage = at < s.Ns - 1 ? e[layout.x() + static_cast<std::size_t>(at)] : e[layout.xB()];
        const double T_stage = t.on ? BP(*run.params.system, x_stage, last_P[static_cast<std::size_t>(at)]) : 0.0;
        continue_drum_sump_run(run.setup, *last, s.Ns, T_stage);
    }
    return run;
}

namespace {

// The kept times from t0 on and below t1.
std::vector<double> kept_times_between(const std::vector<double>& times, double t0, double t1) {
    std::vector<double> t;
    // Half open: an event at 600 leaves the output at 600 to the phase that starts there, so that
    // second is not recorded twice.
    std::copy_if(times.begin(), times.end(), std::back_inserter(t), [&](double s) { return s >= t0 && s < t1; });
    return t;
}

void append_phase(DrumSumpPhaseOutput& to, DrumSumpPhaseOutput&& from) {
    // Until there are rows the newcomer replaces everything, and just the evaluation count is
    // carried over, saved first because the move overwrites it.
    if (to.series.empty()) {
        const long evaluations = to.rhs_evaluations;
        to = std::move(from);
        to.rhs_evaluations += evaluations;
        return;
    }
    to.series.t_val.insert(to.series.t_val.end(), from.series.t_val.begin(), from.series.t_val.end());
    append_field_rows(to.series, from.series, 0);
    to.vessels.insert(to.vessels.end(), from.vessels.begin(), from.vessels.end());
    to.states.insert(to.states.end(), from.states.begin(), from.states.end());
    to.end_state = std::move(from.end_state);
    to.cut_off = to.cut_off || from.cut_off;
    to.reason = from.reason;
    to.stop = from.stop;
    to.rhs_evaluations += from.rhs_evaluations;
}

// The temperature of the loop's stage at the state and pressures P.
double stage_temperature(const ColumnControl& k, const BinarySystem& sys, const std::vector<double>& state, int Ns,
                         const std::vector<double>& P) {
    if (!k.temperature.on) return 0.0;
    const DrumSumpState layout{Ns};
    const int at = k.temperature.stage - 1;
    const double x = at < Ns - 1 ? state[layout.x() + static_cast<std::size_t>(at)] : state[layout.xB()];
    return BP(sys, x, P[static_cast<std::size_t>(at)]);
}

}  // namespace

void apply_event(const RunEvent& e, OperatingPoint& op, ColumnControl& k, std::vector<double>& state, int Ns,
                 double T_stage) {
    const double v = e.value.value_or(0.0);
    if (is_loop_event(e)) {
        FeedbackLoop& loop = event_loop(k, e.loop);
        // The error and the output are taken before the event changes the loop, since manual
        // without a value freezes this output and automatic must start from it.
        const ColumnControl::Errors errors = k.errors(state.data(), Ns, T_stage);
        const double error = e.loop == LoopName::drum   ? errors.drum
                             : e.loop == LoopName::sump ? errors.sump
                                                        : errors.temperature;
        const int index = e.loop == LoopName::drum   ? k.drum_integral()
                          : e.loop == LoopName::sump ? k.sump_integral()
                                                     : k.temperature_integral();
        double* integral = index >= 0 ? &state[DrumSumpState{Ns}.loops() + static_cast<std::size_t>(index)] : nullptr;
        const double output = loop.output(error, integral ? *integral : 0.0);
        switch (e.target) {
            case EventTarget::set_point: loop.set_point = v; break;
            case EventTarget::manual:
                loop.automatic = false;
                loop.manual_output = e.value.value_or(output);
                break;
            case EventTarget::automatic:
                if (loop.automatic) break;
                // Bumpless: the automatic output starts at the manual value.
                loop.automatic = true;
                // A loop with an integral takes up the switch there. One without has to shift its
                // bias: an output of 0.1 at a gain of 0.05 and an error of 0.4 gives 0.1 - 0.02 =
                // 0.08.
                if (integral)
                    *integral = loop.integral_for_output(output, error);
                else
                    loop.bias = output - loop.gain * error;
                break;
            default: break;
        }
        return;
    }
    // An input a loop moves, while that loop is in manual: its manual value.
    if (const EventInputRole role = event_input_role(e.target, k); role.moved_by) {
        event_loop(k, *role.moved_by).manual_output = v;
        return;
    }
    switch (e.target) {
        case EventTarget::feed_flow: op.F_Lh = v; break;
        case EventTarget::feed_composition: op.zF = v; break;
        case EventTarget::feed_temperature: op.TF = v; break;
        case EventTarget::reflux_ratio:
            op.R = v;
            k.set.R = v;
            break;
        case EventTarget::reflux_flow: k.set.Lo = v; break;
        case EventTarget::distillate_flow: k.set.D = v; break;
        case EventTarget::bottoms_flow: k.set.B = v; break;
        case EventTarget::reboiler_power: op.RP = v; break;  // the caller sets the duty from it
        default: break;
    }
}

// The events must be in time order, as they are taken from front to back and split the span into
// phases.
DrumSumpPhaseOutput run_drum_sump_events(const DrumSumpRun& run, const RunSettings& s,
                                         const std::vector<RunEvent>& events, SolverMemory& mem,
                                         const ConsoleSink& console, const OdeProgress& progress) {
    const double end = s.end_time();
    DrumSumpPhaseInputs in = run.phase(s);
    const PhaseTimes run_span{in.t_out, in.t_end};
    if (events.empty()) {
        DrumSumpPhaseOutput phase = run_drum_sump_phase(in, mem, console, progress);
        end_after_last_second(phase, end);
        return phase;
    }
    const BinarySystem& sys = *run.params.system;
    ColumnParameters params = run.params;
    ColumnControl control = run.setup.control;
    OperatingPoint op = s.operating_point();
    DrumSumpPhaseOutput all;
    std::size_t next = 0;
    for (;;) {
        // An event adds no row: each phase keeps the run's kept seconds from
        // its start below the next event; the last one runs to the run's end.
        const bool last = next == events.size();
        const double t1 = last ? run_span.t_end : events[next].t;
        in.params = &params;
        in.control = &control;
        in.t_end = t1;
        // The raised bound lets an output at t1 itself into the last phase, which has no successor
        // to record it.
        in.t_out = kept_times_between(run_span.times, in.t0, last ? t1 + 1.0 : t1);
        in.keep_end_state = !last;
        DrumSumpPhaseOutput phase = run_drum_sump_phase(in, mem, console, progress);
        // Worked out before the phase is moved away below. No event is applied after an early
        // stop, a cut-off or a missing end state.
        const bool goes_on = !last && !phase.stop.early() && !phase.cut_off && !phase.end_state.empty();
        append_phase(all, std::move(phase));
        if (!goes_on) break;
        // Every event at this time, at the state reached.
        std::vector<double> y = all.end_state;
        // One temperature serves all events of this instant. They apply in list order, and a later
        // one sees the loops and the state as the earlier ones left them.
        const double T_stage = stage_temperature(control, sys, y, s.Ns, mem.integration.P);
        for (; next < events.size() && events[next].t == t1; ++next)
            apply_event(events[next], op, control, y, s.Ns, T_stage);
        // Geometry and numerics stay the run's; the operating point alone is new, and the duty
        // follows it into the controllers.
        params = column_parameters(sys, s.Ns, s.feed_tray, op, run.params.geometry, run.params.numerics);
        control.set.Qreb = params.Qreb;
        in.y0 = std::move(y);
        in.t0 = t1;
        in.P_eval = mem.evaluation.P;
    }
    end_after_last_second(all, end);
    return all;
}

DrumSumpPhaseOutput compute_drum_sump_run(const RunSettings& s, const ClosedLoopSettings& c, int runcounter,
                                          std::optional<SteadyProfile>& steady, SolverMemory& mem,
                                          const ConsoleSink& console, const OdeProgress& progress) {
    const DrumSumpRun run = prepare_drum_sump_run(s, c, runcounter, steady, mem);
    return run_drum_sump_events(run, s, c.events, mem, console, progress);
}

}  // namespace corvane
