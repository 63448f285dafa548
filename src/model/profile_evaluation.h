#pragma once
// Evaluation of every profile of the column at one output time into a
// ProfileRecord. Solves the column at the instant as the state equations do
// (bubble points, flow solve, pressure profile), with its own warm start
// (SolverMemory::evaluation) and no integration monitor, so evaluating the
// outputs never disturbs the integration's memory or stop flag.

#include <vector>

#include "model/column_instant.h"
#include "model/column_parameters.h"
#include "model/console.h"
#include "model/flow_system.h"
#include "model/operation_mode.h"
#include "model/profile_record.h"
#include "model/solver_memory.h"
#include "model/steady_profile.h"

namespace corvane {

class ProfileEvaluator {
public:
    // As StateEquations; the feed composition by tray is not used. There is
    // no intervention window here: it only suspends the integration
    // monitor's holdup-jump stop, and the flow solve's fallback runs inside
    // it as outside.
    ProfileEvaluator(const ColumnParameters& p, OperationMode mode, const SteadyProfile* steady, SolverMemory& mem,
                     ConsoleSink console);

    // Fills `out` with the 10Ns-1 values of the record at output time ts for
    // the ColumnState Var. Reads mem.evaluation (the caller sets its
    // pressures before every call) and writes only mem.evaluation.
    // At ts = 0 in the Transient modes the stored steady profile is the
    // solution (no flow solve, no console line, pressures unchanged).
    void eval_values(double ts, const double* Var, std::vector<double>& out);

    const ProfileRecord& layout() const { return layout_; }

private:
    int Ns_;
    SolverMemory& mem_;
    ProfileRecord layout_;
    ColumnInstant instant_;
};

}  // namespace corvane
