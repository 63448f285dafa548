#pragma once
// The real trays against the ideal stages on the McCabe-Thiele diagram: the
// end state's tray points (x and y of every stage at the last kept time;
// with a tray efficiency below one they lie between the operating lines and
// the equilibrium curve) and the staircase of ideal stages stepped off from
// the distillate between the equilibrium curve and the operating lines.
// Shown on request in the diagram's window; the figure as built and its
// saved file never hold them.

#include <QVector>

#include <qcustomplot.h>

#include "properties/component_data.h"
#include "runs/ideal_stages.h"
#include "runs/result_series.h"

namespace corvane {

struct TrayOverlay {
    QVector<double> tray_x, tray_y;  // stages 1..Ns
    QVector<double> step_x, step_y;  // corners of the staircase, from (xD, xD) down
    bool empty() const { return tray_x.isEmpty() && step_x.isEmpty(); }
};

// The core's staircase of ideal stages (runs/ideal_stages.h) as the overlay's.
void step_off_ideal_stages(const BinarySystem& system, const McCabeThiele& mt, TrayOverlay& overlay,
                           int max_steps = 100);

// The overlay of a run's end state (no tray points without a series).
TrayOverlay mccabe_thiele_trays(const ResultSeries* series, const McCabeThiele& mt, const BinarySystem& system);

// Adds the overlay to the diagram's panel as two curves, "trays" (points)
// and "ideal stages" (the staircase), hidden; returns them in that order.
std::pair<QCPCurve*, QCPCurve*> add_tray_overlay(QCPAxisRect* panel, const TrayOverlay& overlay);

// Whether a curve is the overlay's tray points, and the name of its point
// `index` (0-based) among `count`: "Tray 4", the last "Tray 7 (Reboiler)",
// as the tray table names them.
bool is_tray_points(const QCPCurve& curve);
QString tray_point_name(int index, int count);

}  // namespace corvane
