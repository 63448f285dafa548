#pragma once
// The operating inputs of the column with a reflux drum and a reboiler sump:
// which flows the user sets at the top and at the bottom, the level loops
// that hold the drum and the sump by the others, and an optional loop on
// one stage's temperature. At an instant they give the reflux, distillate
// and bottoms flows and the duty the state equations ask for, and the
// rates of the loops' own states.

#include <cstddef>
#include <span>
#include <vector>

#include "model/drum_sump_layout.h"
#include "model/feedback_loop.h"

namespace corvane {

// At the top the user sets the reflux ratio (Lo = R D), the reflux flow or
// the distillate flow; the drum level loop moves the distillate (or, with
// the distillate set, the reflux).
enum class TopConfiguration { RefluxRatio, RefluxFlow, DistillateFlow };
// At the bottom the user sets the reboiler power or the bottoms flow; the
// sump level loop moves the bottoms flow (or, with it set, the duty).
enum class BottomConfiguration { ReboilerPower, BottomsFlow };

// What the temperature loop moves: the boil-up (the duty) or the reflux
// (the reflux ratio or the reflux flow, as the top is set).
enum class TemperatureHandle { Duty, Reflux };

// The operating inputs at an instant.
struct OperatingInputs {
    double R = 0.0;     // reflux ratio (Lo / D)
    double Lo = 0.0;    // reflux, mol/s
    double D = 0.0;     // distillate, mol/s
    double B = 0.0;     // bottoms, mol/s
    double Qreb = 0.0;  // duty, kW
};

struct TemperatureLoop {
    bool on = false;
    int stage = 1;  // 1-based stage whose temperature is held (Ns: the reboiler)
    TemperatureHandle handle = TemperatureHandle::Duty;
    double lag = 0.0;  // measurement lag tau_m, s; 0: none
    FeedbackLoop loop;
    bool has_lag() const { return on && lag > 0.0; }
};

struct ColumnControl {
    TopConfiguration top = TopConfiguration::RefluxRatio;
    BottomConfiguration bottom = BottomConfiguration::ReboilerPower;
    OperatingInputs set;  // the values the user sets; those a loop moves are its bias
    FeedbackLoop drum;    // error M_D - set point
    FeedbackLoop sump;    // error M_B - set point
    TemperatureLoop temperature;

    // Number of loop states and where each lives after the column's own
    // states (DrumSumpState::loops()): the drum's, the sump's and the
    // temperature loop's integrals (where they have integral action), then
    // the temperature loop's lagged measurement.
    std::size_t loop_states() const;
    int drum_integral() const;  // index among the loop states, or -1
    int sump_integral() const;
    int temperature_integral() const;
    int temperature_measurement() const;

    // The loops' errors at the state: a higher level opens the outflow (or,
    // on the duty, boils more off); a colder stage asks for more boil-up, a
    // hotter one for more reflux. The temperature's is 0 with the loop off.
    struct Errors {
        double drum, sump, temperature;
    };
    Errors errors(const double* state, int Ns, double T_stage) const;

    // The temperature the loop sees: the lagged measurement (a state) or
    // the stage's temperature itself.
    double measured_temperature(const double* state, int Ns, double T_stage) const;

    // The inputs at the state (DrumSumpState layout of Ns stages), with the
    // temperature loop's stage at T_stage (degC).
    OperatingInputs inputs(const double* state, int Ns, double T_stage) const;

    // The rates of the loop states into d (loop_states() values).
    void loop_rates(const double* state, int Ns, double T_stage, double* d) const;

    // The loop states a run starts with: integrals 0, the measurement at
    // the stage's temperature.
    std::vector<double> initial_loop_states(double T_stage) const;
};

}  // namespace corvane
