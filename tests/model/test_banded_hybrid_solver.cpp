// The banded hybrid solver against MINPACK's hybrd itself (cminpack), on the
// flow system in band order: the same band must give the same iterates, so
// the same evaluation count, the same outcome and the same solution to
// rounding, from easy warm starts, from start-up guesses, and from guesses
// where the method struggles (new Jacobians, no convergence).

#include <gtest/gtest.h>

#include <cminpack.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/banded_hybrid_solver.h"
#include "model/flow_band.h"
#include "model/flow_system.h"
#include "model/startup_guess.h"
#include "../support/column_residuals.h"
#include "model_fixture.h"

namespace corvane {
namespace {

// The flow system of one instant with unknowns and residuals in band order.
struct BandedFlowSystem {
    FlowSystem& S;
    FlowBand band;
    std::vector<double> A, r;
    int evaluations = 0;

    explicit BandedFlowSystem(FlowSystem& s) : S(s), band(flow_band(s.Ns())), A(s.size()), r(s.size()) {}

    void operator()(const double* x, double* f) {
        ++evaluations;
        for (int k = 0; k < S.size(); ++k) A[band.unknown[k]] = x[k];
        testing::column_residuals(S, A.data(), r.data());
        for (int k = 0; k < S.size(); ++k) f[k] = r[band.residual[k]];
    }
    std::vector<double> to_band(const std::vector<double>& natural) const {
        std::vector<double> x(natural.size());
        for (std::size_t k = 0; k < x.size(); ++k) x[k] = natural[band.unknown[k]];
        return x;
    }
};

struct Outcome {
    int info, nfev;
    std::vector<double> x;
    bool converged = false;  // the banded solver's summary says Converged
};

Outcome with_minpack(BandedFlowSystem& f, std::vector<double> x) {
    const int n = static_cast<int>(x.size());
    std::vector<double> fvec(n), diag(n), fjac(n * n), r(n * (n + 1) / 2), qtf(n), w1(n), w2(n), w3(n), w4(n);
    int nfev = 0;
    const auto callback = [](void* p, int, const double* xx, double* ff, int) {
        (*static_cast<BandedFlowSystem*>(p))(xx, ff);
        return 0;
    };
    const int info =
        __cminpack_func__(hybrd)(callback, &f, n, x.data(), fvec.data(), 1e-4, 200 * (n + 1), f.band.lower,
                                 f.band.upper, 0.0, diag.data(), 1, 100.0, 0, &nfev, fjac.data(), n, r.data(),
                                 static_cast<int>(r.size()), qtf.data(), w1.data(), w2.data(), w3.data(), w4.data());
    return {info, nfev, x};
}

Outcome with_banded_solver(BandedFlowSystem& f, std::vector<double> x, const JacobianPattern* pattern = nullptr,
                           bool implicit_q = true) {
    const int n = static_cast<int>(x.size());
    std::vector<double> fvec(n);
    BandedHybridSolver solver(n);
    BandedHybridSolver::Options o;
    o.xtol = 1e-4;
    o.maxfev = 200 * (n + 1);
    o.ml = f.band.lower;
    o.mu = f.band.upper;
    o.pattern = pattern;
    o.implicit_q = implicit_q;
    const BandedHybridSolver::Summary s = solver.solve(f, x.data(), fvec.data(), o);
    return {s.info, s.nfev, x, s.termination == SolverTermination::Converged};
}

// An instant and its first guess (natural order).
struct Instant {
    std::string name;
    ColumnParameters column;
    double hcl_scale;    // clear liquid of the built-in profile, scaled; 0: the start-up state
    double guess_shift;  // added to every flow of the built-in solution
};

std::vector<double> load(FlowSystem& S, const Instant& c) {
    if (c.hcl_scale > 0.0) {
        std::vector<double> A = testing::load_builtin_instant(S, c.hcl_scale);
        for (int k = 0; k < 2 * S.Ns(); ++k) A[k] += c.guess_shift;
        return A;
    }
    const ColumnParameters& p = S.parameters();
    const std::vector<double> Var = testing::startup_state(p);
    S.load_state(Var.data(), testing::startup_pressures(p.Ns));
    std::vector<double> A(S.size());
    startup_first_guess(S, A);
    return A;
}

TEST(BandedHybridSolver, ReproducesMinpackHybrdWithTheSameBand) {
    const Instant cases[] = {
        {"warm start at the built-in profile", testing::lab_column(), 1.0, 0.0},
        {"built-in profile, flows off by 0.2 mol/s", testing::lab_column(), 1.0, 0.2},
        {"no froth at the weirs (no root with positive flows)", testing::lab_column(), 0.3, 0.0},
        {"methanol-isopropanol from the ethanol-water profile",
         testing::lab_column(methanol_isopropanol_system, 7, 3, 45.0, 0.44, 25.0, 1.5, 23.0), 1.0, 0.0},
        {"start-up guess, 7 stages", testing::lab_column(), 0.0, 0.0},
        {"start-up guess, 3 stages (band as wide as the system)", testing::lab_column(ethanol_water_system, 3, 2), 0.0,
         0.0},
        {"start-up guess, 20 stages", testing::lab_column(ethanol_water_system, 20, 10), 0.0, 0.0},
    };
    for (const Instant& c : cases) {
        SCOPED_TRACE(c.name);
        FlowSystem S(c.column);
        BandedFlowSystem f(S);
        const std::vector<double> x0 = f.to_band(load(S, c));
        const Outcome want = with_minpack(f, x0);
        const Outcome got = with_banded_solver(f, x0);
        EXPECT_EQ(got.info, want.info);
        EXPECT_EQ(got.converged, want.info == 1);
        EXPECT_EQ(got.nfev, want.nfev);
        ASSERT_EQ(got.x.size(), want.x.size());
        for (std::size_t i = 0; i < got.x.size(); ++i)
            EXPECT_NEAR(got.x[i], want.x[i], 1e-10 * std::max(1.0, std::abs(want.x[i]))) << "unknown " << i;

        // With Q formed explicitly, as hybrd forms it, the iterates are
        // hybrd's to the last bit.
        const Outcome explicit_q = with_banded_solver(f, x0, nullptr, false);
        EXPECT_EQ(explicit_q.info, want.info);
        EXPECT_EQ(explicit_q.nfev, want.nfev);
        EXPECT_EQ(explicit_q.x, want.x);

        // The exact pattern's column groups give the band's Jacobian to the
        // last bit with fewer residual evaluations, so the same iterates.
        const int before = f.evaluations;
        const Outcome grouped = with_banded_solver(f, x0, &f.band.pattern);
        const int grouped_evaluations = f.evaluations - before;
        EXPECT_EQ(grouped.x, got.x);
        EXPECT_EQ(grouped.nfev, got.nfev);
        if (f.band.lower + f.band.upper + 1 < S.size()) {
            EXPECT_LT(grouped_evaluations, got.nfev);
        }
    }
}

TEST(MinpackNorm, GuardsAgainstUnderflowAndOverflow) {
    const struct {
        std::vector<double> x;
        double norm;
    } cases[] = {
        {{3.0, 4.0}, 5.0},       {{0.0, 0.0}, 0.0},           {{3e-30, 4e-30}, 5e-30},  // squares would underflow
        {{3e200, 4e200}, 5e200},                                                        // squares would overflow
        {{1e-30, 1.0}, 1.0},     {{0.0, 3.0, 0.0, 4.0}, 5.0},                           // zeros among ordinary entries
        {{1e300, 1.0}, 1e300},  // one entry beyond the overflow threshold
    };
    for (const auto& c : cases)
        EXPECT_NEAR(minpack_norm(static_cast<int>(c.x.size()), c.x.data()), c.norm, 1e-14 * c.norm);
    const double with_nan[] = {1.0, std::nan(""), 2.0};
    EXPECT_TRUE(std::isnan(minpack_norm(3, with_nan)));
}

// Where every nonzero entry is ordinary the norm is the square root of the
// sum of squares in order, to the last bit; a band of such a vector gives
// the same as the same entries alone.
TEST(MinpackNorm, IsThePlainSumOfSquaresForOrdinaryEntries) {
    const std::vector<double> x = {0.1, -2.5e-3, 0.0, 7.25, 1e-12, -3.3e5, 0.0};
    double sum = 0.0;
    for (double v : x) sum += v * v;
    EXPECT_EQ(minpack_norm(static_cast<int>(x.size()), x.data()), std::sqrt(sum));
    const std::vector<double> padded = {0.0, 0.0, 0.1, -2.5e-3, 0.0, 7.25, 1e-12, -3.3e5, 0.0, 0.0};
    EXPECT_EQ(minpack_norm(static_cast<int>(padded.size()), padded.data(), 2, 9),
              minpack_norm(static_cast<int>(x.size()), x.data()));
}

// Zeros add nothing to any of the norm's sums: the norm over a vector's
// nonzero entries alone is the whole vector's, to the last bit, for
// ordinary, tiny (below the underflow guard) and huge entries alike.
TEST(MinpackNorm, OverTheNonzeroRowsIsTheWholeVectorsNorm) {
    const std::vector<double> cases[] = {
        {0.0, 0.1, 0.0, -2.5e-3, 7.25, 0.0, -3.3e5},
        {1e-25, 0.0, -3e-21, 0.0, 2e-22},
        {0.0, 1e-25, 3.0, 0.0, -4.0, 2e-30},
        {2e18, 0.0, -1e19, 5.0, 0.0, 0.0, 1e-21},
    };
    for (const std::vector<double>& x : cases) {
        std::vector<int> rows;
        for (int i = 0; i < static_cast<int>(x.size()); ++i)
            if (x[static_cast<std::size_t>(i)] != 0.0) rows.push_back(i);
        const int n = static_cast<int>(x.size());
        EXPECT_EQ(minpack_norm(n, x.data(), rows), minpack_norm(n, x.data())) << "first entry " << x[0];
    }
}

}  // namespace
}  // namespace corvane
