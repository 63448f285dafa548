#pragma once
// The column's residuals as the tests evaluate them: all of them at a fresh
// instant, or those of one stage for a solver that treats the column part by
// part (Ceres' residual blocks).

#include <algorithm>
#include <cstddef>
#include <vector>

#include "model/flow_system.h"

namespace corvane::testing {

// Every residual at the instant just loaded into S (FlowSystem::residuals'
// order), preparing the instant first.
inline void column_residuals(FlowSystem& S, const double* A, double* r) {
    S.prepare_instant();
    S.residuals(A, r);
}

// The residuals of one stage at a prepared instant, from the unknowns of the
// stages they touch. They are read from FlowSystem::residuals at an iterate
// holding those unknowns (every other entry zero): each residual depends on
// its own stages alone, so they are the values of the whole system at any
// iterate with these unknowns, to the last bit.
class StageResiduals {
public:
    using Stage = FlowSystem::Stage;

    explicit StageResiduals(FlowSystem& S) : S_(S), A_(FlowSolution{S.Ns()}.size()), r_(A_.size()) {}

    // Energy balance, weir outflow and Murphree relation of tray n (0-based)
    // into r[0..2]; `above` is unused for n = 0 (the reflux comes in), D is
    // read for n = 0 only, xB for the last tray only.
    void tray(int n, const Stage& above, const Stage& tray, const Stage& below, double D, double xB, double* r) {
        const int N = S_.Ns();
        clear();
        if (n > 0) put(n - 1, above);
        put(n, tray);
        put(n + 1, below);
        A_[fs().D()] = D;
        A_[fs().xB()] = xB;
        S_.residuals(A_.data(), r_.data());
        r[0] = r_[static_cast<std::size_t>(n == 0 ? N - 1 : N + n - 1)];
        r[1] = r_[static_cast<std::size_t>(n)];
        r[2] = r_[static_cast<std::size_t>(2 * N - 2 + n)];
    }

    // Total, component and energy balances and equilibrium of the reboiler
    // (residuals 3Ns-2..3Ns+1) into r[0..3].
    void reboiler(const Stage& last_tray, const Stage& reboiler, double xB, double* r) {
        const int N = S_.Ns();
        clear();
        put(N - 2, last_tray);
        put(N - 1, reboiler);
        A_[fs().xB()] = xB;
        S_.residuals(A_.data(), r_.data());
        std::copy(r_.begin() + (3 * N - 2), r_.begin() + (3 * N + 2), r);
    }

private:
    FlowSolution fs() const { return FlowSolution{S_.Ns()}; }
    void clear() { std::fill(A_.begin(), A_.end(), 0.0); }
    void put(int stage, const Stage& s) {
        const auto k = static_cast<std::size_t>(stage);
        A_[fs().L() + k] = s.L;
        A_[fs().V() + k] = s.V;
        A_[fs().y() + k] = s.y;
    }

    FlowSystem& S_;
    std::vector<double> A_, r_;
};

}  // namespace corvane::testing
