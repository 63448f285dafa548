#include <QApplication>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QImage>

#include <gtest/gtest.h>

#include "ui/d_canvas.h"
#include "ui/diagram_texts.h"
#include "ui/display.h"

using namespace corvane::ui;

namespace {
const QString kPicture = QStringLiteral(CORVANE_ASSET_DIR "/") + kColumnPictureFile;

const DiagramValues kSample{7, 3, 0.074, "EtOH", 0.15, 0.653, 0.074, 0.012, 0.123, 2.87, 21.1, 55};
}  // namespace

TEST(D_canvas, TextsAreCentredAndRemovedByTag) {
    D_canvas canvas;
    EXPECT_EQ(canvas.size(), QSize(390, 480));
    QImage picture(kColumnPictureSize, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    canvas.add_image(picture);

    const QFont font = diagram_text_font(false);
    auto* stages = canvas.add_text(275, 170, "Number of Stages: 7", Qt::blue, font, "NS");
    canvas.add_text(27, 330, "Tray 6", Qt::blue, font, "NS");
    canvas.add_text(275, 186, "Feed Tray: 3", Qt::blue, font, "FT");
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
    draw_diagram_texts(canvas, diagram_texts(kSample));
    EXPECT_EQ(canvas.scene()->items().size(), 1 + 1 + 15);
    for (const QString& tag : diagram_text_tags()) canvas.remove_tag(tag);
    EXPECT_EQ(canvas.scene()->items().size(), 1);
    EXPECT_EQ(D_canvas::tag_of(canvas.scene()->items().front()), kDiagramTag);
}

TEST(DiagramTexts, FormatsAndPlacesTheFifteenTexts) {
    const auto texts = diagram_texts(kSample);
    ASSERT_EQ(texts.size(), 15);
    QStringList lines;
    for (const auto& t : texts) {
        lines.append(QStringLiteral("%1|%2|%3|%4|%5")
                         .arg(t.tag, t.text)
                         .arg(t.x)
                         .arg(t.y)
                         .arg(t.output ? "out" : "in"));
    }
    EXPECT_EQ(lines, (QStringList{
                         "Inp|Blue: Input|49|450|in",
                         "Outp|Purple: Output|60|465|out",
                         "NS|Number of Stages: 7|275|170|in",
                         "FT|Feed Tray: 3|275|186|in",
                         "F|Feed Flow: 0.074 mol/s|275|201|in",
                         "feed|EtOH Frac: 0.15|275|216|in",
                         "dist|EtOH Frac: 0.653|325|65|out",
                         "D|Dist. Flow: 0.074 mol/s|325|77|out",
                         "bot|EtOH Frac: 0.012|292|455|out",
                         "B|Bot. Flow: 0.123 mol/s|292|467|out",
                         "RR|Reflux Ratio: 2.87|205|120|in",
                         "RPL|Reboiler Power: 21.1 kW|310|390|in",
                         "RPEFF|Reboiler Efficiency: 55%|310|405|in",
                         "NS|Tray 6|27|330|in",
                         "NS|7|190|358|in",
                     }));
    DiagramValues whole_ratio = kSample;
    whole_ratio.R = 1;
    EXPECT_EQ(diagram_texts(whole_ratio)[10].text, "Reflux Ratio: 1.0");
}

// Every diagram text, at the largest display scaling, lies on blank picture:
// no text crosses a line of the drawing.
TEST(ColumnPicture, TextsSitOnBlankPicture) {
    const QImage picture = load_column_picture(kPicture);
    ASSERT_FALSE(picture.isNull()) << kPicture.toStdString();
    ASSERT_EQ(picture.size(), kColumnPictureSize);

    const DisplayScaling saved = app_display().scaling;
    DisplayScaling largest;
    largest.scaling_factor = 1.35;
    set_display_scaling(largest);

    // Long but plausible values of both systems.
    const DiagramValues long_values{10, 8, 0.123, "MeOH", 0.44, 0.953, 0.123, 0.012, 0.123,
                                    2.875, 59.5, 55};
    for (const DiagramValues& v : {kSample, long_values}) {
        D_canvas canvas;
        draw_diagram_texts(canvas, diagram_texts(v));
        for (QGraphicsItem* item : canvas.scene()->items()) {
            const QRect box = item->sceneBoundingRect().toAlignedRect().adjusted(-1, -1, 1, 1) &
                              QRect(QPoint(0, 0), picture.size());
            int dark = 0;
            for (int y = box.top(); y <= box.bottom(); ++y) {
                for (int x = box.left(); x <= box.right(); ++x) {
                    if (qGray(picture.pixel(x, y)) < 245) ++dark;
                }
            }
            const auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(dark, 0) << text->text().toStdString();
        }
    }
    set_display_scaling(saved);
}
