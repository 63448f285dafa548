#include "model/interpolating_polynomial.h"

#include <Eigen/Dense>
#include <Eigen/Eigenvalues>

#include <cmath>

namespace corvane {

namespace {

constexpr int kMaxConstraints = 6;  // three samples, each with a value and a slope
constexpr int kMaxRootDegree = kMaxConstraints - 2;

// Coefficients, highest degree first.
using Polynomial = Eigen::Matrix<double, Eigen::Dynamic, 1, 0, kMaxConstraints, 1>;
using Square = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, 0, kMaxConstraints, kMaxConstraints>;
using Companion = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, 0, kMaxRootDegree, kMaxRootDegree>;
using Roots = Eigen::Matrix<double, Eigen::Dynamic, 1, 0, kMaxRootDegree, 1>;

double evaluate(const Polynomial& p, double x) {
    double v = 0.0;
    for (int i = 0; i < p.size(); ++i) v = v * x + p(i);
    return v;
}

Polynomial derivative(const Polynomial& p) {
    const int degree = static_cast<int>(p.size()) - 1;
    if (degree == 0) return Polynomial::Zero(1);
    Polynomial d(degree);
    for (int i = 0; i < degree; ++i) d(i) = (degree - i) * p(i);
    return d;
}

// The polynomial whose values and slopes at the samples are theirs: one
// equation per known value or slope, solved by a fully pivoted LU that
// takes a singular system as it comes.
Polynomial interpolating_polynomial(const LineSample* samples, int count) {
    int constraints = 0;
    for (int i = 0; i < count; ++i) constraints += samples[i].value_valid + samples[i].slope_valid;
    const int degree = constraints - 1;
    Square lhs = Square::Zero(constraints, constraints);
    Polynomial rhs = Polynomial::Zero(constraints);
    int row = 0;
    for (int i = 0; i < count; ++i) {
        const LineSample& s = samples[i];
        if (s.value_valid) {
            for (int j = 0; j <= degree; ++j) lhs(row, j) = std::pow(s.x, degree - j);
            rhs(row++) = s.value;
        }
        if (s.slope_valid) {
            for (int j = 0; j < degree; ++j) lhs(row, j) = (degree - j) * std::pow(s.x, degree - j - 1);
            rhs(row++) = s.slope;
        }
    }
    Eigen::FullPivLU<Square> lu(lhs);
    return lu.setThreshold(0.0).solve(rhs);
}

// Scales row/column pairs of the companion matrix by powers of two until
// its off-diagonal 1-norms stop falling: the eigenvalues are the same, the
// eigen-solver's rounding smaller.
void balance(Companion& c) {
    Companion off = c;
    off.diagonal().setZero();
    const int degree = static_cast<int>(c.rows());
    constexpr double gamma = 0.9;
    bool changed = false;
    do {
        changed = false;
        for (int i = 0; i < degree; ++i) {
            const double row_norm = off.row(i).lpNorm<1>();
            const double col_norm = off.col(i).lpNorm<1>();
            int exponent = 0;
            std::frexp(row_norm / col_norm, &exponent);
            exponent /= 2;
            if (exponent == 0) continue;
            const double scaled_col = std::ldexp(col_norm, exponent);
            const double scaled_row = std::ldexp(row_norm, -exponent);
            if (scaled_col + scaled_row < gamma * (col_norm + row_norm)) {
                changed = true;
                off.row(i) *= std::ldexp(1.0, -exponent);
                off.col(i) *= std::ldexp(1.0, exponent);
            }
        }
    } while (changed);
    off.diagonal() = c.diagonal();
    c = off;
}

// Real parts of the roots of p (complex pairs give their real part twice).
// False when the eigen-solver does not converge.
bool root_real_parts(const Polynomial& p_in, Roots& roots) {
    int lead = 0;
    while (lead < p_in.size() - 1 && p_in(lead) == 0.0) ++lead;
    Polynomial p = p_in.tail(p_in.size() - lead);
    const int degree = static_cast<int>(p.size()) - 1;
    roots.resize(0);
    if (degree == 0) return true;
    if (degree == 1) {
        roots.resize(1);
        roots(0) = -p(1) / p(0);
        return true;
    }
    if (degree == 2) {
        const double a = p(0), b = p(1), c = p(2);
        const double D = b * b - 4 * a * c;
        const double sqrt_D = std::sqrt(std::abs(D));
        roots.resize(2);
        if (D >= 0) {
            // Stable forms of the two real roots.
            if (b >= 0) {
                roots(0) = (-b - sqrt_D) / (2.0 * a);
                roots(1) = (2.0 * c) / (-b - sqrt_D);
            } else {
                roots(0) = (2.0 * c) / (-b + sqrt_D);
                roots(1) = (-b + sqrt_D) / (2.0 * a);
            }
        } else {
            roots(0) = roots(1) = -b / (2.0 * a);
        }
        return true;
    }
    p /= p(0);
    Companion c = Companion::Zero(degree, degree);
    c.diagonal(-1).setOnes();
    c.col(degree - 1) = -p.reverse().head(degree);
    balance(c);
    Eigen::EigenSolver<Companion> solver(c, false);
    if (solver.info() != Eigen::Success) return false;
    roots = solver.eigenvalues().real();
    return true;
}

}  // namespace

double minimizing_interpolated_step(const LineSample* samples, int count, double lo, double hi) {
    const Polynomial p = interpolating_polynomial(samples, count);
    double best_x = (lo + hi) / 2.0;
    double best = evaluate(p, best_x);
    const auto consider = [&](double x) {
        const double v = evaluate(p, x);
        if (v < best) {
            best = v;
            best_x = x;
        }
    };
    consider(lo);
    consider(hi);
    Roots roots;
    if (p.size() > 2 && root_real_parts(derivative(p), roots)) {
        for (int i = 0; i < roots.size(); ++i) {
            if (roots(i) >= lo && roots(i) <= hi) consider(roots(i));
        }
    }
    for (int i = 0; i < count; ++i) {
        if (samples[i].x >= lo && samples[i].x <= hi) consider(samples[i].x);
    }
    return best_x;
}

}  // namespace corvane
