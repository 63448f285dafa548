/*
 * Builds the result figures from made-up column runs and checks them by reading the finished
 * QCustomPlot back: its layout, titles, axes, curves, colours and legends. Figures 1 and 2 hold
 * three time panels each, and their expected content sits in one table, time_panel_cases(), which
 * the tests for short and tall columns both walk. Figure 3 is the McCabe-Thiele diagram, checked
 * point by point against lines worked out in the test. The last tests save figures as PNG files
 * and check size, resolution and the result of a failed save. The inputs hold a pointer to the
 * series, so each series is declared before the figures built from it.
 */
#include "figures/figure_style.h"
#include "figures/stage_scale.h"
#include "figures/result_figures.h"
#include "properties/mixture.h"
#include "../support/made_up_series.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace corvane {
namespace {

using testing_series::make_series;

// Legends live in the inset layout of their panel, so that is where the search goes. The first one
// found is returned, or null when the panel has none; some tests expect exactly that null.
QCPLegend* legend_of(QCPAxisRect* rect) {
    QCPLayoutInset* inset = rect->insetLayout();
    for (int i = 0; i < inset->elementCount(); ++i) {
        if (auto* legend = qobject_cast<QCPLegend*>(inset->elementAt(i))) return legend;
    }
    return nullptr;
}

// insetAlignment() takes the position of an element in the inset layout, not a pointer, so this
// repeats the search of legend_of() for the index. It gives -1 without a legend, which is no valid
// index: check legend_of() first.
int legend_index(QCPAxisRect* rect) {
    QCPLayoutInset* inset = rect->insetLayout();
    for (int i = 0; i < inset->elementCount(); ++i) {
        if (qobject_cast<QCPLegend*>(inset->elementAt(i))) return i;
    }
    return -1;
}

QStringList legend_labels(const QCPLegend* legend) {
    QStringList labels;
    for (int i = 0; i < legend->itemCount(); ++i) {
        // An entry that stands for something other than a plotted series gets a placeholder label.
        // It then shows up as a mismatch in the comparison with the expected labels instead of
        // being dropped silently.
        auto* item = qobject_cast<QCPPlottableLegendItem*>(legend->item(i));
        labels << (item ? item->plottable()->name() : QStringLiteral("<not a series>"));
    }
    return labels;
}

// The title elements of a figure, left to right.
std::vector<QCPTextElement*> titles_of(QCustomPlot& plot) {
    std::vector<QCPTextElement*> titles;
    // The recursive listing also enters nested layouts, so any text element in the figure counts
    // as a title. Tests that check the number of titles therefore also notice a stray text.
    for (QCPLayoutElement* el : plot.plotLayout()->elements(true)) {
        if (auto* text = qobject_cast<QCPTextElement*>(el)) titles.push_back(text);
    }
    return titles;
}

// One family of a time panel as a reader sees it.
struct FamilyCase {
    const char* prefix;
    bool per_tray;  // trays 1..Ns-1, else stages 1..Ns
    Qt::PenStyle style;
    // A pointer to a member, so the table can name a quantity before any run exists; a test
    // applies it with s.*rows. The first index of the result is the time step, the second the
    // stage or tray number less one.
    SeriesRows ResultSeries::*rows;
};

// What one panel must show. The figure number counts from 1, as build_figure() takes it, but the
// panel counts from 0, as the list of axis rects does. The order of the families is the order in
// which their graphs and legend entries are expected.
struct PanelCase {
    int figure;
    int panel;
    const char* title;
    const char* y_label;
    std::vector<FamilyCase> families;
};

// Built once, on the first call, and shared by both parameterised suites. The per_tray flag
// decides how many curves a family has: holdup and the two heights have one fewer than flows,
// compositions, pressure and temperature.
const std::vector<PanelCase>& time_panel_cases() {
    // clang-format off
    static const std::vector<PanelCase> cases{
        {1, 0, "Molar Flow Rate vs. Time", "Molar Flow Rate (mol/s)",
         {{"L", false, Qt::SolidLine, &ResultSeries::L_val},
          {"V", false, Qt::DashLine, &ResultSeries::V_val}}},
        {1, 1, "EtOH Molar Composition vs. Time", "EtOH Molar Composition",
         {{"x", false, Qt::SolidLine, &ResultSeries::x_val},
          {"y", false, Qt::DashLine, &ResultSeries::y_val}}},
        {1, 2, "Liquid Molar Holdup vs. Time", "Liquid Molar Holdup (mol)",
         {{"tray#", true, Qt::SolidLine, &ResultSeries::M_val_org}}},
        {2, 0, "Froth Height and Clear Liquid Height vs. Time", "Height (mm)",
         {{"hFe", true, Qt::SolidLine, &ResultSeries::hFe_val},
          {"hcl", true, Qt::DashLine, &ResultSeries::hcl_val}}},
        {2, 1, "Pressure vs. Time", "Pressure (mmHg)",
         {{"tray#", false, Qt::SolidLine, &ResultSeries::P_val}}},
        {2, 2, "Temperature vs. Time", "Temperature (\u00B0C)",
         {{"tray#", false, Qt::SolidLine, &ResultSeries::T_val}}},
    };
    // clang-format on
    return cases;
}

// The colour a reader should see for stage or tray n, written out in full.
QColor expected_colour(int n) {
    // Valid for n from 1 to 11 only, the eight fixed colours and then three more. The colours are
    // spelled out here rather than taken from figure_style, so a change to the palette there
    // cannot pass unnoticed.
    static const char* const fixed[] = {"#E69F00", "#56B4E9", "#009E73", "#F0E442",
                                        "#0072B2", "#D55E00", "#CC79A7", "#000000"};
    // Stage 8 takes fixed[7], the last of the first list; stage 9 takes cycle[0] and stage 10
    // takes cycle[1], #348ABD.
    if (n <= 8) return QColor(fixed[n - 1]);
    static const char* const cycle[] = {"#E24A33", "#348ABD", "#988ED5"};
    return QColor(cycle[n - 9]);
}

// The parameter is the number of stages, Ns.
class TimeFigures : public ::testing::TestWithParam<int> {};

// Compares each panel with its table entry: title, axis labels, then curve by curve the pen and
// the data, and at the end the whole legend. The expected labels are collected while the curves
// are walked, so curves and legend are held to the same order.
TEST_P(TimeFigures, PanelsHoldTheTabledSeriesLabelsStylesAndColours) {
    const int Ns = GetParam();
    const ResultSeries s = make_series(Ns, 6, 300.0);
    const FigureInputs in{&s, {}, &ethanol_water_system, false};
    std::unique_ptr<QCustomPlot> figures[] = {build_figure(1, in), build_figure(2, in)};
    // Fatal on purpose, because both plots are dereferenced below. The array owns them, so the raw
    // axis rect, graph and legend pointers stay valid for the whole test.
    ASSERT_TRUE(figures[0] && figures[1]);

    for (const PanelCase& pc : time_panel_cases()) {
        SCOPED_TRACE(testing::Message() << "Ns " << Ns << ", figure " << pc.figure << ", panel " << pc.panel + 1);
        QCustomPlot& plot = *figures[pc.figure - 1];
        const QList<QCPAxisRect*> rects = plot.axisRects();
        ASSERT_EQ(rects.size(), 3);
        QCPAxisRect* rect = rects[pc.panel];

        const auto titles = titles_of(plot);
        ASSERT_EQ(titles.size(), 3u);
        EXPECT_EQ(titles[pc.panel]->text().toStdString(), pc.title);
        EXPECT_EQ(titles[pc.panel]->font().pixelSize(), figure_style::kPanelTitlePx);
        EXPECT_EQ(rect->axis(QCPAxis::atBottom)->label().toStdString(), "Time (s)");
        EXPECT_EQ(rect->axis(QCPAxis::atLeft)->label().toStdString(), pc.y_label);

        QCPLegend* legend = legend_of(rect);
        ASSERT_NE(legend, nullptr);

        QStringList want_labels;
        const QList<QCPGraph*> graphs = rect->graphs();
        // Runs on across the families and is not reset between them. With 7 stages the first panel
        // has L1 to L7 at graphs 0 to 6 and V1 to V7 at 7 to 13.
        int g = 0;
        for (const FamilyCase& fc : pc.families) {
            // A column of 7 stages has 6 tray curves, numbered 1 to 6.
            const int count = fc.per_tray ? Ns - 1 : Ns;
            for (int n = 1; n <= count; ++n, ++g) {
                want_labels << QStringLiteral("%1%2").arg(QLatin1String(fc.prefix)).arg(n);
                // Stops the test before graphs[g] would read past the end if the panel has too few
                // curves.
                ASSERT_LT(g, graphs.size());
                const QCPGraph* graph = graphs[g];
                EXPECT_EQ(graph->pen().style(), fc.style) << want_labels.back().toStdString();
                EXPECT_EQ(graph->pen().color(), expected_colour(n)) << want_labels.back().toStdString();
                // The series follows its own stage column at every time.
                const auto& rows = s.*fc.rows;
                // One point per time step, none dropped or added. This also guards the at(r) calls
                // below.
                ASSERT_EQ(graph->data()->size(), static_cast<int>(s.t_val.size()));
                for (std::size_t r = 0; r < s.t_val.size(); ++r) {
                    const auto point = graph->data()->at(static_cast<int>(r));
                    EXPECT_DOUBLE_EQ(point->key, s.t_val[r]);
                    // Curve n belongs to column n - 1, so a shift by one stage or a swap of two
                    // quantities fails here.
                    EXPECT_DOUBLE_EQ(point->value, rows[r][n - 1]);
                }
            }
        }
        // After the loops g is the number of expected curves, so this catches surplus graphs that
        // the loops never reached.
        EXPECT_EQ(graphs.size(), g);
        EXPECT_EQ(legend_labels(legend), want_labels);
    }
}

// 7 stages stay within the eight fixed colours; 10 stages go on into the second list and are the
// tallest column that still has one legend entry per series.
INSTANTIATE_TEST_SUITE_P(SevenAndTenStages, TimeFigures, ::testing::Values(7, 10));

// The stage colour bar of a figure, or null.
figure_style::StageColourBar* stage_bar_of(QCustomPlot& plot) {
    // dynamic_cast works whether or not the class declares Q_OBJECT, which qobject_cast would
    // need.
    for (QCPLayoutElement* el : plot.plotLayout()->elements(true))
        if (auto* bar = dynamic_cast<figure_style::StageColourBar*>(el)) return bar;
    return nullptr;
}

// Brightness from 0 to 1, with the Rec. 709 weights applied straight to the stored colour
// components. The weights add up to 1, and green counts most: pure green gives 0.7152, pure red
// 0.2126. It serves only to rank colours.
double luma(const QColor& c) { return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF(); }

// From 11 stages on the stages take one sequential colour scale with a
// colour bar at the right, in the window and in the saved PNG; a panel keeps
// only the key of its two line styles. Up to 10 stages: no bar, the legends
// as above.
class TallColumnFigures : public ::testing::TestWithParam<int> {};

// Checks both figures in two passes. The first looks at the colour bar, in the plot and then in
// the saved image; the second looks at the curves and legends of each panel.
TEST_P(TallColumnFigures, StagesTakeTheColourScaleShownByAColourBar) {
    const int Ns = GetParam();
    const ResultSeries s = make_series(Ns, 6, 300.0);
    const FigureInputs in{&s, {}, &ethanol_water_system, false};
    std::unique_ptr<QCustomPlot> figures[] = {build_figure(1, in), build_figure(2, in)};
    ASSERT_TRUE(figures[0] && figures[1]);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    for (int f = 0; f < 2; ++f) {
        SCOPED_TRACE(testing::Message() << "Ns " << Ns << ", figure " << f + 1);
        figure_style::StageColourBar* bar = stage_bar_of(*figures[f]);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->stages(), Ns);
        // The scale runs one way: every next stage lighter than the last.
        for (int n = 2; n <= Ns; ++n)
            EXPECT_GT(luma(figure_style::stage_scale_colour(n, Ns)), luma(figure_style::stage_scale_colour(n - 1, Ns)))
                << n;

        // The saved file shows the bar: each cell in its stage's colour.
        const QString path = dir.filePath(QStringLiteral("f%1.png").arg(f + 1));
        ASSERT_TRUE(save_figure_png(*figures[f], path.toStdString()));
        const QImage png(path);
        for (int n = 1; n <= Ns; ++n) {
            // Cell rectangles are in the pixels of the laid-out figure, while the PNG is larger by
            // kPngScale, so the position is scaled before reading the image. The centre is used
            // because pixels near an edge may be blended with their neighbours.
            const QPoint at = (bar->cell(n).center() * kPngScale).toPoint();
            const QColor drawn = png.pixelColor(at);
            const QColor want = figure_style::stage_scale_colour(n, Ns);
            // The differences of the three channels are added up: 2 off in each of red, green and
            // blue gives 6 and still passes.
            EXPECT_LE(std::abs(drawn.red() - want.red()) + std::abs(drawn.green() - want.green()) +
                          std::abs(drawn.blue() - want.blue()),
                      6)
                << "cell " << n;
        }
    }

    for (const PanelCase& pc : time_panel_cases()) {
        SCOPED_TRACE(testing::Message() << "Ns " << Ns << ", figure " << pc.figure << ", panel " << pc.panel + 1);
        QCPAxisRect* rect = figures[pc.figure - 1]->axisRects()[pc.panel];
        const QList<QCPGraph*> graphs = rect->graphs();
        int g = 0;
        for (const FamilyCase& fc : pc.families) {
            const int count = fc.per_tray ? Ns - 1 : Ns;
            for (int n = 1; n <= count; ++n, ++g) {
                ASSERT_LT(g, graphs.size());
                EXPECT_EQ(graphs[g]->name(), QStringLiteral("%1%2").arg(QLatin1String(fc.prefix)).arg(n));
                EXPECT_EQ(graphs[g]->pen().color(), figure_style::stage_scale_colour(n, Ns)) << n;
                EXPECT_EQ(graphs[g]->pen().style(), fc.style);
            }
        }
        // No entry per series; two families keep a key of their line styles.
        QCPLegend* legend = legend_of(rect);
        // Holdup, pressure and temperature have one family each, so there are no line styles to
        // tell apart and the panel must have no legend at all.
        if (pc.families.size() < 2) {
            EXPECT_EQ(legend, nullptr);
            continue;
        }
        ASSERT_NE(legend, nullptr);
        ASSERT_EQ(legend->itemCount(), 2);
        for (int i = 0; i < 2; ++i) {
            // The entries must be style keys, not ordinary series entries, and stand in the order
            // of the families: in the first panel L with a solid line, then V with a dashed one.
            auto* key = dynamic_cast<figure_style::LineStyleKeyItem*>(legend->item(i));
            ASSERT_NE(key, nullptr);
            EXPECT_EQ(key->name(), QLatin1String(pc.families[static_cast<std::size_t>(i)].prefix));
            EXPECT_EQ(key->style(), pc.families[static_cast<std::size_t>(i)].style);
        }
    }
}

// 11 is the smallest column that gets the colour bar; 20 and 50 show that neighbouring stages
// still differ in brightness when the scale is cut finer.
INSTANTIATE_TEST_SUITE_P(ElevenTwentyAndFiftyStages, TallColumnFigures, ::testing::Values(11, 20, 50));

TEST(TallColumnFigures, TenStagesKeepTheirLegendsWithoutABar) {
    const ResultSeries s = make_series(10, 6, 300.0);
    const FigureInputs in{&s, {}, &ethanol_water_system, false};
    // The temporary plot lives until the comparison is finished, so the bar pointer is never
    // looked at after its figure is gone.
    for (int f : {1, 2}) EXPECT_EQ(stage_bar_of(*build_figure(f, in)), nullptr) << f;
}

TEST(TimeFigureRanges, FollowTheTabledQuantitiesAndEndAtTheLastKeptTime) {
    // A run cut short at 237.5 s, with planted extremes. The planted values
    // that must NOT count (vapour above every liquid flow, froth below every
    // clear-liquid height, clear liquid above every froth height) sit outside
    // the ranges on purpose.
    ResultSeries s = make_series(7, 5, 237.5);
    // 0.5 is the expected top of the flow panel. The vapour flow of 0.9 on the next line is the
    // one that must not widen it.
    s.L_val[3][2] = 0.5;
    s.V_val[1][4] = 0.9;
    // The holdup axis is expected to leave 1 mol on either side: 0.25 - 1 = -0.75 and 9.5 + 1 =
    // 10.5.
    s.M_val_org[1][4] = 0.25;
    s.M_val_org[2][0] = 9.5;
    // The height panel takes its bottom from the clear liquid and its top from the froth: 3 - 1 =
    // 2 and 150 + 1 = 151. The froth height of 1 and the clear liquid height of 200 are the
    // decoys.
    s.hcl_val[0][1] = 3.0;
    s.hFe_val[0][0] = 1.0;
    s.hFe_val[4][2] = 150.0;
    s.hcl_val[3][3] = 200.0;
    // Pressure and temperature follow the same margin of 1: 700 and 800 give 699 to 801, 20 and
    // 110 give 19 to 111.
    s.P_val[0][0] = 700.0;
    s.P_val[4][6] = 800.0;
    s.T_val[2][1] = 20.0;
    s.T_val[3][6] = 110.0;
    const FigureInputs in{&s, {}, &ethanol_water_system, false};
    auto fig1 = build_figure(1, in);
    auto fig2 = build_figure(2, in);
    ASSERT_TRUE(fig1 && fig2);

    struct RangeCase {
        QCustomPlot* plot;
        int panel;
        double lo, hi;
    };
    const RangeCase cases[] = {
        {fig1.get(), 0, 0.0, 0.5},   {fig1.get(), 1, 0.0, 1.0},     {fig1.get(), 2, -0.75, 10.5},
        {fig2.get(), 0, 2.0, 151.0}, {fig2.get(), 1, 699.0, 801.0}, {fig2.get(), 2, 19.0, 111.0},
    };
    for (const RangeCase& rc : cases) {
        SCOPED_TRACE(testing::Message() << "figure " << (rc.plot == fig1.get() ? 1 : 2) << ", panel " << rc.panel + 1);
        QCPAxisRect* rect = rc.plot->axisRects()[rc.panel];
        const QCPRange x = rect->axis(QCPAxis::atBottom)->range();
        const QCPRange y = rect->axis(QCPAxis::atLeft)->range();
        EXPECT_DOUBLE_EQ(x.lower, 0.0);
        // The time axis ends at the last stored time with no margin, so a run cut short leaves no
        // empty stretch.
        EXPECT_DOUBLE_EQ(x.upper, 237.5);
        EXPECT_DOUBLE_EQ(y.lower, rc.lo);
        EXPECT_DOUBLE_EQ(y.upper, rc.hi);
    }
}

TEST(TimeFigureLayout, PanelsAreEqualWithGapsOfThreeTenthsAndTitlesCentredOverThem) {
    const ResultSeries s = make_series(7, 6, 300.0);
    const FigureInputs in{&s, {}, &ethanol_water_system, false};
    for (int number : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "figure " << number);
        auto plot = build_figure(number, in);
        ASSERT_TRUE(plot);
        const QList<QCPAxisRect*> rects = plot->axisRects();
        ASSERT_EQ(rects.size(), 3);
        const auto titles = titles_of(*plot);
        double mean_width = 0.0;
        // The mean of the three widths is the yardstick for both the equal widths and the gaps, so
        // the test does not depend on a fixed panel size.
        for (QCPAxisRect* r : rects) mean_width += r->rect().width() / 3.0;
        ASSERT_GT(mean_width, 200.0);  // laid out at the figure's size, not collapsed
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(rects[i]->rect().width(), mean_width, 1.0);
            EXPECT_EQ(rects[i]->rect().top(), rects[0]->rect().top());
            EXPECT_NEAR(titles[i]->rect().center().x(), rects[i]->rect().center().x(), 1.5);
            // Pixel rows count downwards, so a smaller bottom value means the title ends above the
            // panel.
            EXPECT_LT(titles[i]->outerRect().bottom(), rects[i]->rect().top());
            // The legend sits inside its panel, against its left or right side.
            const QRect legend = legend_of(rects[i])->outerRect();
            EXPECT_TRUE(rects[i]->rect().contains(legend));
            // The smaller of the distances to the right and left sides counts, so either side will
            // do, but a legend floating in the middle fails.
            EXPECT_LT(std::min(rects[i]->rect().right() - legend.right(), legend.left() - rects[i]->rect().left()), 20);
        }
        for (int i = 0; i < 2; ++i) {
            // QRect::right() is the last pixel inside the rectangle, so this is one more than the
            // number of free pixels between the panels; the tolerance of 2 covers that.
            const int gap = rects[i + 1]->rect().left() - rects[i]->rect().right();
            EXPECT_NEAR(gap, 0.3 * mean_width, 2.0);
        }
        // Nothing leaves the figure.
        EXPECT_GE(rects[0]->outerRect().left(), 0);
        EXPECT_LE(rects[2]->outerRect().right(), kFigureWidthPx);
    }
}

// Data points of a panel's graphs that the legend's box covers, in pixels of
// the laid-out figure.
int points_under_legend(QCPAxisRect* rect) {
    const QCPLegend* legend = legend_of(rect);
    // No legend covers nothing, so a result of 0 alone does not prove that a legend was placed
    // well. Callers must check that it exists.
    if (!legend) return 0;
    const QRect box = legend->outerRect();
    int covered = 0;
    for (QCPGraph* graph : rect->graphs()) {
        for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it) {
            // The conversion uses the current axis ranges and layout, so the figure must already
            // be laid out. Only the data points are tested, not the line segments between them;
            // the series needs enough time steps for that to stand for the curve.
            const QPointF p(graph->keyAxis()->coordToPixel(it->key), graph->valueAxis()->coordToPixel(it->value));
            // The finite check comes first because converting a NaN pixel position to an integer
            // point has no defined result.
            if (std::isfinite(it->value) && box.contains(p.toPoint())) ++covered;
        }
    }
    return covered;
}

// The Temperature panel's legend stands where it hides no curve: with the
// reboiler's (stage 7's) temperature along the top, the upper right would
// hide it (as in the figures saved before); with the top right free (the
// reboiler hot only in the first minutes), the legend keeps the upper right.
// The value axis keeps its range.
TEST(TimeFigureLayout, TheLegendStandsClearOfTheCurves) {
    const struct {
        const char* name;
        double hot_until;  // s, the reboiler at 99.5 °C, then at 85.5; trays 1..6 at 80..85
        Qt::Alignment place;
    } cases[] = {
        {"the reboiler along the top", 1500.0, Qt::AlignVCenter | Qt::AlignRight},
        {"the top right free", 150.0, Qt::AlignTop | Qt::AlignRight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResultSeries s = make_series(7, 121, 1500.0);
        // Columns 0 to 5 are the trays at a steady 80 to 85 °C, column 6 is the reboiler. The
        // first case keeps it at 99.5 up to 1500 s, the end of the run; the second drops it to
        // 85.5 after 150 s, which frees the upper right.
        for (std::size_t r = 0; r < s.T_val.size(); ++r)
            for (int k = 0; k < 7; ++k)
                s.T_val[r][static_cast<std::size_t>(k)] = k < 6 ? 80.0 + k : s.t_val[r] <= c.hot_until ? 99.5 : 85.5;
        std::unique_ptr<QCustomPlot> plot = build_figure(2, {&s, {}, &ethanol_water_system, false});
        QCPAxisRect* rect = plot->axisRect(2);
        ASSERT_NE(legend_of(rect), nullptr);
        EXPECT_EQ(rect->insetLayout()->insetAlignment(legend_index(rect)), c.place);
        EXPECT_TRUE(rect->rect().contains(legend_of(rect)->outerRect()));
        EXPECT_EQ(points_under_legend(rect), 0);
        // Both cases reach 99.5 at some time, so the top is 99.5 + 1 = 100.5 in each. The legend
        // has to find room by moving, not by stretching the axis.
        EXPECT_DOUBLE_EQ(rect->axis(QCPAxis::atLeft)->range().upper, 100.5);
    }
}

// Uses a second system, so a component name written into the title or the axis label would be
// noticed.
TEST(TimeFigureLabels, NameTheMoreVolatileComponentOfTheSystem) {
    const ResultSeries s = make_series(7, 4, 120.0);
    const FigureInputs in{&s, {}, &methanol_isopropanol_system, false};
    auto plot = build_figure(1, in);
    ASSERT_TRUE(plot);
    EXPECT_EQ(titles_of(*plot)[1]->text(), QStringLiteral("MeOH Molar Composition vs. Time"));
    EXPECT_EQ(plot->axisRects()[1]->axis(QCPAxis::atLeft)->label(), QStringLiteral("MeOH Molar Composition"));
}

struct DiagramCase {
    const char* name;
    const BinarySystem* system;
    bool after_intervention;
    McCabeThiele mt;
    const char* title;
    const char* x_label;
    const char* y_label;
};

// GoogleTest finds this overload by argument-dependent lookup. Without it a failure would print
// the parameter as raw bytes.
void PrintTo(const DiagramCase& c, std::ostream* os) { *os << c.name; }

class McCabeThieleFigure : public ::testing::TestWithParam<DiagramCase> {};

TEST_P(McCabeThieleFigure, DrawsFiveUnlabelledLinesThroughTheRunsPoints) {
    const DiagramCase& dc = GetParam();
    // The series is null on purpose: the diagram must be built from the end state and the system
    // alone.
    const FigureInputs in{nullptr, dc.mt, dc.system, dc.after_intervention};
    auto plot = build_figure(3, in);
    ASSERT_TRUE(plot);

    const auto titles = titles_of(*plot);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0]->text().toStdString(), dc.title);
    EXPECT_EQ(titles[0]->font().pixelSize(), figure_style::kTitlePx);

    ASSERT_EQ(plot->axisRects().size(), 1);
    QCPAxisRect* rect = plot->axisRect();
    EXPECT_EQ(rect->axis(QCPAxis::atBottom)->label().toStdString(), dc.x_label);
    EXPECT_EQ(rect->axis(QCPAxis::atLeft)->label().toStdString(), dc.y_label);
    for (auto side : {QCPAxis::atBottom, QCPAxis::atLeft}) {
        EXPECT_DOUBLE_EQ(rect->axis(side)->range().lower, 0.0);
        EXPECT_DOUBLE_EQ(rect->axis(side)->range().upper, 1.0);
    }
    EXPECT_EQ(legend_of(rect), nullptr);
    EXPECT_EQ(plot->legend, nullptr);
    // The lines have to be curves, not graphs. A QCPGraph sorts its points by x, which would turn
    // round a q-line that leans left, while a QCPCurve keeps the order it was given.
    EXPECT_EQ(plot->graphCount(), 0);

    const McCabeThiele& mt = dc.mt;
    // Expected points in drawing order, matching the names and colours below. The three operating
    // and feed lines start on the diagonal and end in xint; the empty third entry is the
    // equilibrium curve, filled next.
    std::vector<std::vector<std::pair<double, double>>> want{
        {{mt.zF, mt.zF}, {mt.xint[0], mt.xint[1]}}, {{0.0, 0.0}, {0.5, 0.5}, {1.0, 1.0}},       {},
        {{mt.xB, mt.xB}, {mt.xint[0], mt.xint[1]}}, {{mt.xD, mt.xD}, {mt.xint[0], mt.xint[1]}},
    };
    // x comes from a whole-number counter rather than repeated addition, so rounding errors do not
    // pile up and there are exactly 101 points.
    for (int j = 0; j <= 100; ++j) {
        const double x = j * 0.01;
        want[2].push_back({x, EquilibriumXY(*dc.system, x, 760.0)});
    }
    const char* colours[] = {"#000000", "#D55E00", "#0072B2", "#CC79A7", "#009E73"};
    const char* names[] = {"q-line", "diagonal", "equilibrium", "stripping", "rectifying"};

    ASSERT_EQ(plot->plottableCount(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(names[i]);
        auto* curve = qobject_cast<QCPCurve*>(plot->plottable(i));
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(curve->pen().color(), QColor(colours[i]));
        EXPECT_EQ(curve->pen().style(), Qt::SolidLine);
        EXPECT_TRUE(curve->name().isEmpty());
        // The number of points must match before they are compared by index.
        ASSERT_EQ(curve->data()->size(), static_cast<int>(want[i].size()));
        for (int p = 0; p < curve->data()->size(); ++p) {
            EXPECT_NEAR(curve->data()->at(p)->key, want[i][p].first, 1e-12);
            EXPECT_NEAR(curve->data()->at(p)->value, want[i][p].second, 1e-12);
        }
    }
    // The equilibrium curve runs from the pure heavy to the pure light component.
    auto* eq = qobject_cast<QCPCurve*>(plot->plottable(2));
    EXPECT_NEAR(eq->data()->at(0)->value, 0.0, 1e-6);
    EXPECT_NEAR(eq->data()->at(100)->value, 1.0, 1e-6);
}

// The first q-line runs from (0.10, 0.10) to (0.115, 0.19), up and to the right. The second runs
// from (0.40, 0.40) to (0.33, 0.505), so its x falls from the first point to the second.
INSTANTIATE_TEST_SUITE_P(Cases, McCabeThieleFigure,
                         ::testing::Values(
                             // Subcooled feed: the q-line leans right of x = zF.
                             DiagramCase{"SubcooledFeed",
                                         &ethanol_water_system,
                                         false,
                                         {0.78, 0.02, 0.10, 1.2, {0.115, 0.19}},
                                         "McCabe-Thiele Diagram",
                                         "x (EtOH)",
                                         "y (EtOH)"},
                             // Superheated feed after an intervention: the q-line leans left and
                             // must keep its point order.
                             DiagramCase{"SuperheatedFeedAfterIntervention",
                                         &methanol_isopropanol_system,
                                         true,
                                         {0.92, 0.15, 0.40, 0.6, {0.33, 0.505}},
                                         "McCabe-Thiele Diagram (after Intervention)",
                                         "x (MeOH)",
                                         "y (MeOH)"}),
                         [](const ::testing::TestParamInfo<DiagramCase>& info) {
                             // Becomes part of the test name, so each case name must be unique and
                             // free of spaces and punctuation.
                             return std::string(info.param.name);
                         });

// Only numbers 1 to 3 exist. The time figures need a series and the diagram needs a system; a
// missing one gives a null figure, not an empty plot.
TEST(BuildFigure, RefusesUnknownNumbersAndMissingInputs) {
    const ResultSeries s = make_series(7, 3, 60.0);
    EXPECT_EQ(build_figure(0, {&s, {}, &ethanol_water_system, false}), nullptr);
    EXPECT_EQ(build_figure(4, {&s, {}, &ethanol_water_system, false}), nullptr);
    EXPECT_EQ(build_figure(1, {nullptr, {}, &ethanol_water_system, false}), nullptr);
    EXPECT_EQ(build_figure(2, {nullptr, {}, &ethanol_water_system, false}), nullptr);
    EXPECT_EQ(build_figure(3, {&s, {}, nullptr, false}), nullptr);
}

TEST(SaveFigurePng, WritesEachFigureAt3600By1800And300Dpi) {
    // CORVANE_KEEP_FIGURES=<folder> keeps the images there for a look.
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString keep = qEnvironmentVariable("CORVANE_KEEP_FIGURES");
    // An unset variable reads as empty, and then the images go to the temporary folder, which is
    // removed at the end of the test. A folder named there must already exist, since saving into a
    // missing one is expected to fail.
    const QString folder = keep.isEmpty() ? tmp.path() : keep;

    const ResultSeries s = make_series(10, 61, 600.0);
    // One set of inputs serves all three figures, so it carries both a series and an end state.
    const FigureInputs in{&s, {0.78, 0.02, 0.10, 1.2, {0.115, 0.19}}, &ethanol_water_system, false};
    for (int number = 1; number <= 3; ++number) {
        SCOPED_TRACE(number);
        auto plot = build_figure(number, in);
        ASSERT_TRUE(plot);
        const QString path = QStringLiteral("%1/corvane-fig%2.png").arg(folder).arg(number);
        ASSERT_TRUE(save_figure_png(*plot, path.toStdString()));
        const QImage image(path);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), 3600);
        EXPECT_EQ(image.height(), 1800);
        // The image stores whole dots per metre, so 300 dpi cannot be exact: 11811 * 0.0254 =
        // 299.9994. Hence the tolerance.
        EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 300.0, 0.5);
    }
}

TEST(SaveFigurePng, ReturnsFalseWhenTheFileCannotBeWritten) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // A regular file where a folder should be: fails even for root.
    const QString blocker = tmp.filePath(QStringLiteral("not-a-folder"));
    {
        // The inner block closes the file before its path is used as a folder.
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    const ResultSeries s = make_series(7, 3, 60.0);
    auto plot = build_figure(3, {&s, {0.78, 0.02, 0.10, 1.0, {0.1, 0.2}}, &ethanol_water_system, false});
    ASSERT_TRUE(plot);
    const QString bad[] = {blocker + QStringLiteral("/fig.png"), tmp.filePath(QStringLiteral("missing/folder/fig.png")),
                           QString()};
    for (const QString& path : bad) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(save_figure_png(*plot, path.toStdString()));
        if (!path.isEmpty()) {
            // A failed save must not leave a file behind either.
            EXPECT_FALSE(QFile::exists(path));
        }
    }
}

}  // namespace
}  // namespace corvane
