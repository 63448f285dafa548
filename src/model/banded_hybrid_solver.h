#pragma once
// Powell's hybrid method for a square nonlinear system whose Jacobian is
// banded: the method of MINPACK's hybrd (dogleg steps in a trust region,
// Broyden rank-one updates of the QR factors, a new forward-difference
// Jacobian after two failed steps or slow progress), step for step, with
// the same tests and constants. Only the work that a banded Jacobian makes
// unnecessary is skipped: the forward differences perturb every
// (ml+mu+1)-th unknown together, the Jacobian and its Householder
// factorisation are stored as a band (R has ml+mu super-diagonals, each
// reflector ml+1 rows), and Q is not formed: it is carried as the band's
// reflectors followed by each Broyden update's Givens rotations, and
// applied to a vector when Q^T of it is needed, which costs O(n (ml + k))
// after k updates instead of hybrd's O(n^2) per update and O(n^2 ml) to
// form Q. Past kImplicitUpdates updates of one Jacobian, or from the first
// where the caller asks for hybrd's arithmetic, Q is formed explicitly and
// rotated as hybrd does. The iterates are hybrd's up to rounding (Q^T f
// summed in another order), or to the last bit with an explicit Q. A
// caller that can compute the Jacobian gives it instead of the forward
// differences (Options::jacobian): one pass instead of ml+mu+1 residual
// evaluations, the iterates then hybrd's with that Jacobian.
//
// Scaling is hybrd's mode 1 (from the Jacobian's column norms). No work
// array is allocated after the first solve with a given band.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "model/function_ref.h"
#include "model/solver_summary.h"

namespace corvane {

// Which entries of a banded Jacobian can be nonzero, and groups of
// columns that share no row. Forward differences perturb a group's
// columns together; with the nonzero rows known exactly, each entry is the
// one the band's own grouping computes, to the last bit, with fewer
// residual evaluations where the band is sparse.
struct JacobianPattern {
    std::vector<std::vector<int>> column_rows;  // nonzero rows of each column, ascending
    std::vector<std::vector<int>> groups;       // columns evaluated together
};

// Groups columns greedily so that no two in a group share a row.
JacobianPattern column_groups(std::vector<std::vector<int>> column_rows, int rows);

// The entries of a Jacobian of a pattern, in the pattern's entry order:
// column by column, each column's nonzero rows in ascending order. starts[j]
// is where column j's entries begin, starts[n] their number.
std::vector<int> pattern_entry_starts(const JacobianPattern& pattern);

// A Jacobian computed by the caller: j(x, entries) writes the entries at
// x in the pattern's entry order and returns false when one is not finite
// (the solver then takes forward differences).
using JacobianEntries = FunctionRef<bool(const double* x, double* entries)>;

class BandedHybridSolver {
public:
    // f(x, fvec) writes the n residuals at x.
    using Residuals = FunctionRef<void(const double* x, double* fvec)>;

    struct Options {
        double xtol = 1e-4;     // relative error between two consecutive iterates
        int maxfev = 0;         // 0: 200 (n + 1), as hybrd's default driver
        int ml = 0, mu = 0;     // sub- and super-diagonals of the Jacobian
        double epsfcn = 0.0;    // relative error of the residuals (0: machine precision)
        double factor = 100.0;  // initial step bound, times the scaled norm of x
        // false: Q formed explicitly at a Jacobian's first update, as hybrd
        // does, so the iterates are hybrd's to the last bit.
        bool implicit_q = true;
        // Optional: the exact nonzero pattern within the band and its column
        // groups (the band's own grouping otherwise).
        const JacobianPattern* pattern = nullptr;
        // Optional, with a pattern: the Jacobian at an iterate, used instead
        // of forward differences where it is finite. It must leave what the
        // residuals keep of their last evaluation as an evaluation at that
        // iterate would (Summary::last_evaluation_at_x relies on it).
        const JacobianEntries* jacobian = nullptr;
    };

    // The termination is hybrd's info: 1 Converged (relative error between
    // iterates at most xtol), 2 TooManyEvaluations (maxfev reached), 3
    // ToleranceTooSmall (xtol), 4 and 5 NoProgress (over the last five
    // Jacobians, over the last ten iterations). Iterations are dogleg steps.
    struct Summary : SolverSummary {
        int info = 0;             // hybrd's own code, as above
        int nfev = 0;             // residual evaluations as hybrd counts them (ml+mu+1 per Jacobian)
        int jacobians = 0;        // Jacobians taken
        int exact_jacobians = 0;  // of them, from Options::jacobian
        // The last residual evaluation was at the final iterate: fvec is
        // what it wrote, and whatever the residuals keep of their last
        // evaluation is the final iterate's.
        bool last_evaluation_at_x = false;
    };

    explicit BandedHybridSolver(int n);

    // Solves from x (the first guess) and leaves the final iterate in x and
    // its residuals in fvec.
    Summary solve(Residuals f, double* x, double* fvec, const Options& options);

private:
    void forward_difference_jacobian(Residuals f, double* x, const double* fvec, double epsfcn,
                                     const JacobianPattern* pattern, int& evaluations);
    // The caller's Jacobian at x into the band; false (the band undefined)
    // where it is not finite.
    bool caller_jacobian(const JacobianEntries& jacobian, const double* x, const JacobianPattern& pattern);
    void factorize();
    void apply_reflectors(double* y) const;
    // R's rows, each contiguous from its diagonal entry: the band of a
    // fresh factorisation (ml+mu+1 entries a row, R is zero beyond them),
    // or the whole triangle packed by rows once a Broyden update fills it.
    struct TriangleRows {
        const double* data;
        int n;
        int band;  // entries a row in the band, or 0: packed by rows
        const double* row(int j) const {
            return band ? data + static_cast<std::ptrdiff_t>(j) * band
                        : data + static_cast<std::ptrdiff_t>(j) * n - static_cast<std::ptrdiff_t>(j) * (j - 1) / 2;
        }
        int length(int j) const { return band ? std::min(band, n - j) : n - j; }
        // Entry (i, j), i <= j.
        double at(int i, int j) const { return j - i < length(i) ? row(i)[j - i] : 0.0; }
        // out = R v: each row's sum from 0.0 over its stored entries in
        // ascending order, as a plain row-by-row loop adds them.
        void times(const double* v, double* out) const;
    };
    TriangleRows triangle() const;
    void band_r();
    void pack_r();
    void form_q();
    void q_transpose_times(const double* y, double* out);
    void rotate_q_and_qtf(const double* v, const double* w);
    double* update_rotations(int update) {
        return update_rotations_.data() + static_cast<std::ptrdiff_t>(update) * rotations_per_update_;
    }
    const double* update_rotations(int update) const {
        return update_rotations_.data() + static_cast<std::ptrdiff_t>(update) * rotations_per_update_;
    }
    void dogleg(double delta);

    // Column j of the band: entry (i, j) at [i] for j-ml-mu <= i <= j+ml.
    double* band_column(int j) { return band_.data() + static_cast<std::ptrdiff_t>(j) * ldb_ + (ml_ + mu_) - j; }
    const double* band_column(int j) const {
        return band_.data() + static_cast<std::ptrdiff_t>(j) * ldb_ + (ml_ + mu_) - j;
    }

    int n_;
    int ml_ = 0, mu_ = 0;
    int ldb_ = 1;               // rows of the band storage per column: 2 ml + mu + 1
    std::vector<double> band_;  // the Jacobian, then R above the diagonal and the reflectors on and below it
    // The pattern the Jacobian in the band was evaluated by, or null: the
    // band's entries outside it are zero.
    const JacobianPattern* band_pattern_ = nullptr;
    // Updates of one Jacobian's factors carried as rotation lists before Q
    // is formed explicitly: applying k lists costs 6 n k per vector, forming
    // and rotating Q about n^2 (2 ml + 14) per update.
    static constexpr int kImplicitUpdates = 16;
    std::vector<double> q_;   // n x n, column-major: Q, once more than kImplicitUpdates updates need it
    bool q_formed_ = false;   // false: Q is the band's reflectors, then the updates' rotations
    int updates_ = 0;         // rotation lists carried since the last Jacobian (while Q is not formed)
    bool implicit_q_ = true;  // the solve's Options::implicit_q
    std::ptrdiff_t rotations_per_update_ = 0;  // cos, sin of an update's rotations, 4 (n-1) values
    std::vector<double> rotations_;            // one update's rotations, once Q is formed
    std::vector<double> update_rotations_;     // kImplicitUpdates lists of rotations
    std::vector<double> r_;                    // upper triangle of R, packed by rows, once r_packed_
    std::vector<double> r_band_;               // R's rows in the band, ml+mu+1 entries each, until r_packed_
    bool r_packed_ = false;
    std::vector<double> entries_;  // a caller's Jacobian in its pattern's entry order
    std::vector<double> diag_, qtf_, rdiag_, acnorm_, wa1_, wa2_, wa3_, wa4_, fwork_, qty_;
};

// Euclidean norm of x[0..n-1] guarded against underflow and overflow, as
// MINPACK computes it.
double minpack_norm(int n, const double* x);

// The same norm of a vector of length n whose entries outside
// [first, last) are zero: zeros add nothing to any of its sums, and the
// length enters only the overflow threshold, so the result is minpack_norm's.
double minpack_norm(int n, const double* x, int first, int last);

// The same norm of a vector of length n whose entries outside `rows`
// (ascending indices) are zero.
double minpack_norm(int n, const double* x, const std::vector<int>& rows);

}  // namespace corvane
