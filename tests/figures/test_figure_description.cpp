/*
 * Checks that the figures built as widgets show what the plain descriptions of panels, curves,
 * labels and colours say. The tests make up run results, build a plot from them, and walk its axis
 * rectangles and graphs in step with the description's panels and families. Ranges, colours and
 * stage choices are also checked on their own with worked numbers. The later tests draw several
 * runs into one figure and check the order of the graphs, the colours, the legends and the axes.
 * The order in which the builders add graphs is part of what is checked, since graphs are matched
 * by index.
 */
#include "figures/control_figure.h"
#include "figures/figure_description.h"
#include "figures/figure_style.h"
#include "figures/result_figures.h"
#include "figures/stage_scale.h"
#include "properties/mixture.h"
#include "runs/closed_loop_series.h"
#include "runs/series_fields.h"
#include "../support/made_up_series.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace corvane {
namespace {

using testing_series::make_series;

// Searches nested layouts too and returns the texts in layout order, which the tests match with
// the panels by index. The plot keeps ownership, so the pointers are good only while it lives.
std::vector<QCPTextElement*> titles_of(QCustomPlot& plot) {
    std::vector<QCPTextElement*> titles;
    for (QCPLayoutElement* el : plot.plotLayout()->elements(true))
        if (auto* text = qobject_cast<QCPTextElement*>(el)) titles.push_back(text);
    return titles;
}

// Legends sit in the inset layout of their axis rectangle. The first one found is returned, or
// null when the panel has none, so callers assert on the result before using it.
QCPLegend* legend_of(QCPAxisRect* rect) {
    QCPLayoutInset* inset = rect->insetLayout();
    for (int i = 0; i < inset->elementCount(); ++i)
        if (auto* legend = qobject_cast<QCPLegend*>(inset->elementAt(i))) return legend;
    return nullptr;
}

// Needs a plot with at least three axis rectangles; the caller asserts that count first.
std::string third_label_of(QCustomPlot& plot) { return plot.axisRect(2)->axis(QCPAxis::atLeft)->label().toStdString(); }

// A string_view need not end in a NUL, so its length is passed along. The text is read as UTF-8,
// which the degree sign in the labels needs.
QString text(std::string_view t) { return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size())); }

// The window's time figures are drawn from the description: titles, labels,
// and per family its series in its line style, for a column with legends
// and a tall one with the colour scale.
TEST(FigureDescription, IsWhatTheWindowsTimeFiguresDraw) {
    for (const int Ns : {7, 12}) {
        const ResultSeries s = make_series(Ns, 5, 200.0);
        const FigureInputs in{&s, {}, &ethanol_water_system, false};
        for (const TimeFigure& described : time_figures()) {
            SCOPED_TRACE(testing::Message() << "Ns " << Ns << ", figure " << described.number);
            const std::unique_ptr<QCustomPlot> plot = build_figure(described.number, in);
            ASSERT_TRUE(plot);
            const auto titles = titles_of(*plot);
            // Stops the test on a different count, because the loop below indexes the titles by
            // panel.
            ASSERT_EQ(titles.size(), described.panels.size());
            for (std::size_t p = 0; p < described.panels.size(); ++p) {
                const TimePanel& panel = described.panels[p];
                QCPAxisRect* rect = plot->axisRect(static_cast<int>(p));
                EXPECT_EQ(titles[p]->text().toStdString(), with_component(panel.title, "EtOH"));
                EXPECT_EQ(rect->axis(QCPAxis::atLeft)->label().toStdString(), with_component(panel.y_label, "EtOH"));
                EXPECT_EQ(rect->axis(QCPAxis::atBottom)->label(), text(kTimeAxisLabel));
                const QList<QCPGraph*> graphs = rect->graphs();
                // Runs on across the panel's families: the graphs are expected family by family,
                // and by stage within a family.
                int g = 0;
                for (const SeriesFamily& family : panel.families) {
                    // These fields belong to trays, and the last stage is the reboiler, so they
                    // have one curve fewer. With 7 stages such a family has 6 graphs and another
                    // has 7.
                    const bool trays = family.field == "M" || family.field == "hFe" || family.field == "hcl";
                    for (int n = 1; n <= (trays ? Ns - 1 : Ns); ++n, ++g) {
                        ASSERT_LT(g, graphs.size());
                        EXPECT_EQ(graphs[g]->name(), text(family.label) + QString::number(n));
                        EXPECT_EQ(graphs[g]->pen().style(),
                                  family.style == LineStyle::dashed ? Qt::DashLine : Qt::SolidLine);
                        // The colour follows the stage and the line style follows the family, so
                        // the same stage has one colour in all families of a panel.
                        EXPECT_EQ(graphs[g]->pen().color(), figure_style::colour_of(run_stage_colour(n, Ns)));
                    }
                }
                // After the loop g is the number of curves described, so this catches graphs that
                // the description does not know.
                EXPECT_EQ(graphs.size(), g);
                const ValueRange range = panel_y_range(panel, std::vector<const ResultSeries*>{&s});
                EXPECT_DOUBLE_EQ(rect->axis(QCPAxis::atLeft)->range().lower, range.lo);
                EXPECT_DOUBLE_EQ(rect->axis(QCPAxis::atLeft)->range().upper, range.hi);
            }
        }
    }
}

// A made-up closed-loop run: the series' times and a row of drum, sump and
// loop values per time, each quantity moving on its own, the temperature
// loop on `stage` or off (stage 0).
RunReport closed_loop_run(int Ns, int stage, double scale = 1.0) {
    // `scale` multiplies the made-up values, so that a second run can be given larger ones than
    // the first.
    RunReport r;
    r.settings.Ns = Ns;
    r.series = make_series(Ns, 6, 300.0);
    ClosedLoopReport c;
    c.control.temperature.on = stage > 0;
    c.control.temperature.stage = stage;
    for (std::size_t i = 0; i < r.series.t_val.size(); ++i) {
        // Grows by a tenth of the scale per time. With scale 1 the six rows have f from 1.0 to
        // 1.5, so a curve read from the wrong row shows a different value.
        const double f = scale * (1.0 + 0.1 * static_cast<double>(i));
        DrumSumpValues v;
        // f / (1 + f) stays below 1, which keeps xD a possible composition at any scale: 0.4 for f
        // = 1 and 0.6 for f = 3.
        v.xD = 0.8 * f / (1.0 + f), v.MD = 5.0 * f, v.xB = 0.02 * f, v.MB = 20.0 * f;
        v.inputs = {2.8, 0.2 * f, 0.07 * f, 0.4 * f, 21.0 * f};
        v.T_stage = v.T_measured = 84.0 + f;
        v.drum_set_point = 5.0, v.sump_set_point = 20.0, v.temperature_set_point = 84.5;
        c.vessels.push_back(v);
    }
    r.closed_loop = std::move(c);
    return r;
}

// The window's Control figure is the description: per panel its title, its
// axis labels (the loop's stage named in the temperature's), the duty on
// the right axis of the flows, each curve's name, line style, colour and
// values; the third panel by whether the temperature loop is on.
TEST(FigureDescription, IsWhatTheWindowsControlFigureDraws) {
    struct Case {
        int stage;
        const char* third_title;
        const char* third_label;
    };
    // The stages cover the three forms of the last panel in a column of 7: a tray, the last stage,
    // which is called the reboiler, and no temperature loop at all.
    for (const Case c : {Case{4, "Controlled Temperature vs. Time", "Tray# 4 Temperature (\u00B0C)"},
                         Case{7, "Controlled Temperature vs. Time", "Reboiler Temperature (\u00B0C)"},
                         Case{0, "Drum and Sump Compositions vs. Time", "Molar Composition"}}) {
        SCOPED_TRACE(testing::Message() << "temperature loop on stage " << c.stage);
        const RunReport r = closed_loop_run(7, c.stage);
        const std::unique_ptr<QCustomPlot> plot = build_control_figure(r);
        ASSERT_TRUE(plot);
        const std::array<const ControlPanel*, 3> panels = control_panels(c.stage > 0);
        // Checks the description's own choice of panel against a written-out title. The loop below
        // only compares the figure with the description, and would pass if both were wrong
        // together.
        EXPECT_EQ(panels[2]->title, c.third_title);
        const auto titles = titles_of(*plot);
        ASSERT_EQ(titles.size(), panels.size());
        ASSERT_EQ(plot->axisRectCount(), 3);
        for (std::size_t p = 0; p < panels.size(); ++p) {
            const ControlPanel& panel = *panels[p];
            QCPAxisRect* rect = plot->axisRect(static_cast<int>(p));
            EXPECT_EQ(titles[p]->text(), text(panel.title));
            EXPECT_EQ(rect->axis(QCPAxis::atBottom)->label(), text(kTimeAxisLabel));
            EXPECT_EQ(rect->axis(QCPAxis::atLeft)->label().toStdString(), with_stage(panel.y_label, c.stage, 7));
            // The right axis is expected to show exactly when the description gives it a label.
            EXPECT_EQ(rect->axis(QCPAxis::atRight)->visible(), !panel.right_label.empty());
            EXPECT_EQ(rect->axis(QCPAxis::atRight)->label(), text(panel.right_label));
            const QList<QCPGraph*> graphs = rect->graphs();
            ASSERT_EQ(graphs.size(), static_cast<qsizetype>(panel.curves.size()));
            for (std::size_t i = 0; i < panel.curves.size(); ++i) {
                const ControlCurve& curve = panel.curves[i];
                const QCPGraph* g = graphs[static_cast<qsizetype>(i)];
                EXPECT_EQ(g->name(), text(curve.label));
                EXPECT_EQ(g->pen().style(), curve.style == LineStyle::dashed ? Qt::DashLine : Qt::SolidLine);
                EXPECT_EQ(g->pen().color(), figure_style::colour_of(curve.colour));
                EXPECT_EQ(g->valueAxis(), rect->axis(curve.right_axis ? QCPAxis::atRight : QCPAxis::atLeft));
                // Asserted before a row is read by its index; the series was made with six times,
                // so row 5 is the last.
                ASSERT_EQ(g->data()->size(), static_cast<int>(r.series.t_val.size()));
                // Compared exactly and not within a tolerance, because the curve should carry the
                // value as it was read from the row.
                EXPECT_EQ(g->data()->at(5)->value, control_value(curve.field, r.closed_loop->vessels[5]));
            }
        }
        EXPECT_EQ(third_label_of(*plot), c.third_label);
    }
    // A report without closed-loop results has nothing to draw, and the builder answers with null
    // and not with an empty plot.
    EXPECT_EQ(build_control_figure(RunReport{}), nullptr);
}

// Every curve's field is a column of the closed-loop series file (with the
// temperature loop on) or a series field, and reads that column's values.
TEST(FigureDescription, ControlCurvesReadTheSeriesFilesColumns) {
    // The columns depend on the control settings, so the temperature loop is switched on to have
    // its columns in the list as well.
    ColumnControl on;
    on.temperature.on = true;
    const std::vector<ClosedLoopColumn> columns = closed_loop_columns(on);
    const RunReport r = closed_loop_run(7, 4);
    const DrumSumpValues& row = r.closed_loop->vessels[3];
    const ControlFigure& f = control_figure();
    // All four panels are visited, although a figure shows three of them: temperature and
    // compositions take turns in the last place.
    for (const ControlPanel* panel : {&f.levels, &f.flows, &f.temperature, &f.compositions})
        for (const ControlCurve& curve : panel->curves) {
            SCOPED_TRACE(std::string(curve.field));
            const double value = control_value(curve.field, row);
            const auto column = std::find_if(columns.begin(), columns.end(),
                                             [&](const ClosedLoopColumn& c) { return c.name == curve.field; });
            if (column != columns.end()) {
                EXPECT_EQ(value, column->value(on, row));
            } else {
                // A curve without a column of its own must name a field of the series. Its value
                // is then expected among the row's inputs, as D or else as B.
                const bool series_field = std::any_of(kSeriesFields.begin(), kSeriesFields.end(),
                                                      [&](const SeriesField& s) { return curve.field == s.name; });
                EXPECT_TRUE(series_field);
                EXPECT_EQ(value, curve.field == "D" ? row.inputs.D : row.inputs.B);
            }
        }
    // An unknown field gives NaN and not zero, which could pass for a real value.
    EXPECT_TRUE(std::isnan(control_value("no such field", row)));
    EXPECT_EQ(stage_name(7, 7), "Reboiler");
    EXPECT_EQ(with_stage("{stage} and {stage}", 3, 7), "Tray# 3 and Tray# 3");
    // The axes' room: 5 % of the span, at least a thousandth of the greatest (or of 1).
    EXPECT_DOUBLE_EQ(control_value_range(10.0, 30.0).lo, 9.0);
    // With no span, 5 % gives no room, so a thousandth of 84 is used: 84 + 0.084. In the next line
    // the greatest value is 0 as well, so a thousandth of 1 is taken.
    EXPECT_DOUBLE_EQ(control_value_range(84.0, 84.0).hi, 84.084);
    EXPECT_DOUBLE_EQ(control_value_range(0.0, 0.0).lo, -1e-3);
}

// The diagram is built twice from the same data, before and after an intervention. Only the
// expected title changes; the axis label and the lines with their order and colours stay the same.
TEST(FigureDescription, DiagramTitlesLabelsAndLinesAreTheDescriptions) {
    const ResultSeries s = make_series(7, 5, 200.0);
    McCabeThiele mt{0.7, 0.05, 0.15, 1.0, {0.15, 0.3}};
    for (const bool after : {false, true}) {
        const std::unique_ptr<QCustomPlot> plot = build_figure(3, {&s, mt, &ethanol_water_system, after});
        ASSERT_TRUE(plot);
        const DiagramFigure& d = diagram_figure();
        EXPECT_EQ(titles_of(*plot).front()->text(), text(after ? d.title_after_intervention : d.title));
        EXPECT_EQ(plot->axisRect()->axis(QCPAxis::atBottom)->label().toStdString(), with_component(d.x_label, "EtOH"));
        const QList<QCPAbstractPlottable*> lines = plot->axisRect()->plottables();
        ASSERT_EQ(lines.size(), static_cast<qsizetype>(d.lines.size()));
        // The line names and kDiagramColours are parallel lists, so a line added or moved in one
        // has to be added or moved in the other.
        for (std::size_t i = 0; i < d.lines.size(); ++i) {
            EXPECT_EQ(lines[static_cast<qsizetype>(i)]->objectName(), text(d.lines[i]));
            EXPECT_EQ(lines[static_cast<qsizetype>(i)]->pen().color(), figure_style::colour_of(kDiagramColours[i]));
        }
    }
}

// Two marks in one text are both replaced, and a text without a mark comes back unchanged, so
// callers can pass any title through it.
TEST(FigureDescription, ComponentMarkIsFilledInEverywhereInAText) {
    EXPECT_EQ(with_component("{mvc} Molar Composition", "MeOH"), "MeOH Molar Composition");
    EXPECT_EQ(with_component("x ({mvc}) y ({mvc})", "EtOH"), "x (EtOH) y (EtOH)");
    EXPECT_EQ(with_component("Pressure vs. Time", "EtOH"), "Pressure vs. Time");
}

// A range end over several runs takes the least or greatest of all of them
// plus its offset; a range without data or without width is widened.
TEST(FigureDescription, RangeRulesSpanEveryRunAndStayUsable) {
    ResultSeries low = make_series(7, 4, 100.0);
    ResultSeries high = make_series(10, 4, 300.0);
    // The last stage of the taller column gets the greatest temperature, which the shorter run has
    // no place for. The upper end must be 250 + 1 = 251, found only when every run and stage is
    // searched.
    high.T_val[2][9] = 250.0;
    low.T_val[1][0] = std::numeric_limits<double>::quiet_NaN();  // not finite: passed over
    const std::vector<const ResultSeries*> both{&low, &high};
    const TimePanel& temperatures = time_figure(2)->panels[2];
    // The least value is worked out here separately, passing over the NaN set above, because the
    // made-up series does not state it.
    double least = std::numeric_limits<double>::infinity();
    for (const ResultSeries* s : both)
        for (const auto& row : s->T_val)
            for (double v : row)
                if (std::isfinite(v)) least = std::min(least, v);
    const ValueRange range = panel_y_range(temperatures, both);
    EXPECT_DOUBLE_EQ(range.lo, least - 1.0);
    EXPECT_DOUBLE_EQ(range.hi, 251.0);

    // A series without any times has no least or greatest value, and the panels listed below must
    // then fall back to 0 to 1.
    const ResultSeries none;
    const std::vector<const ResultSeries*> empty{&none};
    const struct {
        int figure, panel;
        double lo, hi;
    } cases[] = {{1, 0, 0.0, 1.0}, {1, 1, 0.0, 1.0}, {1, 2, 0.0, 1.0}, {2, 1, 0.0, 1.0}};
    for (const auto& c : cases) {
        const ValueRange r = panel_y_range(time_figure(c.figure)->panels[static_cast<std::size_t>(c.panel)], empty);
        EXPECT_DOUBLE_EQ(r.lo, c.lo) << c.figure << " " << c.panel;
        EXPECT_DOUBLE_EQ(r.hi, c.hi) << c.figure << " " << c.panel;
    }
    // Equal ends would give an axis without width, so the upper one is moved up by 1.
    const ValueRange flat = usable_range(3.0, 3.0);
    EXPECT_DOUBLE_EQ(flat.hi, 4.0);
}

// Up to five stages are all shown. Taller columns show the two ends and the quarter points
// between, rounded with halves upward: for 50 stages 1, 13.25, 25.5, 37.75 and 50 become 1, 13,
// 26, 38 and 50.
TEST(FigureDescription, OverlayStagesAreTheEndsAndThreeTraysOfATallColumn) {
    const struct {
        int stages;
        std::vector<int> shown;
    } cases[] = {{1, {1}}, {5, {1, 2, 3, 4, 5}}, {6, {1, 2, 4, 5, 6}}, {7, {1, 3, 4, 6, 7}}, {50, {1, 13, 26, 38, 50}}};
    for (const auto& c : cases) EXPECT_EQ(default_overlay_stages(c.stages), c.shown) << c.stages;
}

TEST(FigureDescription, RunsTakeDistinctColourFamiliesDarkAtTheTop) {
    std::set<std::string> legends;
    for (int k = 0; k < static_cast<int>(kRunColourFamilies.size()); ++k) {
        const ColourFamily& f = kRunColourFamilies[static_cast<std::size_t>(k)];
        // Place 0 of 5 takes the dark end of the family and place 4, the last, the light end.
        EXPECT_EQ(hex_colour(run_family_colour(k, 0, 5)), f.dark);
        EXPECT_EQ(hex_colour(run_family_colour(k, 4, 5)), f.light);
        legends.insert(hex_colour(run_legend_colour(k)));
    }
    // A set drops repeats, so equal sizes mean that no two families share a legend colour.
    EXPECT_EQ(legends.size(), kRunColourFamilies.size());
    // Past the last family the index starts again at the first, so any number of runs has a
    // colour. The count of 1 also covers a run with a single stage.
    EXPECT_EQ(run_family_colour(static_cast<int>(kRunColourFamilies.size()), 0, 1), run_family_colour(0, 0, 1));
    EXPECT_EQ(hex_colour(stage_scale_colour(11, 11)), "#FCBA2E");
}

// Two runs in one figure: every panel draws the shown stages of both, each
// run in its own colours with one legend entry, and the axes span both.
TEST(OverlayFigure, DrawsTheShownStagesOfEveryRun) {
    const ResultSeries first = make_series(7, 5, 200.0);
    ResultSeries second = make_series(10, 7, 400.0);
    // The second run's flows are tripled so that the two runs clearly need different ranges, and
    // an axis fitted to the first alone would be too short.
    for (auto& row : second.L_val)
        for (double& v : row) v *= 3.0;
    OverlayInputs in;
    in.runs = {{&first, QStringLiteral("Run 1")}, {&second, QStringLiteral("Run 2")}};
    // Stage 10 exists only in the second run, so the first must leave it out without an error.
    in.stages = {1, 7, 10};
    in.system = &ethanol_water_system;
    const std::unique_ptr<QCustomPlot> plot = build_overlay_figure(1, in);
    ASSERT_TRUE(plot);

    QCPAxisRect* flows = plot->axisRect(0);
    QStringList names;
    std::set<QRgb> run1_colours, run2_colours;
    for (const QCPGraph* g : flows->graphs()) {
        names << g->name();
        (g->name().startsWith(QStringLiteral("Run 1")) ? run1_colours : run2_colours).insert(g->pen().color().rgb());
    }
    // Graphs come run by run, then family by family, then by stage. The first run of 7 stages has
    // two stages per family and the second has three, which makes 4 + 6 = 10.
    EXPECT_EQ(names, (QStringList{"Run 1: L1", "Run 1: L7", "Run 1: V1", "Run 1: V7", "Run 2: L1", "Run 2: L7",
                                  "Run 2: L10", "Run 2: V1", "Run 2: V7", "Run 2: V10"}));
    for (QRgb c : run1_colours) EXPECT_EQ(run2_colours.count(c), 0u);
    // The time axis must reach the end of the longer run, 400, and not stop at the first run's
    // 200.
    EXPECT_DOUBLE_EQ(flows->axis(QCPAxis::atBottom)->range().upper, 400.0);
    const std::vector<const ResultSeries*> both{&first, &second};
    EXPECT_DOUBLE_EQ(flows->axis(QCPAxis::atLeft)->range().upper, panel_y_range(time_figure(1)->panels[0], both).hi);

    // Holdups are of trays: stage 10 is the second run's reboiler, stage 7 the first's.
    QStringList holdups;
    for (const QCPGraph* g : plot->axisRect(2)->graphs()) holdups << g->name();
    EXPECT_EQ(holdups, (QStringList{"Run 1: tray#1", "Run 2: tray#1", "Run 2: tray#7"}));

    QCPLegend* legend = legend_of(flows);
    ASSERT_NE(legend, nullptr);
    QStringList entries;
    for (int i = 0; i < legend->itemCount(); ++i)
        if (auto* key = dynamic_cast<figure_style::LineStyleKeyItem*>(legend->item(i))) entries << key->name();
    // After one entry per run, the legend explains the line styles once for both, so it does not
    // grow with the number of stages.
    EXPECT_EQ(entries, (QStringList{"Run 1", "Run 2", "L", "V"}));
    // Figure 3 is the diagram, which has its own overlay builder. That figure number, and a list
    // without runs, both give null.
    EXPECT_EQ(build_overlay_figure(3, in), nullptr);
    EXPECT_EQ(build_overlay_figure(1, OverlayInputs{{}, {1}, &ethanol_water_system}), nullptr);
}

// Two closed-loop runs and one of the built-in column drawn together in the
// Control figure: both closed-loop runs' curves in every panel, each run in
// its colour family with one legend entry, then a key of the panel's
// curves; the value axes span both runs; a temperature loop on different
// stages gives way to the compositions.
TEST(OverlayFigure, ControlFigureDrawsEveryClosedLoopRun) {
    const RunReport a = closed_loop_run(7, 4);
    // Same stage as the first run but twice the scale, so the temperature panel is kept while the
    // curves differ.
    const RunReport b = closed_loop_run(7, 4, 2.0);
    const RunReport built_in;
    const std::unique_ptr<QCustomPlot> plot = build_overlay_control_figure(
        {{&a, QStringLiteral("Run 1")}, {&built_in, QStringLiteral("Run 2")}, {&b, QStringLiteral("Run 3")}});
    ASSERT_TRUE(plot);
    const std::array<const ControlPanel*, 3> panels = control_panels(true);
    ASSERT_EQ(plot->axisRectCount(), 3);
    for (std::size_t p = 0; p < panels.size(); ++p) {
        const ControlPanel& panel = *panels[p];
        SCOPED_TRACE(std::string(panel.title));
        QCPAxisRect* rect = plot->axisRect(static_cast<int>(p));
        const QList<QCPGraph*> graphs = rect->graphs();
        // Two of the three runs have closed-loop results; the built-in one is skipped and must not
        // leave empty graphs behind.
        ASSERT_EQ(graphs.size(), static_cast<qsizetype>(2 * panel.curves.size()));
        const std::size_t n = panel.curves.size();
        for (std::size_t i = 0; i < n; ++i) {
            const QCPGraph* first = graphs[static_cast<qsizetype>(i)];
            // The second drawn run's graphs follow all n of the first, so curve i of Run 3 stands
            // at n + i.
            const QCPGraph* third = graphs[static_cast<qsizetype>(n + i)];
            EXPECT_EQ(first->name(), QStringLiteral("Run 1: ") + text(panel.curves[i].label));
            EXPECT_EQ(third->name(), QStringLiteral("Run 3: ") + text(panel.curves[i].label));
            EXPECT_EQ(first->pen().style(), third->pen().style());
            EXPECT_NE(first->pen().color(), third->pen().color());
            EXPECT_EQ(third->data()->at(5)->value, control_value(panel.curves[i].field, b.closed_loop->vessels[5]));
        }
        QCPLegend* legend = legend_of(rect);
        ASSERT_NE(legend, nullptr);
        ASSERT_EQ(legend->itemCount(), static_cast<int>(2 + n));
        const auto* run1 = dynamic_cast<figure_style::LineStyleKeyItem*>(legend->item(0));
        const auto* run3 = dynamic_cast<figure_style::LineStyleKeyItem*>(legend->item(1));
        ASSERT_TRUE(run1 && run3);
        EXPECT_EQ(run1->name(), QStringLiteral("Run 1"));
        EXPECT_EQ(run3->name(), QStringLiteral("Run 3"));
        // Run 3 keeps colour index 2 although Run 2 is not drawn, so leaving out a run does not
        // shift the colours of those after it.
        EXPECT_EQ(run3->colour(), figure_style::colour_of(run_legend_colour(2)));  // its place among the runs ticked
        // The value axis holds both runs: the second's values are larger.
        bool found = false;
        const double top = graphs[static_cast<qsizetype>(n)]->getValueRange(found).upper;
        // Compared on the curve's own value axis, which may be the right one, and against the run
        // with the larger values.
        EXPECT_GE(graphs[static_cast<qsizetype>(n)]->valueAxis()->range().upper, top);
    }
    EXPECT_EQ(plot->axisRect(2)->axis(QCPAxis::atLeft)->label().toStdString(), "Tray# 4 Temperature (\u00B0C)");

    // With loops on stages 4 and 2 no single stage could be named in the temperature label, so the
    // compositions panel is expected instead.
    const RunReport elsewhere = closed_loop_run(7, 2);
    const std::unique_ptr<QCustomPlot> mixed =
        build_overlay_control_figure({{&a, QStringLiteral("Run 1")}, {&elsewhere, QStringLiteral("Run 2")}});
    ASSERT_TRUE(mixed);
    EXPECT_EQ(titles_of(*mixed)[2]->text(), text(control_figure().compositions.title));
    EXPECT_EQ(build_overlay_control_figure({{&built_in, QStringLiteral("Run 1")}}), nullptr);
}

// Two runs' diagrams in one: the diagonal and the equilibrium curve once,
// each run's q-line and operating lines in its own colour.
TEST(OverlayFigure, DiagramDrawsEveryRunsLinesOverOneEquilibriumCurve) {
    // The two data sets differ in their first value, 0.70 and 0.75, which is used below to tell
    // whose line was drawn.
    const McCabeThiele a{0.70, 0.05, 0.15, 1.0, {0.15, 0.30}};
    const McCabeThiele b{0.75, 0.03, 0.15, 1.0, {0.15, 0.35}};
    const std::unique_ptr<QCustomPlot> plot =
        build_overlay_diagram({{&a, QStringLiteral("Run 1")}, {&b, QStringLiteral("Run 2")}}, &ethanol_water_system);
    ASSERT_TRUE(plot);
    QStringList names;
    std::set<QRgb> run1, run2;
    for (const QCPAbstractPlottable* p : plot->axisRect()->plottables()) {
        names << p->objectName();
        if (p->objectName().startsWith(QStringLiteral("Run 1"))) run1.insert(p->pen().color().rgb());
        if (p->objectName().startsWith(QStringLiteral("Run 2"))) run2.insert(p->pen().color().rgb());
    }
    // The two shared lines carry no run name and come first, followed by three lines per run.
    EXPECT_EQ(names, (QStringList{"diagonal", "equilibrium curve", "Run 1: q-line", "Run 1: stripping operating line",
                                  "Run 1: rectifying operating line", "Run 2: q-line",
                                  "Run 2: stripping operating line", "Run 2: rectifying operating line"}));
    // The three lines of a run must share one colour, so each set holds a single entry; the
    // assertions also protect the two begin() calls below.
    ASSERT_EQ(run1.size(), 1u);
    ASSERT_EQ(run2.size(), 1u);
    EXPECT_NE(*run1.begin(), *run2.begin());
    // Index 7 is the last name in the list above, Run 2's rectifying line. Its first point must
    // lie at 0.75, the first value of `b`, which shows that the line uses its own run's data.
    const auto* rectifying = qobject_cast<const QCPCurve*>(plot->axisRect()->plottables()[7]);
    ASSERT_NE(rectifying, nullptr);
    EXPECT_DOUBLE_EQ(rectifying->data()->at(0)->key, 0.75);
    EXPECT_EQ(build_overlay_diagram({}, &ethanol_water_system), nullptr);
}

}  // namespace
}  // namespace corvane
