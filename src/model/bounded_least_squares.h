#pragma once
// Bounded nonlinear least squares for a square residual system with a
// banded Jacobian: minimizes |r(x)|^2 with lower <= x <= upper by
// Levenberg-Marquardt steps in a trust region.
//
// The method, its constants and its tests are those of the trust-region
// Levenberg-Marquardt minimizer this project used before (Ceres' defaults):
//  - forward-difference Jacobian, step max(sqrt(eps), 1e-6 |x_j|), the
//    columns of a group of the exact pattern perturbed together;
//  - columns scaled by 1/(1 + |J_j|) at the first point, for good;
//  - the damping diag(J^T J) clamped to [1e-6, 1e32] over the radius,
//    kept after a rejected step; first radius 1e4, at most 1e16;
//  - after a success the radius is divided by max(1/3, 1-(2 rho-1)^3) (at
//    most tripled, shrunk for a poor rho), after a failure by a factor that
//    starts at 2 and doubles;
//  - steps projected onto the bounds, and shortened by a backtracking
//    (Armijo) line search along the projected path with cubic
//    interpolation; a step is taken when the cost falls by more than 1e-3
//    of what the linear model promised;
//  - stops on the projected gradient (1e-8), the step (1e-8 relative), the
//    cost change (1e-8 relative) or after 100 iterations.
// J^T J + D is banded with half-bandwidth lower+upper, so each step is a
// banded Cholesky factorisation: the work grows linearly with n. Every
// array is sized at construction; a solve allocates nothing.

#include <optional>
#include <string_view>
#include <vector>

#include "model/banded_hybrid_solver.h"
#include "model/function_ref.h"
#include "model/interpolating_polynomial.h"
#include "model/solver_summary.h"

namespace corvane {

class BoundedLeastSquares {
public:
    // f(x, r) writes the n residuals at x.
    using Residuals = FunctionRef<void(const double* x, double* r)>;

    // The termination: Converged (the projected gradient, the step or the
    // cost change fell below its tolerance, or the trust region below its
    // smallest radius, as Ceres counts it; the message says which),
    // TooManyIterations (usable, not converged) or Failed (start not
    // evaluable, Jacobian failed, or no valid step).
    struct Summary : SolverSummary {
        double final_cost = 0.0;  // |r|^2 / 2 at the returned point
    };

    // The Jacobian's exact nonzero pattern with its column groups (which
    // also give its band), the bounds of each unknown, and the residuals,
    // which must outlive the solver.
    BoundedLeastSquares(JacobianPattern pattern, std::vector<double> lower, std::vector<double> upper,
                        Residuals residuals);

    // The Jacobian from the caller from now on instead of forward
    // differences (where the caller's is finite), in the pattern's entry
    // order; it must outlive the solver.
    void use_jacobian(JacobianEntries jacobian) { jacobian_.emplace(jacobian); }

    // Name of the routine, as the console lines show it.
    static constexpr std::string_view kRoutineName = "BoundedLeastSquares::solve";

    // Minimizes from x (clamped into the bounds first). Returns true and
    // writes the best point into x when the minimizer ended usable (any end
    // but Failed); otherwise x is left unchanged. Never throws.
    bool solve(double* x) noexcept;
    const Summary& summary() const { return summary_; }

private:
    // One point: its residuals and cost, and - once asked for - its
    // Jacobian (band storage) and gradient J^T r.
    struct Point {
        std::vector<double> x, r, jac, gradient;
        double cost = 0.0;
        bool residuals_ok = false;
        enum class Jacobian { Unknown, Ok, Failed } jacobian = Jacobian::Unknown;
    };
    // What an iteration did.
    enum class Step { Accepted, Rejected, Invalid, Stop };
    // Which test ended the minimizer.
    enum class Termination {
        GradientTolerance,   // projected gradient below tolerance
        ParameterTolerance,  // the step became negligible
        FunctionTolerance,   // the cost change became negligible
        RadiusTooSmall,      // trust region collapsed
        IterationLimit,      // usable, not converged
        Failed,              // start not evaluable, Jacobian failed, or no valid step
    };
    // Sets the summary's termination and message for `end`.
    void describe(Termination end);

    // Clamps x into the bounds and evaluates there; fixes the column scaling.
    bool start(const double* x);
    // Whether the minimizer stops before iteration `iteration` + 1; sets `end`.
    bool finished(int iteration, bool last_step_accepted, Termination& end) const;
    // One iteration: a step, its line search, the tests on it, its
    // acceptance or rejection. Sets `end` when it returns Stop.
    Step iterate(Termination& end);
    // Moves to trial_ (Jacobian evaluated, scaled) and sets the radius by
    // the step quality rho; false when the Jacobian there fails.
    bool accept(double rho);
    void reject();

    // Entry (i, j) of a Jacobian in band storage (j-upper <= i <= j+lower).
    std::size_t band_index(int i, int j) const { return static_cast<std::size_t>(j * width_ + i - j + upper_); }
    // Entry (i, k) of the lower band of J^T J + D^2 (k <= i <= k+half), by columns.
    std::size_t normal_index(int i, int k) const { return static_cast<std::size_t>(k * (half_ + 1) + i - k); }
    // out = the projection of x + factor*delta onto the bounds.
    void project(const double* x, double factor, const double* delta, double* out) const;
    bool evaluate_residuals(Point& p);
    bool evaluate_jacobian(Point& p);
    bool forward_difference_jacobian(Point& p);
    bool caller_jacobian(Point& p);
    void scale_columns(Point& p) const;
    double projected_gradient_max_norm(const Point& p) const;
    // The Levenberg-Marquardt step at the current point for the radius into
    // step_ (scaled unknowns); false when it is not a valid step (the
    // factorisation failed or the model promises no decrease).
    bool compute_step();
    bool factor_and_solve();
    // Backtracking along the projected step delta_ from the current point;
    // true with trial_ at the accepted point, false when no point was
    // accepted (delta_ is then taken whole).
    bool line_search();
    void evaluate_sample(double alpha, LineSample& sample);

    JacobianPattern pattern_;
    int n_;
    int lower_ = 0, upper_ = 0;  // band of J
    int width_, half_;           // its stored entries per column; half-bandwidth of J^T J
    std::vector<double> lo_, hi_;
    Residuals f_;
    std::optional<JacobianEntries> jacobian_;
    std::vector<double> entries_;  // the caller's Jacobian, in the pattern's entry order

    Point current_, trial_;
    std::vector<int> row_start_, row_columns_;  // the columns of each row of J, ascending
    std::vector<double> probe_x_, probe_r_, scale_, diagonal_, normal_, step_, model_, delta_;
    double line_cost_ = 0.0, line_slope_ = 0.0;  // cost and slope along delta_ at the current point
    double model_cost_change_ = 0.0;
    // The trust region: its radius and the factor of its next shrinking; the
    // damping's diagonal is kept until a step is accepted.
    double radius_ = 0.0, decrease_factor_ = 0.0;
    bool reuse_diagonal_ = false;
    double x_norm_ = 0.0, gradient_norm_ = 0.0;  // at the current point
    Summary summary_;
};

}  // namespace corvane
