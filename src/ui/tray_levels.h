#pragma once
// The trays of a run at one output second, drawn inside the shell of the
// column picture: the shell is divided into one slot per tray (tray 1 at the
// top), and each slot is filled from its bottom to the tray's clear-liquid
// height, in the colour of the tray's liquid composition. The feed line is
// led from the picture's feed inlet to the feed tray's slot.
//
// The fill is relative to the run's largest clear-liquid height (any tray,
// any second), so one slot full means that height and levels can be
// compared between trays and seconds.

#include <cstddef>
#include <vector>

#include <QColor>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>

#include "runs/result_series.h"

class QPainter;

namespace corvane::ui {

struct TrayLevel {
    double fill;    // clear-liquid height as a fraction of the full slot, 0..1
    QColor colour;  // of the tray's liquid composition
};

// The largest clear-liquid height of the run, mm (1 when the run has none).
double full_tray_level(const ResultSeries& s);

// Trays 1..Ns-1 at output row `row`.
std::vector<TrayLevel> tray_levels(const ResultSeries& s, std::size_t row, double full_mm);

// Tray n's slot (1-based, of `trays`) in canvas pixels.
QRectF tray_slot(int tray, int trays, double picture_scaling_factor);

// The feed line to tray `feed_tray` of `trays`, in canvas pixels: from the
// picture's feed inlet on the left at the picture's feed height, beside the
// shell up or down to the feed tray's slot (clear of the texts left of the
// column), then into the shell just below the slot's top, where the liquid
// of the tray above comes down.
QPainterPath feed_line(int feed_tray, int trays, double picture_scaling_factor);
// The arrow head at its end, its tip on the shell wall.
QPolygonF feed_arrow_head(int feed_tray, int trays, double picture_scaling_factor);
// The part of the picture that holds its own feed arrow, hidden under the
// run's trays.
QRectF picture_feed_arrow(double picture_scaling_factor);

// The run's trays and feed line drawn over the column picture.
void paint_tray_levels(QPainter& painter, const std::vector<TrayLevel>& trays, int feed_tray,
                       double picture_scaling_factor);

}  // namespace corvane::ui
