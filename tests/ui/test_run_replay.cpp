#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QPainterPathStroker>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "../support/made_up_series.h"
#include "runs/run_session.h"
#include "texts/diagram_texts.h"
#include "ui/composition_colour.h"
#include "ui/d_canvas.h"
#include "ui/diagram_text_drawing.h"
#include "ui/run_column_item.h"
#include "ui/run_replay.h"
#include "ui/tray_levels.h"

namespace corvane::ui {
namespace {

using Texts = std::vector<std::pair<QString, QString>>;  // tag, text in drawing order

Texts canvas_texts(D_canvas& canvas) {
    Texts texts;
    for (QGraphicsItem* item : canvas.scene()->items(Qt::AscendingOrder)) {
        if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item))
            texts.emplace_back(D_canvas::tag_of(item), text->text());
    }
    return texts;
}

Texts as_texts(const std::vector<DiagramText>& texts) {
    Texts out;
    for (const DiagramText& t : texts) out.emplace_back(QString::fromStdString(t.tag), QString::fromStdString(t.text));
    return out;
}

QString text_of(const Texts& texts, const char* tag) {
    for (const auto& [t, text] : texts)
        if (t == tag) return text;
    return {};
}

// Each tray's slot on the canvas is filled to its clear-liquid height of
// output row `row` in the colour of its liquid composition of that row.
void expect_tray_levels(D_canvas& canvas, const ResultSeries& s, std::size_t row) {
    const QImage drawn = canvas.render_to_image();
    const double full = full_tray_level(s);
    const int trays = s.Ns - 1;
    for (int n = 1; n <= trays; ++n) {
        SCOPED_TRACE(testing::Message() << "row " << row << ", tray " << n);
        const QRectF slot = tray_slot(n, trays, 1.0);
        const QColor liquid = composition_colour(s.x_val[row][n - 1]);
        const int x = static_cast<int>(slot.center().x());
        int filled = 0;
        for (int y = static_cast<int>(std::ceil(slot.top())); y < static_cast<int>(slot.bottom()); ++y)
            if (drawn.pixelColor(x, y) == liquid) ++filled;
        EXPECT_NEAR(filled, s.hcl_val[row][n - 1] / full * slot.height(), 2.5);
        EXPECT_GT(filled, 0);
    }
}

RunReport computed_run(const std::optional<InterventionSettings>& iv) {
    RunSettings s;
    s.tt = 1;
    s.R = 2.87;
    s.RP = 21.1;
    RunSession session;
    RunHooks hooks;
    hooks.console = silent_console();
    return iv ? session.compute_intervention_run(s, *iv, hooks) : session.compute_run(s, hooks);
}

// The page after a completed run: the canvas with the run's texts and the
// replay loaded, resting at the run's end.
class ReplayedRun {
public:
    explicit ReplayedRun(const std::optional<InterventionSettings>& iv = std::nullopt)
        : report(computed_run(iv)), replay(canvas, DisplayScaling{}) {
        draw_diagram_texts(canvas, diagram_texts(report), DisplayScaling{});
        replay.load(report);
    }
    int last() const { return static_cast<int>(report.series.size()) - 1; }

    RunReport report;
    D_canvas canvas;
    RunReplay replay;
};

TEST(RunReplay, AtTheEndTheCanvasShowsTheEndOfRunTextsAndAtSecondZeroTheFirstRow) {
    ReplayedRun f;
    const Texts end_of_run = as_texts(diagram_texts(f.report));
    ASSERT_TRUE(f.replay.isEnabled());
    EXPECT_EQ(f.replay.slider()->value(), f.last());
    EXPECT_EQ(canvas_texts(f.canvas), end_of_run);
    expect_tray_levels(f.canvas, f.report.series, static_cast<std::size_t>(f.last()));
    EXPECT_EQ(f.replay.time_label()->text(), "60 s of 60 s");

    // Second 0: the products of the first row, the rest as at the end.
    f.replay.slider()->setValue(0);
    const ResultSeries& s = f.report.series;
    const Texts at_zero = canvas_texts(f.canvas);
    ASSERT_EQ(at_zero.size(), end_of_run.size());
    EXPECT_EQ(text_of(at_zero, "dist"), "EtOH Frac: " + QString::number(s.y_val[0][0], 'f', 3));
    EXPECT_EQ(text_of(at_zero, "D"), "Dist. Flow: " + QString::number(s.D_val[0], 'f', 3) + " mol/s");
    EXPECT_EQ(text_of(at_zero, "bot"), "EtOH Frac: " + QString::number(s.x_val[0][6], 'f', 3));
    EXPECT_EQ(text_of(at_zero, "B"), "Bot. Flow: " + QString::number(s.B_val[0], 'f', 3) + " mol/s");
    EXPECT_NE(text_of(at_zero, "dist"), text_of(end_of_run, "dist"));  // the run moved the distillate
    for (const char* tag : {"NS", "FT", "F", "feed", "RR", "RPL", "RPEFF", "Inp", "Outp"})
        EXPECT_EQ(text_of(at_zero, tag), text_of(end_of_run, tag)) << tag;
    EXPECT_EQ(f.replay.time_label()->text(), "0 s of 60 s");

    expect_tray_levels(f.canvas, s, 0);

    // Back at the end: exactly the end-of-run texts again, and the levels of
    // the last second.
    f.replay.slider()->setValue(f.last());
    EXPECT_EQ(canvas_texts(f.canvas), end_of_run);
    expect_tray_levels(f.canvas, s, static_cast<std::size_t>(f.last()));
}

TEST(RunReplay, ARunComputingDisablesItAndPlayingRunsToTheEnd) {
    ReplayedRun f;
    f.replay.slider()->setValue(10);
    f.replay.set_computing(true);
    EXPECT_FALSE(f.replay.isEnabled());
    EXPECT_EQ(f.replay.slider()->value(), f.last());
    expect_tray_levels(f.canvas, f.report.series, static_cast<std::size_t>(f.last()));
    EXPECT_EQ(canvas_texts(f.canvas), as_texts(diagram_texts(f.report)));
    f.replay.set_computing(false);
    EXPECT_TRUE(f.replay.isEnabled());

    QTest::mouseClick(f.replay.play_button(), Qt::LeftButton);  // from the end: starts over
    EXPECT_TRUE(f.replay.playing());
    EXPECT_LT(f.replay.slider()->value(), f.last());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.replay.playing(); }, 10000));
    EXPECT_EQ(f.replay.slider()->value(), f.last());
    EXPECT_EQ(canvas_texts(f.canvas), as_texts(diagram_texts(f.report)));
}

// One picture of the run's column: the end of a run as the run leaves it
// is the very picture Play ends on.
TEST(RunReplay, TheEndOfARunAndTheEndOfPlayAreOnePicture) {
    ReplayedRun f;
    const RunColumnItem* column = f.replay.column();
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->stage_count(), 7);
    EXPECT_EQ(column->feed_tray(), 3);
    const QImage at_end = f.canvas.render_to_image();

    f.replay.play();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.replay.playing(); }, 10000));
    ASSERT_EQ(f.replay.slider()->value(), f.last());
    EXPECT_TRUE(f.canvas.render_to_image() == at_end);
}

// The drawing follows the run's column: a slot per tray and the feed line
// at the feed tray's slot, in place of the picture's fixed arrow, clear of
// every text written on the picture.
TEST(RunReplay, TheDrawingHasTheRunsTraysAndItsFeedTray) {
    const struct {
        int Ns;
        int feed_tray;
    } cases[] = {{7, 3}, {7, 6}, {7, 2}, {20, 10}, {20, 19}, {50, 2}, {50, 25}, {50, 49}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Ns << " stages, feed tray " << c.feed_tray);
        RunReport report;
        report.settings.Ns = c.Ns;
        report.settings.feed_tray = c.feed_tray;
        report.series = testing_series::make_series(c.Ns, 11, 600.0);
        D_canvas canvas;
        draw_diagram_texts(canvas, diagram_texts(report), DisplayScaling{});
        RunReplay replay(canvas, DisplayScaling{});
        replay.load(report);

        const RunColumnItem* column = replay.column();
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->stage_count(), c.Ns);
        EXPECT_EQ(column->feed_tray(), c.feed_tray);
        ASSERT_EQ(column->trays().size(), static_cast<std::size_t>(c.Ns - 1));

        // The arrow's tip meets the shell inside the feed tray's slot.
        const int trays = c.Ns - 1;
        const QPolygonF head = feed_arrow_head(c.feed_tray, trays, 1.0);
        const QRectF slot = tray_slot(c.feed_tray, trays, 1.0);
        const QPointF tip = head.at(1);
        EXPECT_GT(tip.y(), slot.top());
        EXPECT_LT(tip.y(), slot.bottom());
        const QImage drawn = canvas.render_to_image();
        EXPECT_LT(drawn.pixelColor(tip.toPoint() - QPoint(3, 0)).lightness(), 100);
        // The picture's fixed arrow head (at y 215) is gone unless the feed
        // tray is there.
        if (std::abs(tip.y() - 215.0) > 8.0) {
            for (int x = 54; x <= 60; ++x) EXPECT_EQ(drawn.pixelColor(x, 215), QColor(Qt::white)) << x;
        }

        // The feed line, as drawn, crosses no text on the picture.
        QPainterPathStroker stroker;
        stroker.setWidth(2.0);
        QPainterPath drawn_feed = stroker.createStroke(feed_line(c.feed_tray, trays, 1.0));
        drawn_feed.addPolygon(head);
        for (QGraphicsItem* item : canvas.scene()->items()) {
            auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item);
            if (!text) continue;
            EXPECT_FALSE(drawn_feed.intersects(text->sceneBoundingRect())) << text->text().toStdString();
        }
    }
}

TEST(RunReplay, AnInterventionRunMarksItsInterventionTime) {
    ReplayedRun plain;
    EXPECT_FALSE(plain.replay.intervention_mark().has_value());

    ReplayedRun with_intervention(InterventionSettings{{45, 0.15, 25, 4.0, 21.1, 55}, 30});
    const auto mark = with_intervention.replay.intervention_mark();
    ASSERT_TRUE(mark.has_value());
    const RunReport& r = with_intervention.report;
    EXPECT_EQ(r.series.t_val[static_cast<std::size_t>(*mark)], r.intervention->t2);
    EXPECT_EQ(r.intervention->t2, 30.0);
    // Before the intervention the inputs the run started with, from it on
    // those after it; at the end exactly the run's end texts.
    QSlider* slider = with_intervention.replay.slider();
    slider->setValue(*mark - 1);
    EXPECT_EQ(text_of(canvas_texts(with_intervention.canvas), "RR"), "Reflux Ratio: 2.87");
    slider->setValue(*mark);
    EXPECT_EQ(text_of(canvas_texts(with_intervention.canvas), "RR"), "Reflux Ratio: 4.0");
    slider->setValue(with_intervention.last());
    EXPECT_EQ(canvas_texts(with_intervention.canvas), as_texts(diagram_texts(r)));
}

// Readable without colour vision: the scale's lightness rises all the way
// from its dark purple to its yellow end.
TEST(CompositionColour, ViridisEndsAndSteadilyRisingLightness) {
    EXPECT_EQ(composition_colour(0.0), QColor("#440154"));
    EXPECT_EQ(composition_colour(1.0), QColor("#FDE725"));
    EXPECT_EQ(composition_colour(-0.2), composition_colour(0.0));
    EXPECT_EQ(composition_colour(1.5), composition_colour(1.0));
    double previous = -1.0;
    for (int i = 0; i <= 100; ++i) {
        const QColor c = composition_colour(i / 100.0);
        const double luma = 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
        EXPECT_GT(luma, previous) << i;
        previous = luma;
    }
}

}  // namespace
}  // namespace corvane::ui
