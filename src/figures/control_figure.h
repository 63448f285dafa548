#pragma once
// The fourth result figure, "Control", of a run of the column with a reflux
// drum, a reboiler sump and their controllers: three panels against time,
//   the drum and sump levels with their set points,
//   the manipulated flows (reflux, distillate, bottoms) with the duty on the right axis,
//   the controlled temperature with its set point (with the temperature
//   loop off: the drum's and the sump's compositions),
// as the figures' description has them (figures/figure_description.h).
// A figure of kFigureWidthPx x kFigureHeightPx, built once as the others.

#include <memory>
#include <vector>

#include <qcustomplot.h>

#include "runs/run_report.h"

namespace corvane {

inline constexpr const char* kControlFigureTitle = "Control";

// The figure, or none for a run of the built-in column.
std::unique_ptr<QCustomPlot> build_control_figure(const RunReport& report);

// Several closed-loop runs drawn together, for comparing them: every panel
// draws every run's curves, each run in its colour family (a panel's
// quantities from the family's dark end to its light end, each curve in
// its own line style) with one legend entry per run, beside a key of the
// panel's curves. A curve is named "<run name>: <label>" ("Run 2: drum").
// The third panel is the controlled temperature when every run holds the
// same stage's temperature, otherwise the drum's and the sump's
// compositions, which every run has. The time axis runs to the latest end,
// the value axes span every run's curves. Runs of the built-in column are
// left out; none when no run is left.
struct OverlayControlRun {
    const RunReport* report = nullptr;
    QString name;            // the legend entry, e.g. "Run 2"
    int colour_family = -1;  // the run's colour family; -1: its place in the list
};
std::unique_ptr<QCustomPlot> build_overlay_control_figure(const std::vector<OverlayControlRun>& runs);

}  // namespace corvane
