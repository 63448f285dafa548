#pragma once
// Powell's hybrid method for a square nonlinear system whose Jacobian is
// banded: the method of MINPACK's hybrd (dogleg steps in a trust region,
// Broyden rank-one updates of the QR factors, a new forward-difference
// Jacobian after two failed steps or slow progress), step for step, with
// the same tests and constants. Only the work that a banded Jacobian makes
// unnecessary is skipped: the forward differences perturb every
// (ml+mu+1)-th unknown together, and the Householder factorisation and the
// forming of Q touch only the rows and columns the band can reach. Every
// skipped operation would have added an exact zero, so the iterates are
// those of hybrd with the same band; the cost of a Jacobian grows linearly
// with n instead of with n^3.
//
// Scaling is hybrd's mode 1 (from the Jacobian's column norms). No work
// array is allocated after construction.

#include <vector>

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

class BandedHybridSolver {
public:
    // f(ctx, x, fvec) writes the n residuals at x.
    using Residuals = void (*)(void* ctx, const double* x, double* fvec);

    struct Options {
        double xtol = 1e-4;   // relative error between two consecutive iterates
        int maxfev = 0;       // 0: 200 (n + 1), as hybrd's default driver
        int ml = 0, mu = 0;   // sub- and super-diagonals of the Jacobian
        double epsfcn = 0.0;  // relative error of the residuals (0: machine precision)
        double factor = 100.0;  // initial step bound, times the scaled norm of x
        // Optional: the exact nonzero pattern within the band and its column
        // groups (the band's own grouping otherwise).
        const JacobianPattern* pattern = nullptr;
    };

    struct Summary {
        // hybrd's info: 1 converged (relative error between iterates at
        // most xtol), 2 maxfev reached, 3 xtol too small, 4 and 5 not
        // making progress (Jacobian evaluations, iterations).
        int info = 0;
        int nfev = 0;         // residual evaluations as hybrd counts them (ml+mu+1 per Jacobian)
        int evaluations = 0;  // residual evaluations made
    };

    explicit BandedHybridSolver(int n);

    // Solves from x (the first guess) and leaves the final iterate in x and
    // its residuals in fvec.
    Summary solve(Residuals f, void* ctx, double* x, double* fvec, const Options& options);

private:
    void forward_difference_jacobian(Residuals f, void* ctx, double* x, const double* fvec, double epsfcn,
                                     const JacobianPattern* pattern, int& evaluations);
    void factorize();
    void form_q();
    void dogleg(double delta);

    int n_;
    int ml_ = 0, mu_ = 0;
    std::vector<double> fjac_;  // n x n, column-major: the Jacobian, then Q
    std::vector<double> r_;     // upper triangle of R, packed by rows
    std::vector<double> diag_, qtf_, rdiag_, acnorm_, wa1_, wa2_, wa3_, wa4_, fwork_;
};

// Euclidean norm of x[0..n-1] guarded against underflow and overflow, as
// MINPACK computes it.
double minpack_norm(int n, const double* x);

// The same norm of a vector of length n whose entries outside
// [first, last) are zero: zeros add nothing to any of its sums, and the
// length enters only the overflow threshold, so the result is minpack_norm's.
double minpack_norm(int n, const double* x, int first, int last);

}  // namespace corvane
