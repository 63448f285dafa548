// Renders the column picture from its SVG source, and optionally the canvas
// with the fifteen diagram texts written on it, for checking by eye that no
// text crosses a line of the drawing.
//
//   corvane-render-picture SOURCE.svg OUT.png [OVERLAY.png [SCALING]]
//
// SCALING is the toolkit scaling in pixels per point (default 1.35, the
// largest the program uses).
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

#include "ui/d_canvas.h"
#include "ui/diagram_text_drawing.h"
#include "ui/display.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        err << "usage: corvane-render-picture SOURCE.svg OUT.png [OVERLAY.png [SCALING]]\n";
        return 2;
    }

    using namespace corvane::ui;
    QSvgRenderer svg(args[1]);
    if (!svg.isValid()) {
        err << "cannot read " << args[1] << "\n";
        return 1;
    }
    QImage picture(kColumnPictureSize, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p, QRectF(QPointF(0, 0), kColumnPictureSize));
    }
    if (!picture.convertToFormat(QImage::Format_RGB32).save(args[2])) {
        err << "cannot write " << args[2] << "\n";
        return 1;
    }

    if (args.size() >= 4) {
        DisplayScaling display_scaling;
        if (args.size() >= 5) {
            bool ok = false;
            const double scaling = args[4].toDouble(&ok);
            if (!ok) {
                err << "bad scaling " << args[4] << "\n";
                return 2;
            }
            display_scaling.scaling_factor = scaling;
        }
        D_canvas canvas;
        canvas.add_image(picture);
        // A run of the Ethanol-Water defaults.
        corvane::RunReport run;
        run.settings.R = 2.87;
        run.settings.RP = 21.1;
        run.series.t_val = {600.0};
        run.series.D_val = {0.074};
        run.series.B_val = {0.123};
        run.F = 0.074;
        run.mt.xD = 0.653;
        run.mt.xB = 0.012;
        draw_diagram_texts(canvas, corvane::diagram_texts(run), display_scaling);
        if (!canvas.render_to_image().save(args[3])) {
            err << "cannot write " << args[3] << "\n";
            return 1;
        }
    }
    return 0;
}
