/*
 * Formats one run's values into texts with fixed positions and puts them on a D_canvas.
 * diagram_texts builds the list, and draw_diagram_texts scales the positions, picks colour and
 * font from the output flag and adds the texts in list order. The tags tie drawing to removal: a
 * caller clears the tags from diagram_text_tags before drawing a new run, or the old texts stay
 * underneath.
 */
#include "ui/diagram_texts.h"

#include <cmath>

#include "ui/d_canvas.h"
#include "ui/display.h"
#include "ui/number_text.h"

namespace corvane::ui {

namespace {
QString fixed(double v, int decimals) { return QString::number(v, 'f', decimals); }
}  // namespace

// Three entries share the tag NS, so removing that tag clears them together. With Ns 12 they read
// "Number of Stages: 12", "Tray 11" and "12".
QList<DiagramText> diagram_texts(const DiagramValues& v) {
    const QString frac = v.MVC + QStringLiteral(" Frac: ");
    return {
        {"Inp", "Blue: Input", 49, 450, false},
        {"Outp", "Purple: Output", 60, 465, true},
        {"NS", QStringLiteral("Number of Stages: %1").arg(v.Ns), 275, 170, false},
        {"FT", QStringLiteral("Feed Tray: %1").arg(v.feed_tray), 275, 186, false},
        {"F", QStringLiteral("Feed Flow: %1 mol/s").arg(fixed(v.F, 3)), 275, 201, false},
        {"feed", frac + fixed(v.zF, 2), 275, 216, false},
        {"dist", frac + fixed(v.xD, 3), 325, 65, true},
        {"D", QStringLiteral("Dist. Flow: %1 mol/s").arg(fixed(v.D, 3)), 325, 77, true},
        {"bot", frac + fixed(v.xB, 3), 292, 455, true},
        {"B", QStringLiteral("Bot. Flow: %1 mol/s").arg(fixed(v.B, 3)), 292, 467, true},
        {"RR", QStringLiteral("Reflux Ratio: ") + number_text(Number::real(v.R)), 205, 120, false},
        {"RPL", QStringLiteral("Reboiler Power: %1 kW").arg(fixed(v.RP, 1)), 310, 390, false},
        {"RPEFF", QStringLiteral("Reboiler Efficiency: %1%").arg(fixed(v.Qreb_eff_set, 0)), 310,
         405, false},
        {"NS", QStringLiteral("Tray %1").arg(v.Ns - 1), 27, 330, false},
        {"NS", QString::number(v.Ns), 190, 358, false},
    };
}

// Has to name each tag used in diagram_texts; a tag missing here would leave its text on the
// canvas.
QStringList diagram_text_tags() {
    return {"NS", "FT", "F", "feed", "dist", "D", "bot", "B", "RR", "RPL", "RPEFF", "Inp", "Outp"};
}

QColor diagram_text_colour(bool output) {
    return output ? QColor(QStringLiteral("purple")) : QColor(QStringLiteral("blue"));
}

QFont diagram_text_font(bool output) {
    QFont f = scaled_font(QStringLiteral("Arial"), 10, output);
    // Where Arial is missing, a font of its width: the positions leave room
    // for Arial-wide texts, and the wider DejaVu Sans would run off the canvas.
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                   QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans Condensed")});
    return f;
}

void draw_diagram_texts(D_canvas& canvas, const QList<DiagramText>& texts,
                        double picture_scaling_factor) {
    for (const DiagramText& t : texts) {
        // Halves go to the even neighbour: at scaling 0.5, x 275 gives 137.5 and lands on 138,
        // while y 65 gives 32.5 and lands on 32.
        canvas.add_text(std::nearbyint(t.x * picture_scaling_factor),
                        std::nearbyint(t.y * picture_scaling_factor), t.text,
                        diagram_text_colour(t.output), diagram_text_font(t.output), t.tag);
    }
}

}  // namespace corvane::ui
