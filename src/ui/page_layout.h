#pragma once
// Layout pieces shared by the simulation page and its intervention panel:
// gap-free grids, padded boxes around grid cells and the margins of numeric
// inputs in the two-column settings frames.

class QGridLayout;
class QWidget;

namespace corvane::ui {

// A grid on `w` with the given outer margin and no spacing between cells.
QGridLayout* grid_of(QWidget* w, int margin = 0);

// A box on `parent` holding `content` with padding around it (left, top,
// right, bottom), for grid cells whose content should keep a distance from
// its neighbours.
QWidget* padded(QWidget* parent, QWidget* content, int left, int top, int right, int bottom);

// The same, with the box on the content's present parent.
QWidget* padded(QWidget* content, int left, int top, int right, int bottom);

// A numeric input in a two-column frame grid. Column 0: 10 px either side;
// column 1: none left, 10 right.
void place_input(QGridLayout* g, QWidget* w, int row, int column);

}  // namespace corvane::ui
