/*
 * Integrates the column with its drum and sump over one time span, then turns the integrated
 * states into records. The states are first cut at a negative column value; the rest are evaluated
 * in time order, with a second cut at a record that is not finite. The stop cause comes from the
 * first cut if there was one, otherwise from the integration, and the second cut names a cause
 * just where no early stop is known yet. Times, states, records and vessel values must stay
 * aligned, so that index i means the same instant in all of them.
 */
#include "runs/drum_sump_phase.h"

#include <algorithm>
#include <cmath>

#include "model/drum_sump_equations.h"
#include "model/drum_sump_layout.h"
#include "runs/run_phase.h"

namespace corvane {

namespace {

// The first output position whose column states (not the loops') hold a
// negative value, or -1.
long first_negative_column_state(const std::vector<std::vector<double>>& states, std::size_t column_states) {
    // Times form the outer loop, so the earliest bad output wins whichever state is negative. A
    // NaN compares false and passes here; the finiteness check on the records comes later.
    for (std::size_t i = 0; i < states.size(); ++i)
        for (std::size_t k = 0; k < column_states; ++k)
            if (states[i][k] < 0.0) return static_cast<long>(i);
    return -1;
}

RunStop vessel_run_stop(const VesselStop& v) {
    return {v.vessel == VesselStop::Vessel::reflux_drum ? StopCause::drum_empty : StopCause::sump_dry, v.t, 0,
            v.holdup};
}

RunStop integration_stop(const IntegrationResult& integ, const DrumSumpEquations& equations, double t_last) {
    switch (integ.reason) {
        case StopReason::End: return {};
        case StopReason::Cancelled: return {StopCause::cancelled, t_last};
        case StopReason::Integrator: return {StopCause::step_size, t_last};
        case StopReason::StopFlag: break;
    }
    // The stop flag has two sources. A vessel that ran out is asked for first; failing that the
    // monitor's condition decides, and whatever is neither a holdup jump nor a stalled step counts
    // as no flow solution.
    if (equations.vessel_stop().vessel != VesselStop::Vessel::none) return vessel_run_stop(equations.vessel_stop());
    const MonitorStop& m = equations.monitor_stop();
    using Condition = MonitorStop::Condition;
    return {m.condition == Condition::holdup_jump    ? StopCause::holdup_jump
            : m.condition == Condition::stalled_step ? StopCause::stalled_step
                                                     : StopCause::no_flow_solution,
            m.t};
}

bool all_finite(const std::vector<double>& values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace

DrumSumpPhaseOutput run_drum_sump_phase(const DrumSumpPhaseInputs& in, SolverMemory& mem, const ConsoleSink& console,
                                        const OdeProgress& progress) {
    const ColumnParameters& p = *in.params;
    const DrumSumpState layout{p.Ns};
    DrumSumpPhaseOutput out;
    out.series.Ns = p.Ns;

    DrumSumpEquations equations(p, *in.control, in.start_guess, mem, console, in.t0, in.stall);
    const OdeRhs rhs = [&equations](double t, const double* y, double* dy) { equations(t, y, dy); };
    // The step is handed to the equations before the question is asked, so the answer can take it
    // into account.
    const OdeStop stop = [&equations](double t, double step) {
        equations.accepted_step(t, step);
        return equations.stop_requested();
    };
    std::vector<double> t_eval = in.t_out.empty() ? output_times(in.t0, in.t_end) : in.t_out;
    // The end time is asked for as one more output, so t_out must stop below t_end or that instant
    // would be listed twice.
    if (in.keep_end_state) t_eval.push_back(in.t_end);
    IntegrationResult integ = integrate_dopri5({.rhs = rhs,
                                                .stop = stop,
                                                .y0 = in.y0,
                                                .t0 = in.t0,
                                                .t_end = in.t_end,
                                                .t_eval = std::move(t_eval),
                                                .options = in.integration,
                                                .progress = progress,
                                                .last_atol = in.loop_atol});
    // Takes the extra row off again, so that it becomes the end state and not a record. When the
    // integration stops before t_end the row is missing and end_state stays empty, which tells
    // run_drum_sump_events not to start another phase.
    if (in.keep_end_state && !integ.t.empty() && integ.t.back() == in.t_end) {
        out.end_state = std::move(integ.y.back());
        integ.t.pop_back();
        integ.y.pop_back();
    }
    out.reason = integ.reason;
    out.rhs_evaluations = equations.evaluations();

    const long negative_at = first_negative_column_state(integ.y, layout.size());
    if (negative_at >= 0) {
        // The column's states without the loops' are the built-in column's
        // trays, then the sump's and the drum's.
        const std::vector<double>& state = integ.y[static_cast<std::size_t>(negative_at)];
        const double t = integ.t[static_cast<std::size_t>(negative_at)];
        // Holdups are tested before compositions, and the drum before the sump, so when several
        // are negative at once the first in this order names the stop.
        if (state[layout.MD()] < 0.0)
            out.stop = {StopCause::drum_empty, t, 0, state[layout.MD()]};
        else if (state[layout.MB()] < 0.0)
            out.stop = {StopCause::sump_dry, t, 0, state[layout.MB()]};
        else if (state[layout.xB()] < 0.0 || state[layout.xD()] < 0.0)
            out.stop = {StopCause::composition_bound, t, p.Ns};
        else
            out.stop = negative_value_stop(integ.t, integ.y, negative_at, p.Ns);
    } else {
        out.stop = integration_stop(integ, equations, mem.previous_time);
    }
    const std::size_t kept = kept_output_count(integ.t.size(), negative_at);
    integ.t.resize(kept);
    integ.y.resize(kept);

    // Each record starts from the previous one's flows and pressures: the
    // records after one that is not finite are cut off without being
    // evaluated, as a negative value cuts the output.
    DrumSumpProfileEvaluator evaluator(p, *in.control, in.start_guess, mem, console);
    mem.evaluation.P = in.P_eval;
    std::vector<std::vector<double>> records;
    std::vector<DrumSumpValues> values;
    records.reserve(integ.t.size());
    std::vector<double> record;
    long nonfinite_at = -1;
    for (std::size_t i = 0; i < integ.t.size(); ++i) {
        DrumSumpValues v;
        evaluator.eval_values(integ.t[i], integ.y[i].data(), record, v);
        if (!all_finite(record)) {
            nonfinite_at = static_cast<long>(i);
            break;
        }
        records.push_back(record);
        values.push_back(v);
    }
    if (nonfinite_at >= 0) {
        // Exactly nonfinite_at records exist at this point, so no more times than that may stay;
        // with the first one bad there is nothing to keep.
        const std::size_t keep = nonfinite_at == 0 ? 0 : kept_output_count(integ.t.size(), nonfinite_at);
        if (!out.stop.early())
            out.stop = {StopCause::no_flow_solution, integ.t[static_cast<std::size_t>(nonfinite_at)]};
        integ.t.resize(keep);
        integ.y.resize(keep);
        out.cut_off = true;
    }
    // Two states for each of the Ns - 1 trays: Ns = 12 gives 22 leading values for the series,
    // while the full state, loops included, stays in out.states.
    const auto tray_states = static_cast<std::ptrdiff_t>(2 * (p.Ns - 1));
    for (std::size_t i = 0; i < integ.t.size(); ++i) {
        append_record(out.series, integ.t[i], std::vector<double>(integ.y[i].begin(), integ.y[i].begin() + tray_states),
                      records[i]);
        out.vessels.push_back(values[i]);
    }
    out.cut_off = out.cut_off || negative_at >= 0;
    out.states = std::move(integ.y);
    return out;
}

}  // namespace corvane
