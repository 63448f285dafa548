#pragma once
// The fourth result figure, "Control", of a run of the column with a reflux
// drum, a reboiler sump and their controllers: three panels against time,
//   the drum and sump levels with their set points,
//   the manipulated flows (reflux, distillate, bottoms) with the duty on the right axis,
//   the controlled temperature with its set point (with the temperature
//   loop off: the drum's and the sump's compositions).
// A figure of kFigureWidthPx x kFigureHeightPx, built once as the others,
// from the figure's description (runs/control_figure_panels.h).

#include <memory>

#include <qcustomplot.h>

#include "runs/control_figure_panels.h"
#include "runs/run_report.h"

namespace corvane {

// The figure, or none for a run of the built-in column.
std::unique_ptr<QCustomPlot> build_control_figure(const RunReport& report);

}  // namespace corvane
