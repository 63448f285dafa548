#pragma once
// Drawing a run's diagram texts (texts/diagram_texts.h) on the canvas: inputs
// blue, outputs purple italic, each under its tag.

#include <vector>

#include <QColor>
#include <QFont>

#include "texts/diagram_texts.h"
#include "ui/display.h"

namespace corvane::ui {

class D_canvas;

QColor diagram_text_colour(bool output);
// "Arial 10", italic for outputs, at the display scaling; a font of Arial's
// width where Arial itself is not installed.
QFont diagram_text_font(const DisplayScaling& scaling, bool output);

// Draws the texts in order in the display scaling's font, positions
// multiplied by its picture_scaling_factor and rounded to whole pixels.
void draw_diagram_texts(D_canvas& canvas, const std::vector<DiagramText>& texts, const DisplayScaling& scaling);

// Removes every text a run draws; the picture stays.
void remove_diagram_texts(D_canvas& canvas);

}  // namespace corvane::ui
