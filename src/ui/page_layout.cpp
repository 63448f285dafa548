/*
 * Builds layouts whose margins and spacing are set outright, since a new Qt layout otherwise takes
 * them from the widget style.
 */
#include "ui/page_layout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QWidget>

namespace corvane::ui {

QGridLayout* grid_of(QWidget* w, int margin) {
    auto* grid = new QGridLayout(w);
    grid->setContentsMargins(margin, margin, margin, margin);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    return grid;
}

QWidget* padded(QWidget* parent, QWidget* content, int left, int top, int right, int bottom) {
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(left, top, right, bottom);
    layout->setSpacing(0);
    // From here the box owns the content and deletes it with itself.
    content->setParent(box);
    layout->addWidget(content);
    return box;
}

QWidget* padded(QWidget* content, int left, int top, int right, int bottom) {
    // The parent is read before the inner call moves the content into the box.
    return padded(content->parentWidget(), content, left, top, right, bottom);
}

void place_input(QGridLayout* g, QWidget* w, int row, int column) {
    // The right margin of column 0 already separates the two inputs, so the gap is 10 px, not 20.
    w->setContentsMargins(column == 0 ? 10 : 0, 0, 10, 0);
    g->addWidget(w, row, column);
}

}  // namespace corvane::ui
