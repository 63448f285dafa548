#pragma once
// The run's inputs and outputs written onto the column diagram: fifteen texts
// at fixed positions (centres, canvas pixels at picture scaling 1), inputs in
// blue, outputs in purple italic. Each text carries the tag by which the next
// run removes it.

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

namespace corvane::ui {

class D_canvas;

struct DiagramText {
    QString tag;
    QString text;
    int x;
    int y;
    bool output;  // purple italic when set, blue otherwise
};

// The values a run writes onto the diagram.
struct DiagramValues {
    int Ns;             // number of stages
    int feed_tray;
    double F;           // feed molar flow, mol/s
    QString MVC;        // short name of the more volatile component
    double zF;          // feed mole fraction
    double xD;          // distillate mole fraction
    double D;           // distillate flow, mol/s
    double xB;          // bottoms mole fraction
    double B;           // bottoms flow, mol/s
    double R;           // reflux ratio
    double RP;          // reboiler power, kW
    double Qreb_eff_set;  // reboiler efficiency, %
};

// The fifteen texts in drawing order.
QList<DiagramText> diagram_texts(const DiagramValues& v);

// Every tag the texts use (each once), for removing them before a new run.
QStringList diagram_text_tags();

QColor diagram_text_colour(bool output);
// "Arial 10", italic for outputs, at the display scaling; a font of Arial's
// width where Arial itself is not installed.
QFont diagram_text_font(bool output);

// Draws the texts on the canvas, positions multiplied by
// picture_scaling_factor and rounded.
void draw_diagram_texts(D_canvas& canvas, const QList<DiagramText>& texts,
                        double picture_scaling_factor = 1.0);

}  // namespace corvane::ui
