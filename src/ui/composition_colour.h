#pragma once
// The colour of a liquid composition on the column picture: the viridis
// scale (dark purple through teal to yellow), which stays readable for
// colour-blind readers and in grey print because its lightness rises
// steadily with the value.

#include <QColor>
#include <QImage>

namespace corvane::ui {

// The colour of a mole fraction; values outside 0..1 take the end colours.
QColor composition_colour(double x);

// The scale from 0 (left) to 1 (right) as a bar of the given size.
QImage composition_scale_bar(int width, int height);

}  // namespace corvane::ui
