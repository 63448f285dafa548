/*
 * Minimises half the sum of squared residuals of a system with as many residuals as unknowns, each
 * unknown held between bounds, by damped Gauss-Newton steps on banded normal equations. solve()
 * evaluates the start, then loops: compute_step() proposes a step in scaled unknowns,
 * line_search() shortens it along the path clamped to the bounds, and iterate() compares the cost
 * it reached with the linear model's promise. accept() swaps trial_ into current_ and usually
 * widens the radius, while reject() keeps current_ and raises the damping. In current_ the
 * Jacobian is column-scaled but the gradient is not, so the gradient must be formed before
 * scale_columns() runs.
 */
#include "model/bounded_least_squares.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace corvane {

namespace {

constexpr int kMaxIterations = 100;
constexpr double kFunctionTolerance = 1e-8;
constexpr double kGradientTolerance = 1e-8;
// Used twice in the step test, as a fraction of the norm of x and as a small addition to that
// norm, so the test still has a positive threshold of 1e-16 when x is zero.
constexpr double kParameterTolerance = 1e-8;
constexpr double kInitialRadius = 1e4;
constexpr double kMaxRadius = 1e16;
constexpr double kMinRadius = 1e-32;
// These two clamp the squared column norms before the division by the radius. A column of zeros
// still gets 1e-6 / 1e4 = 1e-10 on its diagonal at the initial radius, which keeps its pivot
// positive.
constexpr double kMinDiagonal = 1e-6;
constexpr double kMaxDiagonal = 1e32;
constexpr double kMinRelativeDecrease = 1e-3;
constexpr int kMaxConsecutiveInvalidSteps = 5;
// Forward differences: relative step, never below sqrt(machine epsilon).
constexpr double kRelativeStep = 1e-6;
const double kMinStep = std::sqrt(std::numeric_limits<double>::epsilon());
// Line search: Armijo's sufficient decrease, each new trial step between
// these fractions of the last, at most this many trials.
constexpr double kSufficientDecrease = 1e-4;
// The names refer to the strength of the contraction: the smaller fraction is the strongest cut.
// After a trial at 1.0 the next one lies in [0.001, 0.6].
constexpr double kMaxContraction = 1e-3;
constexpr double kMinContraction = 0.6;
constexpr int kMaxLineSearchIterations = 20;
// Compared with the largest component of the shortened step, in the caller's units, not with alpha
// itself.
constexpr double kMinLineSearchStep = 1e-9;
// Stands for the cost of a point that could not be evaluated. It is finite, so differences with it
// stay usable, and iterate() turns any cost at or above it into a rejection.
constexpr double kFailedCost = std::numeric_limits<double>::max();

double dot(const std::vector<double>& a, const std::vector<double>& b) {
    double s = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
    return s;
}

double norm(const std::vector<double>& a) { return std::sqrt(dot(a, a)); }

}  // namespace

// n_ is read from pattern_, not from the moved-from argument, so pattern_ has to be declared
// before n_ in the class. Row indices must lie below the number of columns, since the rows are
// used to index arrays of length n. All work arrays get their size here.
BoundedLeastSquares::BoundedLeastSquares(JacobianPattern pattern, std::vector<double> lower, std::vector<double> upper,
                                         Residuals residuals)
    : pattern_(std::move(pattern)),
      n_(static_cast<int>(pattern_.column_rows.size())),
      lo_(std::move(lower)),
      hi_(std::move(upper)),
      f_(residuals) {
    for (int j = 0; j < n_; ++j) {
        for (int i : pattern_.column_rows[static_cast<std::size_t>(j)]) {
            lower_ = std::max(lower_, i - j);
            upper_ = std::max(upper_, j - i);
        }
    }
    width_ = lower_ + upper_ + 1;
    // Columns a and b of J can share a row only if they are at most lower_ + upper_ apart, which
    // bounds the band of J^T J. With one diagonal on each side, columns j and j+2 still meet in
    // row j+1, so half_ is 2 while width_ is 3.
    half_ = lower_ + upper_;
    const auto n = static_cast<std::size_t>(n_);
    for (Point* p : {&current_, &trial_}) {
        p->x.resize(n);
        p->r.resize(n);
        p->jac.resize(n * static_cast<std::size_t>(width_));
        p->gradient.resize(n);
    }
    for (std::vector<double>* v : {&probe_x_, &probe_r_, &scale_, &diagonal_, &step_, &model_, &delta_}) v->resize(n);
    normal_.resize(n * static_cast<std::size_t>(half_ + 1));
    entries_.resize(static_cast<std::size_t>(pattern_entry_starts(pattern_).back()));
    // The columns of each row, for J^T J.
    std::vector<std::vector<int>> columns(n);
    // Columns are visited in ascending order, so each row's list is ascending too. compute_step()
    // relies on this to write only the lower triangle of J^T J.
    for (int j = 0; j < n_; ++j) {
        for (int i : pattern_.column_rows[static_cast<std::size_t>(j)])
            columns[static_cast<std::size_t>(i)].push_back(j);
    }
    // Row k's columns are row_columns_ from row_start_[k] up to row_start_[k + 1]; the leading
    // zero and one end per row make that hold for the last row and for empty rows.
    row_start_.push_back(0);
    for (const std::vector<int>& row : columns) {
        row_columns_.insert(row_columns_.end(), row.begin(), row.end());
        row_start_.push_back(static_cast<int>(row_columns_.size()));
    }
}

// Writes x + factor * delta clamped to the bounds, or x itself clamped when delta is null, in
// which case factor is ignored. A NaN passes through, because both comparisons with it are false.
void BoundedLeastSquares::project(const double* x, double factor, const double* delta, double* out) const {
    for (int j = 0; j < n_; ++j) {
        const double v = delta == nullptr ? x[j] : x[j] + factor * delta[j];
        out[j] = std::min(std::max(v, lo_[static_cast<std::size_t>(j)]), hi_[static_cast<std::size_t>(j)]);
    }
}

bool BoundedLeastSquares::evaluate_residuals(Point& p) {
    // New residuals make the point's Jacobian stale; accept() uses this state to tell whether it
    // still has to evaluate one.
    p.jacobian = Point::Jacobian::Unknown;
    f_(p.x.data(), p.r.data());
    ++summary_.evaluations;
    double sum = 0.0;
    for (double v : p.r) {
        // On failure p.cost keeps its old value, so callers must test residuals_ok before reading
        // it. Finite residuals can still overflow the sum, which leaves an infinite cost with
        // residuals_ok true.
        if (!std::isfinite(v)) return p.residuals_ok = false;
        sum += v * v;
    }
    p.cost = 0.5 * sum;
    return p.residuals_ok = true;
}

// The caller's Jacobian where it gives one, forward differences otherwise.
bool BoundedLeastSquares::evaluate_jacobian(Point& p) {
    // Set before the attempt, so an early return leaves the point marked as failed. p.r must
    // already hold the residuals at p.x, since both the differences and the gradient read it.
    p.jacobian = Point::Jacobian::Failed;
    if (!caller_jacobian(p) && !forward_difference_jacobian(p)) return false;
    for (int j = 0; j < n_; ++j) {
        double g = 0.0;
        // This is J^T r in the caller's unknowns, because p.jac is not yet scaled here.
        for (int i : pattern_.column_rows[static_cast<std::size_t>(j)]) g += p.jac[band_index(i, j)] * p.r[i];
        p.gradient[j] = g;
    }
    p.jacobian = Point::Jacobian::Ok;
    return true;
}

bool BoundedLeastSquares::caller_jacobian(Point& p) {
    if (!jacobian_) return false;
    if (!(*jacobian_)(p.x.data(), entries_.data())) return false;
    // Positions inside the band but outside the pattern are not written by the loop below, so they
    // are cleared first.
    std::fill(p.jac.begin(), p.jac.end(), 0.0);
    const double* e = entries_.data();
    for (int j = 0; j < n_; ++j) {
        for (int i : pattern_.column_rows[static_cast<std::size_t>(j)]) p.jac[band_index(i, j)] = *e++;
    }
    return true;
}

// Forward differences, a column group at a time: the columns of a group
// share no row, so one evaluation gives each of them. An entry is
// (r(x + h e_j) - r(x)) / h, as a difference of column j alone gives it.
bool BoundedLeastSquares::forward_difference_jacobian(Point& p) {
    std::fill(p.jac.begin(), p.jac.end(), 0.0);
    std::copy(p.x.begin(), p.x.end(), probe_x_.begin());
    // For x = 2 the step is 2e-6; for x = 0.001 the relative step of 1e-9 is too small and the
    // floor of about 1.5e-8 applies. The probe point is not clamped, so an unknown at its upper
    // bound is evaluated slightly above it.
    const auto step = [](double xj) { return std::max(kMinStep, std::abs(xj) * kRelativeStep); };
    for (const std::vector<int>& group : pattern_.groups) {
        for (int j : group) probe_x_[j] = p.x[j] + step(p.x[j]);
        f_(probe_x_.data(), probe_r_.data());
        ++summary_.evaluations;
        for (int j : group) {
            // Restored before the next group is perturbed; otherwise its differences would also
            // contain this column's change.
            probe_x_[j] = p.x[j];
            const double inverse = 1.0 / step(p.x[j]);
            for (int i : pattern_.column_rows[static_cast<std::size_t>(j)]) {
                const double d = (probe_r_[i] - p.r[i]) * inverse;
                if (!std::isfinite(probe_r_[i]) || !std::isfinite(d)) return false;
                p.jac[band_index(i, j)] = d;
            }
        }
    }
    return true;
}

// Turns J into the Jacobian with respect to the scaled unknowns. It multiplies in place, so it
// must run once per evaluated Jacobian.
void BoundedLeastSquares::scale_columns(Point& p) const {
    for (int j = 0; j < n_; ++j) {
        for (int i : pattern_.column_rows[static_cast<std::size_t>(j)]) p.jac[band_index(i, j)] *= scale_[j];
    }
}

// max |x - P(x - g)|: the gradient's size where no bound stops it.
double BoundedLeastSquares::projected_gradient_max_norm(const Point& p) const {
    double m = 0.0;
    for (int j = 0; j < n_; ++j) {
        // With x = 0 on its lower bound, a gradient of 5 pushes outwards and counts as 0, while a
        // gradient of -5 counts as 5 if the upper bound leaves room.
        const double moved = std::min(std::max(p.x[j] - p.gradient[j], lo_[j]), hi_[j]);
        m = std::max(m, std::abs(p.x[j] - moved));
    }
    return m;
}

// (J^T J + D^2) y = J^T r in the scaled unknowns, D^2 = diag(J^T J) / radius
// clamped; the step is -y. The model's cost change decides validity.
bool BoundedLeastSquares::compute_step() {
    const Point& c = current_;
    const auto rows_of = [this](int j) -> const std::vector<int>& {
        return pattern_.column_rows[static_cast<std::size_t>(j)];
    };
    // After a rejection current_ has not changed, so the diagonal still fits it and only the
    // radius differs. accept() and start() clear the flag because they bring a new Jacobian.
    if (!reuse_diagonal_) {
        for (int j = 0; j < n_; ++j) {
            double s = 0.0;
            for (int i : rows_of(j)) s += c.jac[band_index(i, j)] * c.jac[band_index(i, j)];
            diagonal_[j] = std::min(std::max(s, kMinDiagonal), kMaxDiagonal);
        }
    }
    reuse_diagonal_ = true;
    // J^T J row by row of J: each row adds the products of its few entries.
    std::fill(normal_.begin(), normal_.end(), 0.0);
    for (int k = 0; k < n_; ++k) {
        const int* cols = row_columns_.data() + row_start_[k];
        const int count = row_start_[k + 1] - row_start_[k];
        for (int a = 0; a < count; ++a) {
            const double va = c.jac[band_index(k, cols[a])];
            // Starting at b = a visits each pair once and gives cols[b] >= cols[a], the lower
            // triangle that factor_and_solve() reads.
            for (int b = a; b < count; ++b)
                normal_[normal_index(cols[b], cols[a])] += va * c.jac[band_index(k, cols[b])];
        }
    }
    for (int j = 0; j < n_; ++j) {
        const double d = std::sqrt(diagonal_[j] / radius_);
        // A smaller radius adds more to the diagonal and so shortens the step: a squared norm of
        // 0.25 adds 2.5e-5 at radius 1e4, and twice that at 5e3.
        normal_[normal_index(j, j)] += d * d;
        double s = 0.0;
        for (int i : rows_of(j)) s += c.jac[band_index(i, j)] * c.r[i];
        step_[j] = s;
    }
    if (!factor_and_solve()) return false;
    for (int j = 0; j < n_; ++j) step_[j] = -step_[j];
    std::fill(model_.begin(), model_.end(), 0.0);
    for (int j = 0; j < n_; ++j) {
        for (int i : rows_of(j)) model_[i] += c.jac[band_index(i, j)] * step_[j];
    }
    double change = 0.0;
    // Sums to |r + m|^2 / 2 - |r|^2 / 2 for m = J * step, without subtracting two large costs.
    // With r = 2 and m = -1 it is -1 * (2 - 0.5) = -1.5, so the promised decrease is 1.5.
    for (int i = 0; i < n_; ++i) change += model_[i] * (c.r[i] + model_[i] / 2.0);
    model_cost_change_ = -change;
    // Also false for NaN. iterate() later divides by this value, so it must be positive.
    return model_cost_change_ > 0.0;
}

// Banded Cholesky factorisation of normal_ in place, column by column, each
// column's multiples subtracted from the columns it reaches at once (no
// long chains of dependent sums); then the solve of step_ in place. False
// for a matrix that is not numerically positive definite or a step that is
// not finite.
bool BoundedLeastSquares::factor_and_solve() {
    double* a = normal_.data();
    const int stride = half_ + 1;
    for (int j = 0; j < n_; ++j) {
        double* col_j = a + static_cast<std::ptrdiff_t>(j) * stride;  // col_j[t]: row j+t
        const double d = col_j[0];
        // The negated comparison also catches a NaN pivot, which d <= 0.0 would let through.
        if (!(d > 0.0) || !std::isfinite(d)) return false;
        const double ljj = std::sqrt(d);
        col_j[0] = ljj;
        // Rows below the diagonal that exist in this column, cut off at the matrix end: with n = 5
        // and half_ = 2, column 3 has one and column 4 none.
        const int m = std::min(half_, n_ - 1 - j);
        for (int t = 1; t <= m; ++t) col_j[t] /= ljj;
        for (int c = 1; c <= m; ++c) {
            double* col_c = col_j + static_cast<std::ptrdiff_t>(c) * stride;  // col_c[u]: row j+c+u
            const double f = col_j[c];
            // Column j is already final here, and the update touches only rows j+c to j+m, which
            // stay inside the band of column j+c.
            for (int u = 0; u <= m - c; ++u) col_c[u] -= col_j[c + u] * f;
        }
    }
    for (int j = 0; j < n_; ++j) {  // L z = b
        const double* col_j = a + static_cast<std::ptrdiff_t>(j) * stride;
        const double z = step_[j] / col_j[0];
        step_[j] = z;
        const int m = std::min(half_, n_ - 1 - j);
        for (int t = 1; t <= m; ++t) step_[j + t] -= col_j[t] * z;
    }
    for (int i = n_ - 1; i >= 0; --i) {  // L^T y = z
        const double* col_i = a + static_cast<std::ptrdiff_t>(i) * stride;
        double s = step_[i];
        const int m = std::min(half_, n_ - 1 - i);
        for (int t = 1; t <= m; ++t) s -= col_i[t] * step_[i + t];
        step_[i] = s / col_i[0];
    }
    for (double v : step_) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

// The point at alpha along the projected step, with its cost and its slope
// along delta_; a point whose residuals or Jacobian cannot be evaluated has
// no value.
void BoundedLeastSquares::evaluate_sample(double alpha, LineSample& sample) {
    sample = LineSample{};
    sample.x = alpha;
    project(current_.x.data(), alpha, delta_.data(), trial_.x.data());
    // The order matters: the Jacobian needs fresh residuals, and it is skipped where the cost is
    // unusable. An early return leaves both valid flags unset, so line_search() treats the point
    // as a failed trial.
    if (!evaluate_residuals(trial_) || !std::isfinite(trial_.cost) || !evaluate_jacobian(trial_)) return;
    sample.value = trial_.cost;
    sample.value_valid = true;
    sample.slope = dot(trial_.gradient, delta_);
    sample.slope_valid = std::isfinite(sample.slope);
}

// Needs delta_, line_cost_ and line_slope_ set by iterate(). On success trial_ holds the accepted
// point with its Jacobian already evaluated; on failure it holds the last shortened trial, which
// iterate() replaces.
bool BoundedLeastSquares::line_search() {
    const LineSample initial{0.0, line_cost_, line_slope_, true, true};
    double delta_max = 0.0;
    for (double v : delta_) delta_max = std::max(delta_max, std::abs(v));
    LineSample previous, sample;
    evaluate_sample(1.0, sample);
    int iterations = 0;
    // With cost 10 and slope -4, the full step passes at a cost of 9.9996 or less.
    while (!sample.value_valid || sample.value > line_cost_ + kSufficientDecrease * line_slope_ * sample.x) {
        // The full step counts as a trial, so 19 shorter ones can follow before the search gives
        // up.
        if (++iterations >= kMaxLineSearchIterations) return false;
        const double lo = kMaxContraction * sample.x;
        const double hi = kMinContraction * sample.x;
        double alpha = 0.0;
        if (!sample.value_valid) {
            // Without a cost there is nothing to interpolate, so the step is halved: 1, 0.5, 0.25.
            alpha = std::min(std::max(sample.x * 0.5, lo), hi);
        } else {
            const LineSample samples[3] = {initial, sample, previous};
            // The previous trial joins the interpolation only if it had a value. On the first
            // contraction it is still default-constructed, so the start and the current trial are
            // used alone.
            alpha = minimizing_interpolated_step(samples, previous.value_valid ? 3 : 2, lo, hi);
        }
        if (alpha * delta_max < kMinLineSearchStep) return false;
        previous = sample;
        evaluate_sample(alpha, sample);
    }
    return true;
}

bool BoundedLeastSquares::start(const double* x) {
    Point& c = current_;
    project(x, 0.0, nullptr, c.x.data());
    if (!evaluate_residuals(c) || !evaluate_jacobian(c)) return false;
    for (int j = 0; j < n_; ++j) {
        double s = 0.0;
        for (int i : pattern_.column_rows[static_cast<std::size_t>(j)])
            s += c.jac[band_index(i, j)] * c.jac[band_index(i, j)];
        // A column of norm 3 is scaled by 0.25 and a zero column by 1, so there is no division by
        // zero. The factors come from the start and stay fixed for the whole solve; accept()
        // applies the same ones to later Jacobians.
        scale_[j] = 1.0 / (1.0 + std::sqrt(s));
    }
    scale_columns(c);
    gradient_norm_ = projected_gradient_max_norm(c);
    x_norm_ = norm(c.x);
    radius_ = kInitialRadius;
    decrease_factor_ = 2.0;
    reuse_diagonal_ = false;
    return true;
}

// Leaves end untouched when it returns false, which solve() relies on.
bool BoundedLeastSquares::finished(int iteration, bool last_step_accepted, Termination& end) const {
    if (iteration >= kMaxIterations) {
        end = Termination::IterationLimit;
    } else if (last_step_accepted && gradient_norm_ <= kGradientTolerance) {
        end = Termination::GradientTolerance;
    } else if (radius_ <= kMinRadius) {
        end = Termination::RadiusTooSmall;
    } else {
        return false;
    }
    return true;
}

BoundedLeastSquares::Step BoundedLeastSquares::iterate(Termination& end) {
    const Point& c = current_;
    if (!compute_step()) return Step::Invalid;
    // Returns the step to the caller's unknowns, in which the bounds, the gradient and the line
    // search work.
    for (int j = 0; j < n_; ++j) delta_[j] = step_[j] * scale_[j];
    line_cost_ = c.cost;
    line_slope_ = dot(c.gradient, delta_);
    if (!line_search()) {
        // Falls back to the full clamped step and lets the ratio test judge it. Only residuals are
        // evaluated, so the Jacobian is left for accept() in case the point is taken.
        project(c.x.data(), 1.0, delta_.data(), trial_.x.data());
        evaluate_residuals(trial_);
    }
    const double candidate_cost = trial_.residuals_ok ? trial_.cost : kFailedCost;

    double step_norm = 0.0;
    // Measured between the clamped points, so a step that the bounds cancel entirely has length
    // zero and ends the solve. Either tolerance stop leaves current_ as the result, and the trial
    // point is not adopted.
    for (int j = 0; j < n_; ++j) step_norm += (c.x[j] - trial_.x[j]) * (c.x[j] - trial_.x[j]);
    if (std::sqrt(step_norm) <= kParameterTolerance * (x_norm_ + kParameterTolerance)) {
        end = Termination::ParameterTolerance;
        return Step::Stop;
    }
    if (std::abs(c.cost - candidate_cost) <= kFunctionTolerance * c.cost) {
        end = Termination::FunctionTolerance;
        return Step::Stop;
    }
    // The actual decrease over the one the linear model promised.
    const double rho = candidate_cost >= kFailedCost ? std::numeric_limits<double>::lowest()
                                                     : (c.cost - candidate_cost) / model_cost_change_;
    if (!(rho > kMinRelativeDecrease)) {
        reject();
        return Step::Rejected;
    }
    if (!accept(rho)) {
        end = Termination::Failed;
        return Step::Stop;
    }
    return Step::Accepted;
}

bool BoundedLeastSquares::accept(double rho) {
    // Needed after the fallback in iterate(); a point from a successful line search already has
    // its Jacobian.
    if (trial_.jacobian == Point::Jacobian::Unknown) evaluate_jacobian(trial_);
    if (trial_.jacobian != Point::Jacobian::Ok) return false;
    std::swap(current_, trial_);
    scale_columns(current_);
    gradient_norm_ = projected_gradient_max_norm(current_);
    x_norm_ = norm(current_.x);
    // A ratio of 1 triples the radius, 0.5 leaves it unchanged, and one just above 0.001 roughly
    // halves it. The floor of 1/3 limits the growth and keeps the divisor positive for ratios
    // above 1.
    radius_ = std::min(kMaxRadius, radius_ / std::max(1.0 / 3.0, 1.0 - std::pow(2.0 * rho - 1.0, 3)));
    decrease_factor_ = 2.0;
    reuse_diagonal_ = false;
    return true;
}

// Successive rejections shrink the radius ever faster: 1e4 becomes 5000, then 1250, then 156.25,
// until accept() resets the factor to 2.
void BoundedLeastSquares::reject() {
    radius_ /= decrease_factor_;
    decrease_factor_ *= 2.0;
    reuse_diagonal_ = true;
}

void BoundedLeastSquares::describe(Termination end) {
    switch (end) {
        case Termination::GradientTolerance:
            summary_.termination = SolverTermination::Converged;
            summary_.message = "the projected gradient fell below its tolerance";
            break;
        case Termination::ParameterTolerance:
            summary_.termination = SolverTermination::Converged;
            summary_.message = "the step became negligible";
            break;
        case Termination::FunctionTolerance:
            summary_.termination = SolverTermination::Converged;
            summary_.message = "the cost change became negligible";
            break;
        case Termination::RadiusTooSmall:
            // As Ceres counts it: the step cannot get smaller, so the point stands.
            summary_.termination = SolverTermination::Converged;
            summary_.message = "the trust region fell below its smallest radius";
            break;
        case Termination::IterationLimit:
            summary_.termination = SolverTermination::TooManyIterations;
            summary_.message = "the iteration limit was reached";
            break;
        case Termination::Failed:
            summary_.termination = SolverTermination::Failed;
            summary_.message = "the Jacobian failed or no step was valid";
            break;
    }
}

// Writes x only when it returns true, which includes stopping at the iteration limit. Being
// noexcept, it ends the program if the residual or Jacobian function throws.
bool BoundedLeastSquares::solve(double* x) noexcept {
    summary_ = Summary{};
    if (!start(x)) {
        summary_.message = "the residuals or the Jacobian are not finite at the start";
        return false;
    }
    // Stays Failed unless finished() or iterate() sets a reason, so leaving the loop after five
    // invalid steps in a row reports a failure.
    Termination end = Termination::Failed;
    int invalid_steps = 0;
    bool accepted = true;
    for (int iteration = 0;; ++iteration) {
        summary_.iterations = iteration;
        if (finished(iteration, accepted, end)) break;
        summary_.iterations = iteration + 1;
        const Step step = iterate(end);
        if (step == Step::Stop) break;
        if (step == Step::Invalid) {
            if (++invalid_steps >= kMaxConsecutiveInvalidSteps) break;
            reject();
        } else {
            // A rejected step also clears the count, since its linear system could be solved; only
            // consecutive invalid steps end the solve.
            invalid_steps = 0;
        }
        accepted = step == Step::Accepted;
    }
    describe(end);
    summary_.final_cost = current_.cost;
    if (end == Termination::Failed) return false;
    for (double v : current_.x) {
        if (!std::isfinite(v)) return false;
    }
    std::copy(current_.x.begin(), current_.x.end(), x);
    return true;
}

}  // namespace corvane
