#include "figures/mccabe_thiele_trays.h"

#include <algorithm>
#include <cmath>

#include "properties/mixture.h"

namespace corvane {

namespace {

constexpr double kPressure = 760.0;       // mmHg, as the diagram's equilibrium curve
constexpr double kSmallestStep = 1e-6;    // a step narrower than this: the lines pinch
const QColor kTrayColour(QStringLiteral("#E69F00"));
const QColor kStepColour(QStringLiteral("#555555"));
constexpr const char* kTrayPointsName = "trays";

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

void step_off_ideal_stages(const BinarySystem& system, const McCabeThiele& mt, TrayOverlay& overlay, int max_steps) {
    overlay.step_x.clear();
    overlay.step_y.clear();
    if (!(mt.xD > mt.xB)) return;
    double x = mt.xD;
    double y = mt.xD;
    overlay.step_x << x;
    overlay.step_y << y;
    for (int step = 0; step < max_steps; ++step) {
        const double x_eq = equilibrium_x(system, y);
        overlay.step_x << x_eq;
        overlay.step_y << y;
        if (x_eq <= mt.xB) {
            overlay.step_x << x_eq;
            overlay.step_y << x_eq;
            return;
        }
        if (x - x_eq < kSmallestStep) return;
        x = x_eq;
        y = operating_line_y(mt, x);
        overlay.step_x << x;
        overlay.step_y << y;
    }
}

TrayOverlay mccabe_thiele_trays(const ResultSeries* series, const McCabeThiele& mt, const BinarySystem& system) {
    TrayOverlay overlay;
    if (series && !series->x_val.empty()) {
        const auto& x = series->x_val.back();
        const auto& y = series->y_val.back();
        for (std::size_t n = 0; n < std::min(x.size(), y.size()); ++n) {
            overlay.tray_x << x[n];
            overlay.tray_y << y[n];
        }
    }
    step_off_ideal_stages(system, mt, overlay);
    return overlay;
}

std::pair<QCPCurve*, QCPCurve*> add_tray_overlay(QCPAxisRect* panel, const TrayOverlay& overlay) {
    QCPAxis* x_axis = panel->axis(QCPAxis::atBottom);
    QCPAxis* y_axis = panel->axis(QCPAxis::atLeft);
    auto* steps = new QCPCurve(x_axis, y_axis);
    steps->setObjectName(QStringLiteral("ideal stages"));
    steps->setPen(QPen(kStepColour, 1.5, Qt::DashLine));
    steps->setData(overlay.step_x, overlay.step_y);
    steps->setVisible(false);
    auto* trays = new QCPCurve(x_axis, y_axis);
    trays->setObjectName(QLatin1String(kTrayPointsName));
    trays->setLineStyle(QCPCurve::lsNone);
    trays->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(Qt::black, 1.2), QBrush(kTrayColour), 8));
    trays->setData(overlay.tray_x, overlay.tray_y);
    trays->setVisible(false);
    return {trays, steps};
}

bool is_tray_points(const QCPCurve& curve) { return curve.objectName() == QLatin1String(kTrayPointsName); }

QString tray_point_name(int index, int count) {
    const QString name = QStringLiteral("Tray %1").arg(index + 1);
    return index + 1 == count ? name + QStringLiteral(" (Reboiler)") : name;
}

}  // namespace corvane
