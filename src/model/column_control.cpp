/*
 * Turns the levels and the stage temperature into the flows and duty of an instant, and into the
 * rates of the loops' own states. Those states sit together after the column's own, in the order
 * drum integral, sump integral, temperature integral, lagged measurement, and one that a loop does
 * not use takes no place. The index functions and loop_states() must therefore agree on that
 * order. Both inputs() and loop_rates() start from errors(), so they act on the same measured
 * temperature.
 */
#include "model/column_control.h"

namespace corvane {

std::size_t ColumnControl::loop_states() const {
    return static_cast<std::size_t>(drum.has_integral()) + static_cast<std::size_t>(sump.has_integral()) +
           static_cast<std::size_t>(temperature.on && temperature.loop.has_integral()) +
           static_cast<std::size_t>(temperature.has_lag());
}

int ColumnControl::drum_integral() const { return drum.has_integral() ? 0 : -1; }

// The bool counts the places taken before it: 1 when the drum loop integrates, otherwise 0.
int ColumnControl::sump_integral() const { return sump.has_integral() ? static_cast<int>(drum.has_integral()) : -1; }

int ColumnControl::temperature_integral() const {
    if (!(temperature.on && temperature.loop.has_integral())) return -1;
    return static_cast<int>(drum.has_integral()) + static_cast<int>(sump.has_integral());
}

// The measurement is the last loop state. With drum and sump integrating and a lagged temperature
// loop without integral action, loop_states() is 3 and the index 2.
int ColumnControl::temperature_measurement() const {
    if (!temperature.has_lag()) return -1;
    return static_cast<int>(loop_states()) - 1;
}

namespace {

// An index of -1 reads as 0, so a loop without integral action gets a zero integral instead of a
// read outside its states.
double loop_state(const double* state, int Ns, int index) {
    return index >= 0 ? state[DrumSumpState{Ns}.loops() + static_cast<std::size_t>(index)] : 0.0;
}

}  // namespace

ColumnControl::Errors ColumnControl::errors(const double* state, int Ns, double T_stage) const {
    const DrumSumpState s{Ns};
    const TemperatureLoop& tl = temperature;
    const double T_measured = measured_temperature(state, Ns, T_stage);
    // With a set point of 80 and 78 measured, the error is +2 for the duty and -2 for the reflux.
    const double dT =
        tl.handle == TemperatureHandle::Duty ? tl.loop.set_point - T_measured : T_measured - tl.loop.set_point;
    return {state[s.MD()] - drum.set_point, state[s.MB()] - sump.set_point, tl.on ? dT : 0.0};
}

double ColumnControl::measured_temperature(const double* state, int Ns, double T_stage) const {
    return temperature.has_lag() ? loop_state(state, Ns, temperature_measurement()) : T_stage;
}

OperatingInputs ColumnControl::inputs(const double* state, int Ns, double T_stage) const {
    const Errors e = errors(state, Ns, T_stage);
    const double drum_u = drum.output(e.drum, loop_state(state, Ns, drum_integral()));
    const double sump_u = sump.output(e.sump, loop_state(state, Ns, sump_integral()));
    const bool on_reflux = temperature.on && temperature.handle == TemperatureHandle::Reflux;
    const bool on_duty = temperature.on && temperature.handle == TemperatureHandle::Duty;
    const double temperature_u =
        temperature.on ? temperature.loop.output(e.temperature, loop_state(state, Ns, temperature_integral())) : 0.0;

    OperatingInputs u = set;
    switch (top) {
        case TopConfiguration::RefluxRatio:
            u.R = on_reflux ? temperature_u : set.R;
            u.D = drum_u;
            // Needs R and D settled first: R = 3 and D = 0.02 give Lo = 0.06, so the reflux moves
            // with the distillate.
            u.Lo = u.R * u.D;
            break;
        case TopConfiguration::RefluxFlow:
            u.Lo = on_reflux ? temperature_u : set.Lo;
            u.D = drum_u;
            // Here the ratio is a result of the two flows, and is 0 without distillate, where the
            // division has no value.
            u.R = u.D > 0.0 ? u.Lo / u.D : 0.0;
            break;
        case TopConfiguration::DistillateFlow:
            u.Lo = drum_u;
            u.D = set.D;
            u.R = u.D > 0.0 ? u.Lo / u.D : 0.0;
            break;
    }
    switch (bottom) {
        case BottomConfiguration::ReboilerPower:
            u.Qreb = on_duty ? temperature_u : set.Qreb;
            u.B = sump_u;
            break;
        case BottomConfiguration::BottomsFlow:
            u.Qreb = sump_u;
            u.B = set.B;
            break;
    }
    return u;
}

void ColumnControl::loop_rates(const double* state, int Ns, double T_stage, double* d) const {
    const double Tm = measured_temperature(state, Ns, T_stage);
    const Errors e = errors(state, Ns, T_stage);
    // d starts at the first loop state, so k indexes it directly, while loop_state() adds the
    // offset into the full state.
    if (const int k = drum_integral(); k >= 0) d[k] = drum.integral_rate(e.drum, loop_state(state, Ns, k));
    if (const int k = sump_integral(); k >= 0) d[k] = sump.integral_rate(e.sump, loop_state(state, Ns, k));
    if (const int k = temperature_integral(); k >= 0)
        d[k] = temperature.loop.integral_rate(e.temperature, loop_state(state, Ns, k));
    // A first-order lag: 80 at the stage, 78 measured and a lag of 20 s give 0.1 degC/s. has_lag()
    // guarantees a divisor above zero.
    if (const int k = temperature_measurement(); k >= 0) d[k] = (T_stage - Tm) / temperature.lag;
}

std::vector<double> ColumnControl::initial_loop_states(double T_stage) const {
    std::vector<double> v(loop_states(), 0.0);
    // Starting at the stage's temperature makes the lag's first rate zero, so the loop sees no
    // false error.
    if (const int k = temperature_measurement(); k >= 0) v[static_cast<std::size_t>(k)] = T_stage;
    return v;
}

}  // namespace corvane
