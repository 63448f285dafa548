/*
 * Checks the drawing canvas and the column picture together: texts are placed by their centre and
 * removed by tag, diagram texts must keep off the picture's dark pixels, and the SVG must render
 * to the same pixels as the PNG. The tests share only the picture path and a sample report, and
 * each draws on a canvas of its own. The last two read real files from the asset folder, and the
 * text check works on the boxes of the drawn items, not on rendered text.
 */
#include <QApplication>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QImage>

#include <gtest/gtest.h>

#include "ui/d_canvas.h"
#include "ui/diagram_text_drawing.h"
#include "ui/display.h"

using namespace corvane::ui;

namespace {
// CORVANE_ASSET_DIR must be a string literal, since it is joined with "/" at compile time.
const QString kPicture = QStringLiteral(CORVANE_ASSET_DIR "/") + kColumnPictureFile;

// A finished run with the given end values; only what the texts show is set.
corvane::RunReport run_report(const corvane::BinarySystem& system, int Ns, int feed_tray, double R, double RP, double F,
                              double xD, double D, double xB, double B) {
    // The report keeps a pointer to `system`, which must outlive it. D and B go in as series of
    // one entry at time 600, so the given values are also the last ones.
    corvane::RunReport r;
    r.system = &system;
    r.settings.Ns = Ns;
    r.settings.feed_tray = feed_tray;
    r.settings.R = R;
    r.settings.RP = RP;
    r.series.t_val = {600.0};
    r.series.D_val = {D};
    r.series.B_val = {B};
    r.F = F;
    r.mt.xD = xD;
    r.mt.xB = xB;
    return r;
}

// The arguments are positional: after 7 stages and feed tray 3 come R 2.87, RP 21.1, F 0.074, xD
// 0.653, D 0.074, xB 0.012 and B 0.123.
const corvane::RunReport kSample =
    run_report(corvane::ethanol_water_system, 7, 3, 2.87, 21.1, 0.074, 0.653, 0.074, 0.012, 0.123);
}  // namespace

TEST(D_canvas, TextsAreCentredAndRemovedByTag) {
    D_canvas canvas;
    EXPECT_EQ(canvas.size(), QSize(390, 480));
    QImage picture(kColumnPictureSize, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    canvas.add_image(picture);

    const QFont font = diagram_text_font(DisplayScaling{}, false);
    auto* stages = canvas.add_text(275, 170, "Number of Stages: 7", Qt::blue, font, "NS");
    canvas.add_text(27, 330, "Tray 6", Qt::blue, font, "NS");
    canvas.add_text(275, 186, "Feed Tray: 3", Qt::blue, font, "FT");
    // The position given to add_text is the middle of the text, not its corner; half a pixel is
    // allowed for rounding.
    const QPointF centre = stages->sceneBoundingRect().center();
    EXPECT_NEAR(centre.x(), 275, 0.5);
    EXPECT_NEAR(centre.y(), 170, 0.5);

    EXPECT_EQ(canvas.items_with_tag("NS").size(), 2);
    EXPECT_EQ(canvas.items_with_tag("FT").size(), 1);
    EXPECT_EQ(canvas.items_with_tag("RR").size(), 0);
    canvas.remove_tag("NS");
    EXPECT_EQ(canvas.items_with_tag("NS").size(), 0);
    EXPECT_EQ(canvas.items_with_tag("FT").size(), 1);
    ASSERT_EQ(canvas.items_with_tag(kDiagramTag).size(), 1);

    // Removing every text tag leaves the picture alone.
    draw_diagram_texts(canvas, corvane::diagram_texts(kSample), DisplayScaling{});
    // One picture, the "FT" text left from above and 15 diagram texts make 17 items. The removal
    // that follows must also take that hand-made "FT" text, as only one item may remain.
    EXPECT_EQ(canvas.scene()->items().size(), 1 + 1 + 15);
    remove_diagram_texts(canvas);
    EXPECT_EQ(canvas.scene()->items().size(), 1);
    EXPECT_EQ(D_canvas::tag_of(canvas.scene()->items().front()), kDiagramTag);
}

// Every diagram text, at the largest display scaling, lies on blank picture:
// no text crosses a line of the drawing.
TEST(ColumnPicture, TextsSitOnBlankPicture) {
    const QImage picture = load_column_picture(kPicture);
    ASSERT_FALSE(picture.isNull()) << kPicture.toStdString();
    ASSERT_EQ(picture.size(), kColumnPictureSize);

    DisplayScaling largest;
    largest.scaling_factor = 1.35;

    // Long but plausible values, two-digit stage counts included.
    const corvane::RunReport long_values =
        run_report(corvane::methanol_isopropanol_system, 10, 8, 2.875, 59.5, 0.123, 0.953, 0.123, 0.012, 0.123);
    for (const corvane::RunReport& r : {kSample, long_values}) {
        // No picture is added here, so every item in the scene must be a text and the cast below
        // has to succeed.
        D_canvas canvas;
        draw_diagram_texts(canvas, corvane::diagram_texts(r), largest);
        for (QGraphicsItem* item : canvas.scene()->items()) {
            // The box is widened to whole pixels, then by one more on each side, and clipped so
            // that pixel() stays inside the picture. A text from x 10.4 to 50.2 is checked over
            // columns 9 to 51.
            const QRect box =
                item->sceneBoundingRect().toAlignedRect().adjusted(-1, -1, 1, 1) & QRect(QPoint(0, 0), picture.size());
            int dark = 0;
            // QRect's bottom() and right() are the last row and column inside the box, hence the
            // <= in both loops.
            for (int y = box.top(); y <= box.bottom(); ++y) {
                for (int x = box.left(); x <= box.right(); ++x) {
                    // Near-white counts as blank: a gray of 250 passes, while 244 is counted as
                    // dark.
                    if (qGray(picture.pixel(x, y)) < 245) ++dark;
                }
            }
            const auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(dark, 0) << text->text().toStdString();
        }
    }
}

// The column picture drawn from its SVG source is, at pixel ratio 1, the
// PNG rendered from it, labels included, also under the display scaling's
// pixel-sized application font.
TEST(DiagramCanvas, TheSvgPictureIsThePngAtRatioOne) {
    // The scaling changes the application-wide font, so the picture has to be drawn between that
    // call and the setFont that puts the saved font back.
    const QFont saved = QApplication::font();
    apply_font_scaling(DisplayScaling{});
    D_canvas canvas;
    ASSERT_NE(canvas.add_svg(QStringLiteral(CORVANE_ASSET_DIR "/") + kColumnPictureSource, QSizeF(kColumnPictureSize)),
              nullptr);
    const QImage drawn = canvas.render_to_image();
    QApplication::setFont(saved);
    const QImage png(kPicture);
    // A PNG that fails to load has size 0 by 0 and stops the test here; otherwise the loops would
    // compare nothing and find no difference.
    ASSERT_EQ(png.size(), kColumnPictureSize);
    int different = 0;
    for (int y = 0; y < png.height(); ++y)
        for (int x = 0; x < png.width(); ++x)
            if (drawn.pixelColor(x, y).rgb() != png.pixelColor(x, y).rgb()) ++different;
    // Differences are counted and checked once, so a bad rendering gives one failure with its
    // extent instead of one for each pixel. rgb() leaves out the alpha channel, so transparency is
    // not compared.
    EXPECT_EQ(different, 0);
    EXPECT_EQ(canvas.add_svg(QStringLiteral(CORVANE_ASSET_DIR "/no_such_picture.svg"), QSizeF(kColumnPictureSize)),
              nullptr);
}
