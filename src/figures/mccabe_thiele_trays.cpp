/*
 * Collects a run's last kept stage compositions and the staircase of ideal stages as plain
 * vectors, then turns them into two curves on the diagram's bottom and left axes. The object name
 * set on the tray points is what later tells that curve from the others.
 */
#include "figures/mccabe_thiele_trays.h"

#include <algorithm>

#include "texts/tray_names.h"

namespace corvane {

namespace {

const QColor kTrayColour(QStringLiteral("#E69F00"));
const QColor kStepColour(QStringLiteral("#555555"));
constexpr const char* kTrayPointsName = "trays";

}  // namespace

// Replaces only the staircase, so an overlay's tray points survive stepping off again.
void step_off_ideal_stages(const BinarySystem& system, const McCabeThiele& mt, TrayOverlay& overlay, int max_steps) {
    const IdealStages s = ideal_stages(system, mt, max_steps);
    overlay.step_x = QVector<double>(s.x.begin(), s.x.end());
    overlay.step_y = QVector<double>(s.y.begin(), s.y.end());
}

TrayOverlay mccabe_thiele_trays(const ResultSeries* series, const McCabeThiele& mt, const BinarySystem& system) {
    TrayOverlay overlay;
    if (series && !series->x_val.empty()) {
        const auto& x = series->x_val.back();
        const auto& y = series->y_val.back();
        // Only whole pairs are kept: 7 x values and 6 y values give 6 points.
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
    // QCPCurve keeps points in the order given, where QCPGraph would sort them by x and break the
    // staircase. The plot owns the curve from construction. The trays are created second, so they
    // draw over the steps.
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

QString tray_point_name(int index, int count) { return QString::fromStdString(tray_name(index, count)); }

}  // namespace corvane
