#pragma once
// Evaluation of the column with a reflux drum and a reboiler sump at one
// output time: the built-in column's ProfileRecord (the reboiler's liquid is
// the sump's, the reflux, distillate and bottoms are the loops') and the
// values of the drum, the sump and the loops. Solves the instant with its
// own warm start (SolverMemory::evaluation) and no integration monitor. The
// caller keeps the warm start's pressures from one output time to the
// next, so each record is evaluated at the column's own pressure.

#include <vector>

#include "model/column_control.h"
#include "model/column_parameters.h"
#include "model/console.h"
#include "model/drum_sump_instant.h"
#include "model/profile_record.h"
#include "model/solver_memory.h"

namespace corvane {

// The drum's, the sump's and the loops' values at an output time.
struct DrumSumpValues {
    double xD = 0.0, MD = 0.0;  // reflux drum composition and holdup, -, mol
    double xB = 0.0, MB = 0.0;  // reboiler sump composition and holdup, -, mol
    OperatingInputs inputs;     // reflux ratio, reflux, distillate, bottoms, duty
    double T_stage = 0.0;       // the temperature loop's stage temperature, degC (0 with the loop off)
    double T_measured = 0.0;    // what the loop measures, degC
    // The loops' set points at the time (events change them).
    double drum_set_point = 0.0, sump_set_point = 0.0, temperature_set_point = 0.0;
};

class DrumSumpProfileEvaluator {
public:
    DrumSumpProfileEvaluator(const ColumnParameters& p, const ColumnControl& control, std::vector<double> start_guess,
                             SolverMemory& mem, ConsoleSink console);

    // Fills `record` (10Ns-1 values) and `values` at output time ts for the
    // DrumSumpState `state`. Reads and writes only mem.evaluation.
    void eval_values(double ts, const double* state, std::vector<double>& record, DrumSumpValues& values);

private:
    int Ns_;
    SolverMemory& mem_;
    ProfileRecord layout_;
    DrumSumpInstant instant_;
};

}  // namespace corvane
