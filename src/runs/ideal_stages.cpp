#include "runs/ideal_stages.h"

#include "properties/mixture.h"

namespace corvane {

namespace {

constexpr double kPressure = 760.0;     // mmHg, as the diagram's equilibrium curve
constexpr double kSmallestStep = 1e-6;  // a step narrower than this: the lines pinch

double line_y(double x0, double x1, double y1, double x) {
    // Through (x0, x0) and (x1, y1).
    if (x1 == x0) return x;
    return x0 + (x - x0) * (y1 - x0) / (x1 - x0);
}

}  // namespace

double equilibrium_x(const BinarySystem& system, double y) {
    // The equilibrium curve rises with x: bisection on [0, 1].
    double lo = 0.0;
    double hi = 1.0;
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        (EquilibriumXY(system, mid, kPressure) < y ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

double operating_line_y(const McCabeThiele& mt, double x) {
    return x >= mt.xint[0] ? line_y(mt.xD, mt.xint[0], mt.xint[1], x) : line_y(mt.xB, mt.xint[0], mt.xint[1], x);
}

IdealStages ideal_stages(const BinarySystem& system, const McCabeThiele& mt, int max_steps) {
    IdealStages s;
    if (!(mt.xD > mt.xB)) return s;
    const auto corner = [&s](double x, double y) {
        s.x.push_back(x);
        s.y.push_back(y);
    };
    double x = mt.xD;
    double y = mt.xD;
    corner(x, y);
    for (int step = 0; step < max_steps; ++step) {
        const double x_eq = equilibrium_x(system, y);
        corner(x_eq, y);
        if (x_eq <= mt.xB) {
            corner(x_eq, x_eq);
            return s;
        }
        if (x - x_eq < kSmallestStep) return s;
        x = x_eq;
        y = operating_line_y(mt, x);
        corner(x, y);
    }
    return s;
}

}  // namespace corvane
