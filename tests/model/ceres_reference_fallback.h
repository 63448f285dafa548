#pragma once
// The flow solve's fallback as it was before the project's own bounded
// least-squares solver: Ceres' trust-region Levenberg-Marquardt with its
// defaults, one residual block per tray over the stages it touches, a
// forward-difference Jacobian per block, sparse normal Cholesky, at most
// 100 iterations and tolerances of 1e-8. The tests compare the new solver
// with it on the same instants.

#include <string>
#include <vector>

#include "model/flow_system.h"

namespace corvane::testing {

struct CeresOutcome {
    bool usable = false;           // converged or stopped at the iteration limit
    bool converged = false;        // one of the three tolerances was met
    std::vector<double> solution;  // FlowSolution order; the start when not usable
    int iterations = 0;
    double final_cost = 0.0;  // |r|^2 / 2
    std::string message;
};

// Minimizes |r|^2 of the system's prepared instant from A0 (FlowSolution
// order, within the bounds): flows and D in [0, 20], compositions in [0, 1].
CeresOutcome ceres_fallback(FlowSystem& system, const std::vector<double>& A0);

}  // namespace corvane::testing
