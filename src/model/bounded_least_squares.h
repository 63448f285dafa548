#pragma once
// Bounded nonlinear least squares for square residual systems with a
// sparse structure: minimizes |r(x)|^2 with lower <= x <= upper. The
// unknowns come in parameter blocks (consecutive ranges of x), the
// residuals in blocks that each depend on a few parameter blocks; the
// Jacobian is formed block by block by forward differences and the
// trust-region steps use a sparse factorisation, so the cost grows with the
// number of blocks, not with its square or cube. The problem is set up once;
// each solve reuses it.

#include <memory>
#include <string_view>
#include <vector>

namespace corvane {

class BoundedLeastSquares {
public:
    struct ResidualBlock {
        int size = 0;                       // residuals in the block
        std::vector<int> parameter_blocks;  // indices of the parameter blocks it depends on
    };
    struct Structure {
        std::vector<int> parameter_block_sizes;  // in the order they occupy x
        std::vector<ResidualBlock> residual_blocks;
    };
    // r(ctx, block, parameters, out) writes the residuals of residual block
    // `block`; parameters[k] points at the values of its k-th parameter block.
    using BlockResiduals = void (*)(void* ctx, int block, double const* const* parameters, double* r);

    BoundedLeastSquares(const Structure& structure, std::vector<double> lower, std::vector<double> upper,
                        BlockResiduals residuals, void* ctx);
    ~BoundedLeastSquares();
    BoundedLeastSquares(const BoundedLeastSquares&) = delete;
    BoundedLeastSquares& operator=(const BoundedLeastSquares&) = delete;

    // Name of the routine, as the console lines show it.
    static constexpr std::string_view kRoutineName = "ceres::Solve";

    // Minimizes from x, which must lie within the bounds and give finite
    // residuals. Returns true and writes the minimizer's point into x when
    // the minimizer produced a usable point; otherwise x is left unchanged.
    // Never throws.
    bool solve(double* x) noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace corvane
