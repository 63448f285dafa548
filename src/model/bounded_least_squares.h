#pragma once
// Bounded nonlinear least squares for square residual systems: minimizes
// |r(A)|^2 with lower <= A <= upper, forward-difference Jacobian. The
// problem is set up once; each solve reuses it.

#include <memory>
#include <string_view>
#include <vector>

namespace corvane {

class BoundedLeastSquares {
public:
    // r(ctx, A, out) writes n residuals at A.
    using Residuals = void (*)(void* ctx, const double* A, double* r);

    BoundedLeastSquares(int n, std::vector<double> lower, std::vector<double> upper, Residuals residuals,
                        void* ctx);
    ~BoundedLeastSquares();
    BoundedLeastSquares(const BoundedLeastSquares&) = delete;
    BoundedLeastSquares& operator=(const BoundedLeastSquares&) = delete;

    // Name of the routine, as the console lines show it.
    static constexpr std::string_view kRoutineName = "ceres::Solve";

    // Minimizes from A, which must lie within the bounds and give finite
    // residuals. Returns true and writes the minimizer's point into A when
    // the minimizer produced a usable point; otherwise A is left unchanged.
    // Never throws.
    bool solve(double* A) noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace corvane
