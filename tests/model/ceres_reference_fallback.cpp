/*
 * Solves the flow equations of a prepared column instant as a bounded nonlinear least-squares
 * problem in Ceres. The start vector is permuted into band order and cut into parameter blocks: D,
 * one block of three per stage, then xB. Each residual block is tied only to the parameter blocks
 * it reads, which keeps the Jacobian sparse. Ceres changes the band-ordered vector in place
 * through raw pointers, and a usable result is permuted back into the order of the start vector.
 */
#include "ceres_reference_fallback.h"

#include <ceres/ceres.h>

#include <cmath>
#include <memory>

#include "../support/column_residuals.h"
#include "model/flow_band.h"

namespace corvane::testing {

namespace {

// One residual block of the column: 0 the condenser {D, stage 0}; 1+n tray
// n {stage n, stage n+1, then stage n-1 below the top tray, D on the top
// tray, xB on the last tray}; Ns the reboiler {stage Ns-2, stage Ns-1, xB}.
// A non-finite residual fails the evaluation, so Ceres rejects the point.
struct BlockFunctor {
    // Not owned: one object serves the functors of every block, so it must outlive the solve.
    StageResiduals* stages;
    const FlowSystem* system;
    int block;
    // Number of residuals written to r: 1 for the condenser, 3 for a tray, 4 for the reboiler.
    int size;

    bool operator()(double const* const* p, double* r) const {
        const int N = system->Ns();
        const auto stage = [](const double* v) { return FlowSystem::Stage{v[0], v[1], v[2]}; };
        if (block == 0) {
            r[0] = system->condenser_residual(stage(p[1]), p[0][0]);
        } else if (block == N) {
            stages->reboiler(stage(p[0]), stage(p[1]), p[2][0], r);
        } else {
            // p[2] is stage n-1, or D when n is 0. Exactly one of them is present, so xB on the
            // last tray is always p[3], even with N = 2, where the single tray gets {stage 0,
            // stage 1, D, xB}.
            const int n = block - 1;
            const FlowSystem::Stage above = n > 0 ? stage(p[2]) : FlowSystem::Stage{};
            const double D = n == 0 ? p[2][0] : 0.0;
            const double xB = n == N - 2 ? p[3][0] : 0.0;
            stages->tray(n, above, stage(p[0]), stage(p[1]), D, xB, r);
        }
        for (int i = 0; i < size; ++i) {
            if (!std::isfinite(r[i])) return false;
        }
        return true;
    }
};

}  // namespace

CeresOutcome ceres_fallback(FlowSystem& system, const std::vector<double>& A0) {
    const int N = system.Ns();
    const FlowBand band = flow_band(N);
    const std::size_t n = A0.size();
    // Parameters in band order: D, (L, V, y) of each stage, xB.
    std::vector<double> x(n);
    for (std::size_t k = 0; k < n; ++k) x[k] = A0[static_cast<std::size_t>(band.unknown[k])];

    StageResiduals stages(system);
    ceres::Problem problem;
    std::vector<double*> blocks;
    std::size_t offset = 0;
    for (int b = 0; b < N + 2; ++b) {
        const int size = (b == 0 || b == N + 1) ? 1 : 3;
        // Ceres keeps these pointers, so x must not be resized after this. With N = 7, D is at 0,
        // stage s starts at 1 + 3s and xB is at 22.
        double* start = x.data() + offset;
        blocks.push_back(start);
        problem.AddParameterBlock(start, size);
        for (int i = 0; i < size; ++i) {
            const bool composition = size == 3 ? i == 2 : b == N + 1;  // y of a stage, xB
            problem.SetParameterLowerBound(start, i, 0.0);
            problem.SetParameterUpperBound(start, i, composition ? 1.0 : 20.0);
        }
        offset += static_cast<std::size_t>(size);
    }
    const int D = 0, xB = N + 1;
    const auto stage = [](int s) { return 1 + s; };
    const auto add_block = [&](int block, int size, std::vector<int> parameter_blocks) {
        // The problem owns the cost function, which in turn owns its functor.
        auto* cost = new ceres::DynamicNumericDiffCostFunction<BlockFunctor, ceres::FORWARD>(
            new BlockFunctor{&stages, &system, block, size});
        std::vector<double*> params;
        for (int p : parameter_blocks) {
            cost->AddParameterBlock((p == D || p == xB) ? 1 : 3);
            params.push_back(blocks[static_cast<std::size_t>(p)]);
        }
        cost->SetNumResiduals(size);
        problem.AddResidualBlock(cost, nullptr, params);
    };
    add_block(0, 1, {D, stage(0)});
    for (int t = 0; t < N - 1; ++t) {
        // The push order must match the indices BlockFunctor reads from p.
        std::vector<int> p{stage(t), stage(t + 1)};
        if (t > 0) p.push_back(stage(t - 1));
        if (t == 0) p.push_back(D);
        if (t == N - 2) p.push_back(xB);
        add_block(1 + t, 3, p);
    }
    // The residuals total 1 + 3(N - 1) + 4 = 3N + 2, as many as the unknowns.
    add_block(N, 4, {stage(N - 2), stage(N - 1), xB});

    ceres::Solver::Options options;
    options.minimizer_type = ceres::TRUST_REGION;
    options.trust_region_strategy_type = ceres::LEVENBERG_MARQUARDT;
    options.linear_solver_type = ceres::SPARSE_NORMAL_CHOLESKY;
    options.max_num_iterations = 100;
    options.function_tolerance = 1e-8;
    options.gradient_tolerance = 1e-8;
    options.parameter_tolerance = 1e-8;
    options.num_threads = 1;
    options.logging_type = ceres::SILENT;
    ceres::Solver::Summary summary;
    ceres::Solve(options, &problem, &summary);

    CeresOutcome out;
    out.usable = summary.IsSolutionUsable();
    out.converged = summary.termination_type == ceres::CONVERGENCE;
    // Ceres records the starting evaluation as the first entry, so it is not counted.
    out.iterations = static_cast<int>(summary.iterations.size()) - 1;
    out.final_cost = summary.final_cost;
    out.message = summary.message;
    out.solution = A0;
    if (out.usable) {
        // Inverse of the permutation that filled x.
        for (std::size_t k = 0; k < n; ++k) out.solution[static_cast<std::size_t>(band.unknown[k])] = x[k];
    }
    return out;
}

}  // namespace corvane::testing
