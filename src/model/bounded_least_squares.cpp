#include "model/bounded_least_squares.h"

#include <ceres/ceres.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace corvane {

namespace {

// Residual functor for Ceres. A non-finite residual marks the evaluation as
// failed, so the minimizer rejects the point instead of using it.
struct ResidualFunctor {
    BoundedLeastSquares::Residuals residuals;
    void* ctx;
    int n;

    bool operator()(double const* const* parameters, double* r) const {
        residuals(ctx, parameters[0], r);
        for (int i = 0; i < n; ++i) {
            if (!std::isfinite(r[i])) return false;
        }
        return true;
    }
};

}  // namespace

struct BoundedLeastSquares::Impl {
    int n;
    std::vector<double> params;
    ceres::Problem problem;
    ceres::Solver::Options options;

    Impl(int n_, const std::vector<double>& lower, const std::vector<double>& upper, Residuals residuals,
         void* ctx)
        : n(n_), params(static_cast<std::size_t>(n_), 0.0) {
        // Forward differences: at a lower bound of zero the probe stays on
        // the feasible side, where flows and compositions are defined.
        auto* cost = new ceres::DynamicNumericDiffCostFunction<ResidualFunctor, ceres::FORWARD>(
            new ResidualFunctor{residuals, ctx, n});
        cost->AddParameterBlock(n);
        cost->SetNumResiduals(n);
        problem.AddResidualBlock(cost, nullptr, params.data());
        for (int i = 0; i < n; ++i) {
            problem.SetParameterLowerBound(params.data(), i, lower[static_cast<std::size_t>(i)]);
            problem.SetParameterUpperBound(params.data(), i, upper[static_cast<std::size_t>(i)]);
        }
        options.minimizer_type = ceres::TRUST_REGION;
        options.trust_region_strategy_type = ceres::LEVENBERG_MARQUARDT;
        options.linear_solver_type = ceres::DENSE_QR;
        options.max_num_iterations = 100;
        options.function_tolerance = 1e-8;
        options.gradient_tolerance = 1e-8;
        options.parameter_tolerance = 1e-8;
        options.num_threads = 1;
        options.logging_type = ceres::SILENT;
        options.minimizer_progress_to_stdout = false;
    }
};

BoundedLeastSquares::BoundedLeastSquares(int n, std::vector<double> lower, std::vector<double> upper,
                                         Residuals residuals, void* ctx)
    : impl_(std::make_unique<Impl>(n, lower, upper, residuals, ctx)) {}

BoundedLeastSquares::~BoundedLeastSquares() = default;

bool BoundedLeastSquares::solve(double* A) noexcept {
    try {
        std::copy(A, A + impl_->n, impl_->params.begin());
        ceres::Solver::Summary summary;
        ceres::Solve(impl_->options, &impl_->problem, &summary);
        if (!summary.IsSolutionUsable()) return false;
        for (double v : impl_->params) {
            if (!std::isfinite(v)) return false;
        }
        std::copy(impl_->params.begin(), impl_->params.end(), A);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace corvane
