#pragma once
// What one solve of the column at an instant hands to the next solve of the
// same kind: the pressure profile to load the next state at and the last
// flow solution, the first guess of the next flow solve. The state
// equations and the profile evaluation each keep their own, so evaluating
// the outputs never moves the integration's first guesses or pressures.

#include <vector>

#include "model/flow_system.h"

namespace corvane {

struct WarmStart {
    std::vector<double> P;        // pressures of stages 1..Ns, mmHg
    std::vector<double> L, V, y;  // last flow solution, Ns values each (L_Ns the bottoms flow)
    double xB = 0.0;
    double D = 0.0;

    // Gives every array the size of a column with Ns stages (new entries:
    // 760 mmHg and zero flows), so that no solve reallocates.
    void fit(int Ns) {
        const auto n = static_cast<std::size_t>(Ns);
        P.resize(n, 760.0);
        L.resize(n, 0.0);
        V.resize(n, 0.0);
        y.resize(n, 0.0);
    }

    // The flow solution as a first guess (FlowSolution layout).
    void pack(double* A) const { FlowSolution{static_cast<int>(L.size())}.pack(L, V, y, xB, D, A); }

    // Remembers the flow solution A (FlowSolution layout) of Ns stages.
    void remember(int Ns, const double* A) {
        const FlowSolution fs{Ns};
        fs.unpack_flows(A, L, V, y);
        xB = A[fs.xB()];
        D = A[fs.D()];
    }
};

}  // namespace corvane
