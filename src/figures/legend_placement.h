#pragma once
// Where a panel's legend stands: in the corner (or at the middle of a side)
// of the panel's data area where its box covers the fewest pieces of the
// panel's curves, so that no stage's curve hides behind it in the window or
// in the saved figure where the panel has room for it. The value axes keep
// their ranges.

class QCPAxisRect;
class QCPLegend;

namespace corvane::figure_style {

// The panel's legend (held by its inset layout), or null for a panel
// without one.
QCPLegend* panel_legend(QCPAxisRect* rect);

// Moves the panel's legend to the place that covers the fewest curve
// pieces, the first of upper right, upper left, lower right, lower left,
// middle right and middle left when several cover as few (so the upper
// right wherever it hides nothing). The figure must be laid out at its size
// (replotted) before; it is to be replotted after.
void place_legend_clear_of_curves(QCPAxisRect* rect);

}  // namespace corvane::figure_style
