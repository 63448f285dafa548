#include "model/bounded_least_squares.h"

#include <ceres/ceres.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace corvane {

namespace {

// Residual functor of one block for Ceres. A non-finite residual marks the
// evaluation as failed, so the minimizer rejects the point instead of
// using it.
struct BlockFunctor {
    BoundedLeastSquares::BlockResiduals residuals;
    void* ctx;
    int block;
    int size;

    bool operator()(double const* const* parameters, double* r) const {
        residuals(ctx, block, parameters, r);
        for (int i = 0; i < size; ++i) {
            if (!std::isfinite(r[i])) return false;
        }
        return true;
    }
};

}  // namespace

struct BoundedLeastSquares::Impl {
    int n = 0;
    std::vector<double> params;
    std::vector<double*> block_start;
    ceres::Problem problem;
    ceres::Solver::Options options;

    Impl(const Structure& s, const std::vector<double>& lower, const std::vector<double>& upper,
         BlockResiduals residuals, void* ctx) {
        for (int size : s.parameter_block_sizes) n += size;
        params.assign(static_cast<std::size_t>(n), 0.0);
        int offset = 0;
        for (int size : s.parameter_block_sizes) {
            double* block = params.data() + offset;
            block_start.push_back(block);
            problem.AddParameterBlock(block, size);
            for (int i = 0; i < size; ++i) {
                problem.SetParameterLowerBound(block, i, lower[static_cast<std::size_t>(offset + i)]);
                problem.SetParameterUpperBound(block, i, upper[static_cast<std::size_t>(offset + i)]);
            }
            offset += size;
        }
        for (std::size_t b = 0; b < s.residual_blocks.size(); ++b) {
            const ResidualBlock& rb = s.residual_blocks[b];
            // Forward differences: at a lower bound of zero the probe stays
            // on the feasible side, where flows and compositions are defined.
            auto* cost = new ceres::DynamicNumericDiffCostFunction<BlockFunctor, ceres::FORWARD>(
                new BlockFunctor{residuals, ctx, static_cast<int>(b), rb.size});
            std::vector<double*> blocks;
            for (int p : rb.parameter_blocks) {
                cost->AddParameterBlock(s.parameter_block_sizes[static_cast<std::size_t>(p)]);
                blocks.push_back(block_start[static_cast<std::size_t>(p)]);
            }
            cost->SetNumResiduals(rb.size);
            problem.AddResidualBlock(cost, nullptr, blocks);
        }
        options.minimizer_type = ceres::TRUST_REGION;
        options.trust_region_strategy_type = ceres::LEVENBERG_MARQUARDT;
        options.linear_solver_type = ceres::SPARSE_NORMAL_CHOLESKY;
        options.max_num_iterations = 100;
        options.function_tolerance = 1e-8;
        options.gradient_tolerance = 1e-8;
        options.parameter_tolerance = 1e-8;
        options.num_threads = 1;
        options.logging_type = ceres::SILENT;
        options.minimizer_progress_to_stdout = false;
    }
};

BoundedLeastSquares::BoundedLeastSquares(const Structure& structure, std::vector<double> lower,
                                         std::vector<double> upper, BlockResiduals residuals, void* ctx)
    : impl_(std::make_unique<Impl>(structure, lower, upper, residuals, ctx)) {}

BoundedLeastSquares::~BoundedLeastSquares() = default;

bool BoundedLeastSquares::solve(double* x) noexcept {
    try {
        std::copy(x, x + impl_->n, impl_->params.begin());
        ceres::Solver::Summary summary;
        ceres::Solve(impl_->options, &impl_->problem, &summary);
        if (!summary.IsSolutionUsable()) return false;
        for (double v : impl_->params) {
            if (!std::isfinite(v)) return false;
        }
        std::copy(impl_->params.begin(), impl_->params.end(), x);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace corvane
