#pragma once
// The figure of a parameter study: four panels (xD, xB, D and B against the
// first swept setting) in a 2 x 2 grid, in the look of the result figures,
// 1200 x 600 logical pixels, saved like them at 300 dpi (3600 x 1800).
// Points whose run ended early or warned are marked with an open symbol,
// one symbol per reason, named in the legend. A QApplication must exist.

#include <memory>

#include <qcustomplot.h>

#include "figures/study_plot.h"

namespace corvane {

std::unique_ptr<QCustomPlot> build_study_figure(const StudyPlot& plot);

}  // namespace corvane
