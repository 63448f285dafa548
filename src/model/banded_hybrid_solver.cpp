#include "model/banded_hybrid_solver.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvane {

namespace {
constexpr double kEpsMch = std::numeric_limits<double>::epsilon();
constexpr double kGiant = std::numeric_limits<double>::max();
constexpr double p1 = 0.1, p5 = 0.5, p001 = 0.001, p0001 = 0.0001;

// A Givens rotation's (cos, sin) from its stored form (r1updt's tau).
void rotation_from_tau(double tau, double& c, double& s) {
    if (std::abs(tau) > 1.0) {
        c = 1.0 / tau;
        s = std::sqrt(1.0 - c * c);
    } else {
        s = tau;
        c = std::sqrt(1.0 - s * s);
    }
}

// A rotation that zeroes b against a: (cos, sin) and the stored tau.
void rotation_eliminating(double a, double b, double& c, double& s, double& tau) {
    if (std::abs(a) >= std::abs(b)) {
        const double tan = b / a;
        c = 0.5 / std::sqrt(0.25 + 0.25 * tan * tan);
        s = c * tan;
        tau = s;
    } else {
        const double cotan = a / b;
        s = 0.5 / std::sqrt(0.25 + 0.25 * cotan * cotan);
        c = s * cotan;
        tau = 1.0;
        if (std::abs(c) * kGiant > 1.0) tau = 1.0 / c;
    }
}

// The cosines and sines of the rotations r1updt stored in v and w, into
// rot: those of v, then those of w, (cos, sin) pairs, 4 (n-1) values.
void rotations_from_taus(int n, const double* v, const double* w, double* rot) {
    for (int j = 0; j < n - 1; ++j) rotation_from_tau(v[j], rot[2 * j], rot[2 * j + 1]);
    double* rw = rot + 2 * (n - 1);
    for (int j = 0; j < n - 1; ++j) rotation_from_tau(w[j], rw[2 * j], rw[2 * j + 1]);
}

// Columns j and n-1 of the m x n column-major matrix a rotated by the
// rotations of one rank-one update (r1mpyq).
void rotate_columns(int m, int n, double* a, int lda, const double* rot) {
    double* an = a + static_cast<std::ptrdiff_t>(n - 1) * lda;
    for (int j = n - 2; j >= 0; --j) {
        const double c = rot[2 * j], s = rot[2 * j + 1];
        double* aj = a + static_cast<std::ptrdiff_t>(j) * lda;
        for (int i = 0; i < m; ++i) {
            const double temp = c * aj[i] - s * an[i];
            an[i] = s * aj[i] + c * an[i];
            aj[i] = temp;
        }
    }
    const double* rw = rot + 2 * (n - 1);
    for (int j = 0; j < n - 1; ++j) {
        const double c = rw[2 * j], s = rw[2 * j + 1];
        double* aj = a + static_cast<std::ptrdiff_t>(j) * lda;
        for (int i = 0; i < m; ++i) {
            const double temp = c * aj[i] + s * an[i];
            an[i] = -s * aj[i] + c * an[i];
            aj[i] = temp;
        }
    }
}

// Rank-one update of the packed upper triangle s: s + u v^T = Q' s' (r1updt
// for a square matrix). v and w return the rotations; false if s' has a
// zero on its diagonal.
bool rank_one_update(int n, double* s, const double* u, double* v, double* w) {
    double c = 0.0, sn = 0.0, tau = 0.0;
    // Index of the diagonal element of the last column.
    int jj = (n * (n + 1)) / 2 - 1;
    w[n - 1] = s[jj];
    // Rotate v into a multiple of the last unit vector, introducing a spike in w.
    for (int j = n - 2; j >= 0; --j) {
        jj -= n - j;
        w[j] = 0.0;
        if (v[j] == 0.0) continue;
        rotation_eliminating(v[n - 1], v[j], c, sn, tau);
        v[n - 1] = sn * v[j] + c * v[n - 1];
        v[j] = tau;
        int l = jj;
        for (int i = j; i < n; ++i, ++l) {
            const double temp = c * s[l] - sn * w[i];
            w[i] = sn * s[l] + c * w[i];
            s[l] = temp;
        }
    }
    // Add the spike of the update.
    for (int i = 0; i < n; ++i) w[i] += v[n - 1] * u[i];
    // Eliminate the spike.
    bool nonsingular = true;
    for (int j = 0; j < n - 1; ++j) {
        if (w[j] != 0.0) {
            rotation_eliminating(s[jj], w[j], c, sn, tau);
            int l = jj;
            for (int i = j; i < n; ++i, ++l) {
                const double temp = c * s[l] + sn * w[i];
                w[i] = -sn * s[l] + c * w[i];
                s[l] = temp;
            }
            w[j] = tau;
        }
        if (s[jj] == 0.0) nonsingular = false;
        jj += n - j;
    }
    s[jj] = w[n - 1];
    if (s[jj] == 0.0) nonsingular = false;
    return nonsingular;
}

}  // namespace

double minpack_norm(int n, const double* x) { return minpack_norm(n, x, 0, n); }

namespace {
// minpack_norm's sums over the entries x[i] for i in `rows` (ascending).
template <class Rows>
double minpack_norm_over(int n, const double* x, const Rows& rows) {
    constexpr double rdwarf = 3.834e-20;
    constexpr double rgiant = 1.304e19;
    double s1 = 0.0, s2 = 0.0, s3 = 0.0, x1max = 0.0, x3max = 0.0;
    const double agiant = rgiant / static_cast<double>(n);
    for (const int i : rows) {
        const double xabs = std::abs(x[i]);
        if (xabs > rdwarf && xabs < agiant) {
            s2 += xabs * xabs;
        } else if (xabs <= rdwarf) {
            if (xabs > x3max) {
                const double q = x3max / xabs;
                s3 = 1.0 + s3 * q * q;
                x3max = xabs;
            } else if (xabs != 0.0) {
                const double q = xabs / x3max;
                s3 += q * q;
            }
        } else if (xabs > x1max) {
            const double q = x1max / xabs;
            s1 = 1.0 + s1 * q * q;
            x1max = xabs;
        } else {
            const double q = xabs / x1max;
            s1 += q * q;
        }
    }
    if (s1 != 0.0) return x1max * std::sqrt(s1 + (s2 / x1max) / x1max);
    if (s2 != 0.0) {
        if (s2 >= x3max) return std::sqrt(s2 * (1.0 + (x3max / s2) * (x3max * s3)));
        return std::sqrt(x3max * ((s2 / x3max) + (x3max * s3)));
    }
    return x3max * std::sqrt(s3);
}

// The indices first..last-1 (std::views::iota is missing from the standard
// library the browser edition is built with).
struct IndexRange {
    int first, last;
    struct Iterator {
        int i;
        int operator*() const { return i; }
        Iterator& operator++() {
            ++i;
            return *this;
        }
        bool operator!=(const Iterator& o) const { return i != o.i; }
    };
    Iterator begin() const { return {first}; }
    Iterator end() const { return {std::max(first, last)}; }
};
}  // namespace

double minpack_norm(int n, const double* x, int first, int last) {
    return minpack_norm_over(n, x, IndexRange{first, last});
}

double minpack_norm(int n, const double* x, const std::vector<int>& rows) { return minpack_norm_over(n, x, rows); }

JacobianPattern column_groups(std::vector<std::vector<int>> column_rows, int rows) {
    JacobianPattern p;
    std::vector<std::vector<char>> used;  // used[g][row]: a column of group g has this row
    for (int j = 0; j < static_cast<int>(column_rows.size()); ++j) {
        const std::vector<int>& col = column_rows[static_cast<std::size_t>(j)];
        std::size_t g = 0;
        for (; g < p.groups.size(); ++g) {
            bool fits = true;
            for (int i : col) fits = fits && !used[g][static_cast<std::size_t>(i)];
            if (fits) break;
        }
        if (g == p.groups.size()) {
            p.groups.emplace_back();
            used.emplace_back(static_cast<std::size_t>(rows), 0);
        }
        p.groups[g].push_back(j);
        for (int i : col) used[g][static_cast<std::size_t>(i)] = 1;
    }
    p.column_rows = std::move(column_rows);
    return p;
}

std::vector<int> pattern_entry_starts(const JacobianPattern& pattern) {
    std::vector<int> starts{0};
    for (const std::vector<int>& rows : pattern.column_rows)
        starts.push_back(starts.back() + static_cast<int>(rows.size()));
    return starts;
}

BandedHybridSolver::BandedHybridSolver(int n)
    : n_(n),
      q_(static_cast<std::size_t>(n) * static_cast<std::size_t>(n)),
      rotations_per_update_(4 * std::max(n - 1, 0)),
      rotations_(static_cast<std::size_t>(rotations_per_update_)),
      update_rotations_(static_cast<std::size_t>(rotations_per_update_ * kImplicitUpdates)),
      r_(static_cast<std::size_t>(n) * static_cast<std::size_t>(n + 1) / 2),
      diag_(static_cast<std::size_t>(n)),
      qtf_(static_cast<std::size_t>(n)),
      rdiag_(static_cast<std::size_t>(n)),
      acnorm_(static_cast<std::size_t>(n)),
      wa1_(static_cast<std::size_t>(n)),
      wa2_(static_cast<std::size_t>(n)),
      wa3_(static_cast<std::size_t>(n)),
      wa4_(static_cast<std::size_t>(n)),
      fwork_(static_cast<std::size_t>(n)),
      qty_(static_cast<std::size_t>(n)) {}

// Forward differences (fdjac1) into the band. Within one group the
// perturbed unknowns are ml+mu+1 apart, so no residual sees two of them;
// entries outside the band are zero.
void BandedHybridSolver::forward_difference_jacobian(Residuals f, double* x, const double* fvec, double epsfcn,
                                                     const JacobianPattern* pattern, int& evaluations) {
    const int n = n_;
    const double eps = std::sqrt(std::max(epsfcn, kEpsMch));
    const int msum = ml_ + mu_ + 1;
    double* saved = wa2_.data();
    const auto step = [eps](double xj) {
        const double h = eps * std::abs(xj);
        return h == 0.0 ? eps : h;
    };
    std::fill(band_.begin(), band_.begin() + static_cast<std::ptrdiff_t>(n) * ldb_, 0.0);
    band_pattern_ = nullptr;
    const auto first_row = [this](int j) { return std::max(0, j - mu_); };
    const auto last_row = [this, n](int j) { return std::min(n - 1, j + ml_); };
    if (msum < n && pattern != nullptr) {
        band_pattern_ = pattern;
        for (const std::vector<int>& group : pattern->groups) {
            for (int j : group) {
                saved[j] = x[j];
                x[j] = saved[j] + step(saved[j]);
            }
            f(x, fwork_.data());
            ++evaluations;
            for (int j : group) {
                x[j] = saved[j];
                const double h = step(saved[j]);
                double* col = band_column(j);
                for (int i : pattern->column_rows[static_cast<std::size_t>(j)]) col[i] = (fwork_[i] - fvec[i]) / h;
            }
        }
        return;
    }
    if (msum >= n) {
        for (int j = 0; j < n; ++j) {
            const double temp = x[j];
            const double h = step(temp);
            x[j] = temp + h;
            f(x, fwork_.data());
            ++evaluations;
            x[j] = temp;
            double* col = band_column(j);
            for (int i = first_row(j); i <= last_row(j); ++i) col[i] = (fwork_[i] - fvec[i]) / h;
        }
        return;
    }
    for (int k = 0; k < msum; ++k) {
        for (int j = k; j < n; j += msum) {
            saved[j] = x[j];
            x[j] = saved[j] + step(saved[j]);
        }
        f(x, fwork_.data());
        ++evaluations;
        for (int j = k; j < n; j += msum) {
            x[j] = saved[j];
            const double h = step(saved[j]);
            double* col = band_column(j);
            for (int i = first_row(j); i <= last_row(j); ++i) col[i] = (fwork_[i] - fvec[i]) / h;
        }
    }
}

bool BandedHybridSolver::caller_jacobian(const JacobianEntries& jacobian, const double* x,
                                         const JacobianPattern& pattern) {
    std::size_t count = 0;
    for (const std::vector<int>& rows : pattern.column_rows) count += rows.size();
    if (entries_.size() < count) entries_.resize(count);
    if (!jacobian(x, entries_.data())) return false;
    std::fill(band_.begin(), band_.begin() + static_cast<std::ptrdiff_t>(n_) * ldb_, 0.0);
    const double* e = entries_.data();
    for (int j = 0; j < n_; ++j) {
        double* col = band_column(j);
        for (int i : pattern.column_rows[static_cast<std::size_t>(j)]) col[i] = *e++;
    }
    band_pattern_ = &pattern;
    return true;
}

// Householder QR without pivoting (qrfac) in the band: the Householder
// vectors replace the Jacobian on and below the diagonal, R's diagonal goes
// to rdiag, the Jacobian's column norms to acnorm. Column j's vector has
// nonzeros in rows j..j+ml only, and it can reach columns j+1..j+ml+mu
// only, so R has ml+mu super-diagonals.
void BandedHybridSolver::factorize() {
    const int n = n_;
    // A column's norm over its nonzero rows where the pattern tells them.
    for (int j = 0; j < n; ++j) {
        const double* column = band_column(j);
        acnorm_[j] = band_pattern_ != nullptr
                         ? minpack_norm(n, column, band_pattern_->column_rows[static_cast<std::size_t>(j)])
                         : minpack_norm(n, column, std::max(0, j - mu_), std::min(n, j + ml_ + 1));
        rdiag_[j] = acnorm_[j];
    }
    for (int j = 0; j < n; ++j) {
        double* aj = band_column(j);
        double ajnorm = minpack_norm(n - j, aj + j, 0, std::min(n - j, ml_ + 1));
        if (ajnorm != 0.0) {
            if (aj[j] < 0.0) ajnorm = -ajnorm;
            const int last_row = std::min(n - 1, j + ml_);
            for (int i = j; i <= last_row; ++i) aj[i] /= ajnorm;
            aj[j] += 1.0;
            const int last_col = std::min(n - 1, j + ml_ + mu_);
            for (int k = j + 1; k <= last_col; ++k) {
                double* ak = band_column(k);
                double sum = 0.0;
                for (int i = j; i <= last_row; ++i) sum += aj[i] * ak[i];
                // A column the reflector does not reach (an exact zero dot
                // product, which no infinite or NaN entry gives) stays as it is.
                if (sum == 0.0) continue;
                const double temp = sum / aj[j];
                for (int i = j; i <= last_row; ++i) ak[i] -= temp * aj[i];
            }
        }
        rdiag_[j] = -ajnorm;
    }
}

// y = H^T y for the product H of the band's Householder reflectors, the
// first factor of Q; reflector j mixes rows j..j+ml only.
void BandedHybridSolver::apply_reflectors(double* y) const {
    const int n = n_;
    for (int j = 0; j < n; ++j) {
        const double* aj = band_column(j);
        if (aj[j] == 0.0) continue;
        const int last_row = std::min(n - 1, j + ml_);
        double sum = 0.0;
        for (int i = j; i <= last_row; ++i) sum += aj[i] * y[i];
        const double temp = -sum / aj[j];
        for (int i = j; i <= last_row; ++i) y[i] += aj[i] * temp;
    }
}

// R's rows from the band: R's diagonal, then its ml+mu super-diagonals.
void BandedHybridSolver::band_r() {
    const int n = n_;
    const int w = ml_ + mu_ + 1;
    double* rb = r_band_.data();
    for (int j = 0; j < n; ++j) {
        double* row = rb + static_cast<std::ptrdiff_t>(j) * w;
        row[0] = rdiag_[j];
        const int length = std::min(w, n - j);
        for (int k = 1; k < length; ++k) row[k] = band_column(j + k)[j];
    }
    r_packed_ = false;
}

// R packed by rows from its band rows, for the first Broyden update; above
// its ml+mu super-diagonals R is zero.
void BandedHybridSolver::pack_r() {
    const int n = n_;
    const TriangleRows band = triangle();
    double* r = r_.data();
    for (int j = 0; j < n; ++j) {
        const double* row = band.row(j);
        const int length = band.length(j);
        std::copy(row, row + length, r);
        std::fill(r + length, r + (n - j), 0.0);
        r += n - j;
    }
    r_packed_ = true;
}

namespace {
// The sum s continued over row[c - first] * v[c] for columns from..to-1 of
// a row whose first stored entry is in column `first`.
double row_sum_over(const double* row, int first, const double* v, int from, int to, double s) {
    for (int c = from; c < to; ++c) s += row[c - first] * v[c];
    return s;
}
}  // namespace

// Four rows at a time: their sums are independent chains of additions, so
// the processor overlaps them instead of waiting on one sum's latency.
// Row i + d starts at column i + d; the four run together over the columns
// all of them hold, each row's head before and its tail after that range,
// so every row is still summed column by column from its diagonal.
void BandedHybridSolver::TriangleRows::times(const double* v, double* out) const {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const double* r0 = row(i);
        const double* r1 = row(i + 1);
        const double* r2 = row(i + 2);
        const double* r3 = row(i + 3);
        const int e0 = i + length(i), e1 = i + 1 + length(i + 1);
        const int e2 = i + 2 + length(i + 2), e3 = i + 3 + length(i + 3);
        const int lo = i + 3;
        const int hi = std::max(lo, std::min(std::min(e0, e1), std::min(e2, e3)));
        double s0 = row_sum_over(r0, i, v, i, std::min(lo, e0), 0.0);
        double s1 = row_sum_over(r1, i + 1, v, i + 1, std::min(lo, e1), 0.0);
        double s2 = row_sum_over(r2, i + 2, v, i + 2, std::min(lo, e2), 0.0);
        double s3 = 0.0;
        for (int c = lo; c < hi; ++c) {
            const double vc = v[c];
            s0 += r0[c - i] * vc;
            s1 += r1[c - i - 1] * vc;
            s2 += r2[c - i - 2] * vc;
            s3 += r3[c - i - 3] * vc;
        }
        out[i] = row_sum_over(r0, i, v, hi, e0, s0);
        out[i + 1] = row_sum_over(r1, i + 1, v, hi, e1, s1);
        out[i + 2] = row_sum_over(r2, i + 2, v, hi, e2, s2);
        out[i + 3] = row_sum_over(r3, i + 3, v, hi, e3, s3);
    }
    for (; i < n; ++i) out[i] = row_sum_over(row(i), i, v, i, i + length(i), 0.0);
}

BandedHybridSolver::TriangleRows BandedHybridSolver::triangle() const {
    return r_packed_ ? TriangleRows{r_.data(), n_, 0} : TriangleRows{r_band_.data(), n_, ml_ + mu_ + 1};
}

// Q formed explicitly (qform) from the band's reflectors, then rotated by
// the updates carried so far. Reflector k mixes rows k..k+ml only.
void BandedHybridSolver::form_q() {
    const int n = n_;
    double* q = q_.data();
    std::fill(q_.begin(), q_.end(), 0.0);
    for (int j = 0; j < n; ++j) q[static_cast<std::ptrdiff_t>(j) * n + j] = 1.0;
    for (int k = n - 1; k >= 0; --k) {
        const double* wa = band_column(k);
        if (wa[k] == 0.0) continue;
        const int last_row = std::min(n - 1, k + ml_);
        for (int j = k; j < n; ++j) {
            double* qj = q + static_cast<std::ptrdiff_t>(j) * n;
            double sum = 0.0;
            for (int i = k; i <= last_row; ++i) sum += qj[i] * wa[i];
            const double temp = sum / wa[k];
            for (int i = k; i <= last_row; ++i) qj[i] -= temp * wa[i];
        }
    }
    for (int u = 0; u < updates_; ++u) rotate_columns(n, n, q, n, update_rotations(u));
    q_formed_ = true;
}

// out = Q^T y: from Q's columns once Q is formed; else the reflectors'
// product applied to y, then each update's rotations transposed, in the
// order the updates were made (Q = H P_1 ... P_k, so Q^T y = P_k^T ... P_1^T H^T y;
// P^T z for a column z is the row z^T rotated by P).
void BandedHybridSolver::q_transpose_times(const double* y, double* out) {
    const int n = n_;
    if (!q_formed_ && !implicit_q_) form_q();
    if (q_formed_) {
        for (int j = 0; j < n; ++j) {
            const double* qj = q_.data() + static_cast<std::ptrdiff_t>(j) * n;
            double sum = 0.0;
            for (int i = 0; i < n; ++i) sum += qj[i] * y[i];
            out[j] = sum;
        }
        return;
    }
    std::copy(y, y + n, out);
    apply_reflectors(out);
    for (int u = 0; u < updates_; ++u) rotate_columns(1, n, out, 1, update_rotations(u));
}

// Q = Q P and qtf = P^T qtf for the rotations of a rank-one update (their
// taus in v and w), each rotation's cosine and sine computed once. While
// fewer than kImplicitUpdates are carried the rotations join the list;
// the update after that forms Q.
void BandedHybridSolver::rotate_q_and_qtf(const double* v, const double* w) {
    const int n = n_;
    if (!q_formed_ && implicit_q_ && updates_ < kImplicitUpdates) {
        double* rot = update_rotations(updates_);
        rotations_from_taus(n, v, w, rot);
        ++updates_;
        rotate_columns(1, n, qtf_.data(), 1, rot);
        return;
    }
    if (!q_formed_) form_q();
    rotations_from_taus(n, v, w, rotations_.data());
    rotate_columns(n, n, q_.data(), n, rotations_.data());
    rotate_columns(1, n, qtf_.data(), 1, rotations_.data());
}

// The dogleg step within the trust region delta (dogleg), into wa1. R is
// read row by row, each row only as far as it is stored: the entries left
// out are zero and would add nothing.
void BandedHybridSolver::dogleg(double delta) {
    const int n = n_;
    const TriangleRows r = triangle();
    const double* diag = diag_.data();
    const double* qtb = qtf_.data();
    double* x = wa1_.data();
    double* w1 = wa2_.data();
    double* w2 = wa3_.data();

    // Gauss-Newton direction.
    for (int j = n - 1; j >= 0; --j) {
        const double* row = r.row(j);
        const int length = r.length(j);
        double sum = 0.0;
        for (int k = 1; k < length; ++k) sum += row[k] * x[j + k];
        double temp = row[0];
        if (temp == 0.0) {
            for (int i = 0; i <= j; ++i) temp = std::max(temp, std::abs(r.at(i, j)));
            temp = kEpsMch * temp;
            if (temp == 0.0) temp = kEpsMch;
        }
        x[j] = (qtb[j] - sum) / temp;
    }
    for (int j = 0; j < n; ++j) {
        w1[j] = 0.0;
        w2[j] = diag[j] * x[j];
    }
    const double qnorm = minpack_norm(n, w2);
    if (qnorm <= delta) return;

    // Scaled gradient direction.
    for (int j = 0; j < n; ++j) {
        const double* row = r.row(j);
        const int length = r.length(j);
        const double temp = qtb[j];
        for (int k = 0; k < length; ++k) w1[j + k] += row[k] * temp;
        w1[j] /= diag[j];
    }
    const double gnorm = minpack_norm(n, w1);
    double sgnorm = 0.0;
    double alpha = delta / qnorm;
    if (gnorm != 0.0) {
        // The point along the scaled gradient at which the quadratic is least.
        for (int j = 0; j < n; ++j) w1[j] = (w1[j] / gnorm) / diag[j];
        r.times(w1, w2);
        const double temp = minpack_norm(n, w2);
        sgnorm = (gnorm / temp) / temp;
        alpha = 0.0;
        if (sgnorm < delta) {
            // The point along the dogleg at which the quadratic is least.
            const double bnorm = minpack_norm(n, qtb);
            const double dq = delta / qnorm;
            const double sd = sgnorm / delta;
            double t = (bnorm / gnorm) * (bnorm / qnorm) * sd;
            t = t - dq * (sd * sd) + std::sqrt((t - dq) * (t - dq) + (1.0 - dq * dq) * (1.0 - sd * sd));
            alpha = (dq * (1.0 - sd * sd)) / t;
        }
    }
    const double temp = (1.0 - alpha) * std::min(sgnorm, delta);
    for (int j = 0; j < n; ++j) x[j] = temp * w1[j] + alpha * x[j];
}

namespace {
// The summary's termination and message for hybrd's info.
void describe(BandedHybridSolver::Summary& s) {
    switch (s.info) {
        case 1:
            s.termination = SolverTermination::Converged;
            s.message = "the relative error between two consecutive iterates is at most xtol";
            break;
        case 2:
            s.termination = SolverTermination::TooManyEvaluations;
            s.message = "the residual evaluations reached maxfev";
            break;
        case 3:
            s.termination = SolverTermination::ToleranceTooSmall;
            s.message = "xtol is too small: no further improvement of the iterate is possible";
            break;
        case 4:
            s.termination = SolverTermination::NoProgress;
            s.message = "no progress over the last five Jacobian evaluations";
            break;
        default:
            s.termination = SolverTermination::NoProgress;
            s.message = "no progress over the last ten iterations";
            break;
    }
}
}  // namespace

BandedHybridSolver::Summary BandedHybridSolver::solve(Residuals f, double* x, double* fvec, const Options& o) {
    const int n = n_;
    ml_ = std::min(o.ml, n - 1);
    mu_ = std::min(o.mu, n - 1);
    const int maxfev = o.maxfev > 0 ? o.maxfev : 200 * (n + 1);
    ldb_ = 2 * ml_ + mu_ + 1;
    implicit_q_ = o.implicit_q;
    const std::size_t band_size = static_cast<std::size_t>(n) * static_cast<std::size_t>(ldb_);
    if (band_.size() < band_size) band_.resize(band_size);
    const std::size_t r_band_size = static_cast<std::size_t>(n) * static_cast<std::size_t>(ml_ + mu_ + 1);
    if (r_band_.size() < r_band_size) r_band_.resize(r_band_size);
    Summary summary;
    double* diag = diag_.data();
    double* qtf = qtf_.data();
    double* wa1 = wa1_.data();
    double* wa2 = wa2_.data();
    double* wa3 = wa3_.data();
    double* wa4 = wa4_.data();
    double* r = r_.data();

    f(x, fvec);
    summary.last_evaluation_at_x = true;
    summary.nfev = 1;
    summary.evaluations = 1;
    double fnorm = minpack_norm(n, fvec);
    const int msum = std::min(ml_ + mu_ + 1, n);

    int iter = 1, ncsuc = 0, ncfail = 0, nslow1 = 0, nslow2 = 0;
    double delta = 0.0, xnorm = 0.0;
    for (;;) {
        // A new Jacobian (the caller's, or by forward differences) and its QR factors.
        bool jeval = true;
        ++summary.jacobians;
        if (o.jacobian != nullptr && o.pattern != nullptr && caller_jacobian(*o.jacobian, x, *o.pattern)) {
            ++summary.exact_jacobians;
        } else {
            forward_difference_jacobian(f, x, fvec, o.epsfcn, o.pattern, summary.evaluations);
            summary.last_evaluation_at_x = false;
        }
        summary.nfev += msum;
        factorize();

        if (iter == 1) {
            for (int j = 0; j < n; ++j) {
                diag[j] = acnorm_[j] == 0.0 ? 1.0 : acnorm_[j];
                wa3[j] = diag[j] * x[j];
            }
            xnorm = minpack_norm(n, wa3);
            delta = o.factor * xnorm;
            if (delta == 0.0) delta = o.factor;
        }

        // qtf = Q^T fvec, R's band rows; Q is the reflectors alone so far.
        std::copy(fvec, fvec + n, qtf);
        apply_reflectors(qtf);
        band_r();
        q_formed_ = false;
        updates_ = 0;
        for (int j = 0; j < n; ++j) diag[j] = std::max(diag[j], acnorm_[j]);

        for (;;) {
            dogleg(delta);
            ++summary.iterations;
            for (int j = 0; j < n; ++j) {
                wa1[j] = -wa1[j];
                wa2[j] = x[j] + wa1[j];
                wa3[j] = diag[j] * wa1[j];
            }
            const double pnorm = minpack_norm(n, wa3);
            if (iter == 1) delta = std::min(delta, pnorm);

            f(wa2, wa4);
            summary.last_evaluation_at_x = false;
            summary.nfev += 1;
            summary.evaluations += 1;
            const double fnorm1 = minpack_norm(n, wa4);
            double actred = -1.0;
            if (fnorm1 < fnorm) {
                const double q = fnorm1 / fnorm;
                actred = 1.0 - q * q;
            }

            // Predicted reduction.
            triangle().times(wa1, wa3);
            for (int i = 0; i < n; ++i) wa3[i] = qtf[i] + wa3[i];
            const double temp = minpack_norm(n, wa3);
            double prered = 0.0;
            if (temp < fnorm) {
                const double q = temp / fnorm;
                prered = 1.0 - q * q;
            }
            const double ratio = prered > 0.0 ? actred / prered : 0.0;

            // Step bound.
            if (ratio < p1) {
                ncsuc = 0;
                ++ncfail;
                delta = p5 * delta;
            } else {
                ncfail = 0;
                ++ncsuc;
                if (ratio >= p5 || ncsuc > 1) delta = std::max(delta, pnorm / p5);
                if (std::abs(ratio - 1.0) <= p1) delta = pnorm / p5;
            }

            // A successful iteration moves x.
            if (ratio >= p0001) {
                for (int j = 0; j < n; ++j) {
                    x[j] = wa2[j];  // the point just evaluated
                    wa2[j] = diag[j] * x[j];
                    fvec[j] = wa4[j];
                }
                summary.last_evaluation_at_x = true;
                xnorm = minpack_norm(n, wa2);
                fnorm = fnorm1;
                ++iter;
            }

            // Progress counters.
            ++nslow1;
            if (actred >= p001) nslow1 = 0;
            if (jeval) ++nslow2;
            if (actred >= p1) nslow2 = 0;

            if (delta <= o.xtol * xnorm || fnorm == 0.0) summary.info = 1;
            if (summary.info != 0) {
                describe(summary);
                return summary;
            }
            if (summary.nfev >= maxfev) summary.info = 2;
            if (p1 * std::max(p1 * delta, pnorm) <= kEpsMch * xnorm) summary.info = 3;
            if (nslow2 == 5) summary.info = 4;
            if (nslow1 == 10) summary.info = 5;
            if (summary.info != 0) {
                describe(summary);
                return summary;
            }

            if (ncfail == 2) break;  // a new Jacobian

            // Broyden's rank-one update of the factors.
            double* qty = qty_.data();
            q_transpose_times(wa4, qty);
            for (int j = 0; j < n; ++j) {
                wa2[j] = (qty[j] - wa3[j]) / pnorm;
                wa1[j] = diag[j] * ((diag[j] * wa1[j]) / pnorm);
                if (ratio >= p0001) qtf[j] = qty[j];
            }
            if (!r_packed_) pack_r();
            rank_one_update(n, r, wa1, wa2, wa3);
            rotate_q_and_qtf(wa2, wa3);
            jeval = false;
        }
    }
}

}  // namespace corvane
