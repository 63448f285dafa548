/*
 * Integrates the column over a time span, trims the output where it goes bad and turns each
 * remaining state into a row of results. In run_phase the integrator calls the state equations for
 * derivatives and asks them after each step whether to stop; the states are then clamped, searched
 * for negatives and cut, and evaluate_output_times fills the series. Integration and evaluation
 * share one SolverMemory. The stop is named before the cut, because the negative state it
 * describes may be among the rows removed. mccabe_thiele stands apart and works from its arguments
 * alone.
 */
#include "runs/run_phase.h"

#include <algorithm>
#include <cmath>

#include "model/profile_evaluation.h"
#include "model/profile_record.h"
#include "model/state_equations.h"
#include "properties/mixture.h"
#include "properties/phys_properties.h"
#include "runs/series_fields.h"

namespace corvane {

// A first negative at position 10 keeps 7 rows, 0 to 6; at position 4 or below one row remains.
// For a position inside the output the count never exceeds `outputs`, so resizing to it only
// shrinks.
std::size_t kept_output_count(std::size_t outputs, long first_negative) {
    if (first_negative < 0) return outputs;
    if (first_negative <= 3) return outputs == 0 ? 0 : 1;
    return static_cast<std::size_t>(first_negative - 3);
}

namespace {

bool all_finite(const std::vector<double>& values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Rows kept when the record at output position k is not finite: the rule of
// the negative cut, except that a start that is not finite leaves no row.
std::size_t kept_before_nonfinite(std::size_t outputs, long k) { return k == 0 ? 0 : kept_output_count(outputs, k); }

}  // namespace

// A state holds Ns - 1 compositions first and the holdups after them. With Ns = 7, index 8 is
// holdup 8 - 6 + 1 = 3, so tray 3 is dry. The scan runs from the front, so a negative composition
// is reported ahead of a negative holdup in the same state.
RunStop negative_value_stop(const std::vector<double>& t, const std::vector<std::vector<double>>& states,
                            long negative_at, int Ns) {
    const auto k = static_cast<std::size_t>(negative_at);
    const std::vector<double>& state = states[k];
    const auto trays = static_cast<std::size_t>(Ns - 1);
    for (std::size_t i = 0; i < state.size(); ++i) {
        if (!(state[i] < 0.0)) continue;
        if (i >= trays) return {StopCause::tray_dry, t[k], static_cast<int>(i - trays) + 1, state[i]};
        return {StopCause::composition_bound, t[k], static_cast<int>(i) + 1, state[i]};
    }
    // Reached when the state holds no negative value, so neither a place nor a value is given.
    return {StopCause::composition_bound, t[k]};
}

namespace {

// The named stop of an integration that ended before its time.
RunStop integration_stop(const IntegrationResult& integ, const StateEquations& equations, double t_last) {
    // A cancelled or failed integration is dated by the caller's last time; a stop the monitor
    // asked for breaks out of the switch and carries the monitor's own time.
    switch (integ.reason) {
        case StopReason::End: return {};
        case StopReason::Cancelled: return {StopCause::cancelled, t_last};
        case StopReason::Integrator: return stop_at_limit(equations.last_limit(), t_last, StopCause::step_size);
        case StopReason::StopFlag: break;
    }
    const MonitorStop& m = equations.monitor_stop();
    using Condition = MonitorStop::Condition;
    // Conditions other than a holdup jump or a stalled step count as no flow solution, so a new
    // condition needs a branch here to get its own name.
    const StopCause otherwise = m.condition == Condition::holdup_jump    ? StopCause::holdup_jump
                                : m.condition == Condition::stalled_step ? StopCause::stalled_step
                                                                         : StopCause::no_flow_solution;
    return stop_at_limit(m.limit, m.t, otherwise);
}

}  // namespace

// The limit itself is included: -1e-11 and -1e-9 become 0, -2e-9 stays. NaN fails both comparisons
// and is left as it is.
void clamp_rounding_negatives(std::vector<std::vector<double>>& states) {
    for (std::vector<double>& state : states)
        for (double& v : state)
            if (v < 0.0 && v >= -kRoundingNegative) v = 0.0;
}

// NaN does not count as negative here.
long first_negative_position(const std::vector<std::vector<double>>& states) {
    for (std::size_t i = 0; i < states.size(); ++i)
        for (double v : states[i])
            if (v < 0.0) return static_cast<long>(i);
    return -1;
}

// The record is read by the layout for s.Ns, so Ns must be set before the first row is appended.
void append_record(ResultSeries& s, double t, const std::vector<double>& state, const std::vector<double>& record) {
    s.t_val.push_back(t);
    append_field_values(s, OutputValues{ProfileRecord{s.Ns}, record, state});
}

PhaseOutput run_phase(const PhaseInputs& in, SolverMemory& mem, const ConsoleSink& console,
                      const OdeProgress& progress) {
    const ColumnParameters& p = *in.params;
    PhaseOutput out;
    out.series.Ns = p.Ns;

    StateEquations equations(p, in.mode, in.steady, mem, in.window, console, in.stall);
    const OdeRhs rhs = [&equations](double t, const double* y, double* dy) { equations(t, y, dy); };
    // The step is reported first, so that the answer already takes it into account.
    const OdeStop stop = [&equations](double t, double step) {
        equations.accepted_step(t, step);
        return equations.stop_requested();
    };
    IntegrationResult integ = integrate_dopri5({.rhs = rhs,
                                                .stop = stop,
                                                .y0 = in.y0,
                                                .t0 = in.t0,
                                                .t_end = in.t_end,
                                                .t_eval = in.times.empty() ? output_times(in.t0, in.t_end) : in.times,
                                                .options = in.integration,
                                                .progress = progress});
    out.reason = integ.reason;
    out.rhs_evaluations = equations.evaluations();
    out.continuation_runs = equations.continuation_runs();
    out.continuation_rescues = equations.continuation_rescues();

    // Clamping has to come before the search, or a rounding value of -1e-11 would cut the run
    // short.
    clamp_rounding_negatives(integ.y);
    const long negative_at = first_negative_position(integ.y);
    // A negative value outranks the integrator's own reason, even when the integration reached its
    // end.
    out.stop = negative_at >= 0 ? negative_value_stop(integ.t, integ.y, negative_at, p.Ns)
                                : integration_stop(integ, equations, mem.previous_time);
    const std::size_t kept = kept_output_count(integ.t.size(), negative_at);
    integ.t.resize(kept);
    integ.y.resize(kept);

    // Counted after the negative cut, so the comparison below sees only rows lost to records that
    // are not finite.
    const std::size_t integrated = integ.t.size();
    const bool nonfinite = evaluate_output_times(in, mem, console, integ, out.series);
    // A stop already named is kept. Otherwise the time is that of the last row left, or the
    // phase's start when none is left.
    if (nonfinite && !out.stop.early() && integ.t.size() < integrated)
        out.stop = stop_at_limit({}, integ.t.empty() ? in.t0 : integ.t.back(), StopCause::no_flow_solution);
    out.cut_off = negative_at >= 0 || nonfinite;
    out.states = std::move(integ.y);
    return out;
}

bool evaluate_output_times(const PhaseInputs& in, SolverMemory& mem, const ConsoleSink& console,
                           IntegrationResult& outputs, ResultSeries& series) {
    ProfileEvaluator evaluator(*in.params, in.mode, in.steady, mem, console);
    series.Ns = in.params->Ns;
    // Each record starts from the previous one's flows: the records after one
    // that is not finite are cut off without being evaluated.
    std::vector<std::vector<double>> records;
    records.reserve(outputs.t.size());
    std::vector<double> record;
    long nonfinite_at = -1;
    for (std::size_t i = 0; i < outputs.t.size(); ++i) {
        // Only the pressure profile is set back here; the rest of mem.evaluation carries over from
        // the previous record.
        if (i == 0 || !in.carry_evaluation_pressure) mem.evaluation.P = in.P_eval;
        evaluator.eval_values(outputs.t[i], outputs.y[i].data(), record);
        if (!all_finite(record)) {
            nonfinite_at = static_cast<long>(i);
            break;
        }
        records.push_back(record);
    }
    // The cut can also drop records that were evaluated: if record 10 is not finite, 10 were
    // stored but 7 are kept. Rows are therefore appended only after the loop, once the count is
    // known.
    const std::size_t kept = kept_before_nonfinite(outputs.t.size(), nonfinite_at);
    outputs.t.resize(kept);
    outputs.y.resize(kept);
    for (std::size_t i = 0; i < kept; ++i) append_record(series, outputs.t[i], outputs.y[i], records[i]);
    return nonfinite_at >= 0;
}

McCabeThiele mccabe_thiele(const BinarySystem& sys, double xD, double xB, double zF, double TF, double R,
                           double* TFs_out) {
    McCabeThiele m;
    m.xD = xD;
    m.xB = xB;
    m.zF = zF;
    const double TFs = BP(sys, zF, 760.0);
    // Filled before the early returns below, so the caller gets it on every path.
    if (TFs_out) *TFs_out = TFs;
    const double Hf1 = liquid_heat_capacity_integral(sys.Comp1_para, TF + kKelvinOffset, TFs + kKelvinOffset);
    const double Hf2 = liquid_heat_capacity_integral(sys.Comp2_para, TF + kKelvinOffset, TFs + kKelvinOffset);
    const auto [l1, l2] = Phys_properties(TF, sys).HeatVaporization();
    const double lambdaF = zF * l1 + (1.0 - zF) * l2;
    // The integrals run from the feed temperature to the bubble point: a colder feed gives q above
    // 1, one at its bubble point exactly 1, a hotter one less than 1. The factor 1000 brings the
    // latent heat to the unit of the integrals.
    m.q = 1.0 + (zF * Hf1 + (1.0 - zF) * Hf2) / (lambdaF * 1000.0);

    // Rectifying line y = a1 x - b1 and q-line y = a2 x - b2.
    const double a1 = R / (R + 1.0), b1 = -xD / (R + 1.0);
    const double det_guard = 1e-12;
    if (std::abs(m.q - 1.0) < det_guard) {
        // A feed at its bubble point: the q-line is the vertical x = zF.
        m.xint[0] = zF;
        m.xint[1] = a1 * zF - b1;
        return m;
    }
    const double a2 = m.q / (m.q - 1.0), b2 = zF / (m.q - 1.0);
    // Equal slopes, which occur at q = -R, leave no single crossing and would divide by zero
    // below, so the rectifying line's point at zF is used.
    if (std::abs(a1 - a2) < det_guard) {
        m.xint[0] = zF;
        m.xint[1] = a1 * zF - b1;
        return m;
    }
    // With R = 3, xD = 0.8, q = 1.5 and zF = 0.2: a1 = 0.75, b1 = -0.2, a2 = 3, b2 = 0.4, so x =
    // -0.6 / -2.25 = 0.267 and y = 0.4.
    m.xint[0] = (b1 - b2) / (a1 - a2);
    m.xint[1] = a1 * m.xint[0] - b1;
    return m;
}

}  // namespace corvane
