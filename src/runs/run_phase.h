#pragma once
// One integration phase of a run: integrate the column from a state, cut the
// output at the first negative value, and evaluate every kept output time;
// a record that is not finite cuts the output as a negative value does.

#include <vector>

#include "model/column_parameters.h"
#include "model/console.h"
#include "model/integration_monitor.h"
#include "model/integrator.h"
#include "model/intervention_window.h"
#include "model/operation_mode.h"
#include "model/solver_memory.h"
#include "model/steady_profile.h"
#include "properties/component_data.h"
#include "runs/integration_tolerance.h"
#include "runs/result_series.h"
#include "runs/run_stop.h"

namespace corvane {

struct PhaseInputs {
    const ColumnParameters* params = nullptr;
    OperationMode mode = OperationMode::Startup;
    const SteadyProfile* steady = nullptr;  // read at t = 0 in the Transient modes
    InterventionWindow window;
    std::vector<double> y0;         // initial column state
    double t0 = 0.0;                // start time, s
    double t_end = 0.0;             // end of the time span, s
    std::vector<double> times;      // output times, s; none given: every whole second from t0 before t_end
    std::vector<double> P_eval;     // pressure profile the evaluations start from
    IntegratorOptions integration;  // the integrator's tolerances
    // Each evaluation after the first starts from the pressure profile the
    // previous one computed, as the state equations carry theirs; otherwise
    // every evaluation starts from P_eval.
    bool carry_evaluation_pressure = false;
    StallRule stall;  // how the integration monitor tells a stall
};

struct PhaseOutput {
    ResultSeries series;                      // evaluated kept output times
    std::vector<std::vector<double>> states;  // integrated state at each kept time
    bool cut_off = false;                     // negative or non-finite values were cut off
    StopReason reason = StopReason::End;
    RunStop stop;  // why the phase ended before its time, named
    long rhs_evaluations = 0;
    long continuation_runs = 0;     // flow solves that needed the continuation path
    long continuation_rescues = 0;  // ... and passed through it
};

// The stop of a phase whose first negative state value lies at output
// position `negative_at` of `states` (times `t`): a holdup below zero is
// that tray running dry, a composition below zero leaves its range.
RunStop negative_value_stop(const std::vector<double>& t, const std::vector<std::vector<double>>& states,
                            long negative_at, int Ns);

// Positions kept when the first negative value lies at output position k:
// 0..k-4; when that keeps nothing, the first output time alone. No negative
// value (k = -1): everything.
std::size_t kept_output_count(std::size_t outputs, long first_negative);

// A state value between -kRoundingNegative and 0 is rounding, not a result:
// a nearly pure tray's composition reaches about -1e-11 by rounding alone.
inline constexpr double kRoundingNegative = 1e-9;

// Sets every state value between -kRoundingNegative and 0 to 0, so that it
// cuts nothing; values further below zero stay as they are.
void clamp_rounding_negatives(std::vector<std::vector<double>>& states);

// The first output position whose state holds a negative value, or -1.
long first_negative_position(const std::vector<std::vector<double>>& states);

// Evaluates the output times in order into `series`, each from the pressure
// profile in.P_eval or, when in.carry_evaluation_pressure, the first from
// in.P_eval and every later one from the profile its predecessor computed. A record holding a value that is not finite (the flow
// solve found no finite flows) is cut off like a negative state value: the
// output times kept are those kept_output_count keeps before it, none when
// it is the first record. `outputs` is cut to the rows kept. Returns
// whether a record was cut off.
bool evaluate_output_times(const PhaseInputs& in, SolverMemory& mem, const ConsoleSink& console,
                           IntegrationResult& outputs, ResultSeries& series);

PhaseOutput run_phase(const PhaseInputs& in, SolverMemory& mem, const ConsoleSink& console,
                      const OdeProgress& progress = {});

// Appends one evaluated record (and the integrated holdups) as a row.
void append_record(ResultSeries& s, double t, const std::vector<double>& state, const std::vector<double>& record);

// Feed bubble point, q and the intersection of the rectifying line and the
// q-line for the given end compositions.
McCabeThiele mccabe_thiele(const BinarySystem& sys, double xD, double xB, double zF, double TF, double R,
                           double* TFs = nullptr);

}  // namespace corvane
