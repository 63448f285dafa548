#include "ui/diagram_text_drawing.h"

#include <cmath>

#include <QString>

#include "ui/d_canvas.h"

namespace corvane::ui {

QColor diagram_text_colour(bool output) {
    return output ? QColor(QStringLiteral("purple")) : QColor(QStringLiteral("blue"));
}

QFont diagram_text_font(const DisplayScaling& scaling, bool output) {
    QFont f = scaled_font(scaling, QStringLiteral("Arial"), 10, output);
    // Where Arial is missing, a font of its width: the positions leave room
    // for Arial-wide texts, and the wider DejaVu Sans would run off the canvas.
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                   QStringLiteral("DejaVu Sans Condensed")});
    return f;
}

void draw_diagram_texts(D_canvas& canvas, const std::vector<DiagramText>& texts, const DisplayScaling& scaling) {
    const double picture_scaling_factor = scaling.picture_scaling_factor;
    for (const DiagramText& t : texts) {
        // nearbyint: halves to even, as the rounding of the positions asks.
        canvas.add_text(std::nearbyint(t.x * picture_scaling_factor), std::nearbyint(t.y * picture_scaling_factor),
                        QString::fromStdString(t.text), diagram_text_colour(t.output),
                        diagram_text_font(scaling, t.output), QString::fromStdString(t.tag));
    }
}

void remove_diagram_texts(D_canvas& canvas) {
    for (const std::string& tag : diagram_tags()) canvas.remove_tag(QString::fromStdString(tag));
}

}  // namespace corvane::ui
