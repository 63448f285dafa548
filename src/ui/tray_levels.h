#pragma once
// The trays of a run at one output second, drawn inside the shell of the
// column picture: the shell is divided into one slot per tray (tray 1 at the
// top), and each slot is filled from its bottom to the tray's clear-liquid
// height, in the colour of the tray's liquid composition.
//
// The fill is relative to the run's largest clear-liquid height (any tray,
// any second), so one slot full means that height and levels can be
// compared between trays and seconds.

#include <cstddef>
#include <vector>

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>

#include "runs/result_series.h"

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

// The slots drawn on a transparent image of the canvas's size.
QImage tray_levels_image(const std::vector<TrayLevel>& trays, QSize canvas_size, double picture_scaling_factor);

}  // namespace corvane::ui
