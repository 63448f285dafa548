/*
 * Drives the figure windows as a user would: a fixture shows a figure of a made-up run, sends it
 * synthetic mouse and wheel events or triggers context-menu actions, and the tests then read back
 * axis ranges, visibility, tooltips, clipboard text and saved files. Events are placed by pixel
 * positions taken from the plot's layout, so a figure has to be shown and replotted before
 * anything is aimed at it. Save dialogs are answered by a callback, except in one test that opens
 * the real one. Several windows can share one SaveChoices object, which carries the last folder
 * and file type between them.
 */
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "../support/made_up_series.h"
#include "figures/mccabe_thiele_trays.h"
#include "figures/result_figures.h"
#include "figures/stage_scale.h"
#include "properties/mixture.h"
#include "texts/help_texts.h"
#include "ui/application_window.h"
#include "ui/figure_explorer.h"
#include "ui/figure_export.h"

namespace corvane::ui {
namespace {

using testing_series::make_series;

// A figure of a made-up 7-stage, 10-minute run shown in its window, with the
// explorer attached as the page attaches it; saving asks `next_path`.
class ShownFigure {
public:
    // The 61 output rows span 600 s, 10 s apart, so row 30 is the state at 300 s that the tooltip
    // tests use. More stages than the default 7 give the tall-column figure, whose colour bar
    // replaces the legend.
    explicit ShownFigure(int number, std::shared_ptr<SaveChoices> choices = {}, int stages = 7)
        : series_(make_series(stages, 61, 600.0)),
          window_(QStringLiteral("Distillation Plots # %1").arg(number), QStringLiteral("1200x600")) {
        McCabeThiele mt;
        mt.xD = 0.6;
        mt.xB = 0.02;
        mt.zF = 0.15;
        mt.q = 1.1136;
        // The point where the diagram's lines meet; the line tooltip test computes its expected
        // values from these same numbers, so both places must change together.
        mt.xint[0] = 0.1628;
        mt.xint[1] = 0.2758;
        // release() gives up the smart pointer's hold on the plot, which is then handed to the
        // window; the fixture keeps a plain pointer and does not delete it.
        plot_ = build_figure(number, {&series_, mt, &ethanol_water_system, false}).release();
        window_.set_content(plot_);
        // The callback stands in for the save dialog: it records the path offered and answers with
        // next_path, an empty answer meaning cancelled. It captures this, so the fixture has to
        // stay at its address while the explorer can call back.
        explorer_ = FigureExplorer::attach(
            plot_,
            [this](QWidget*, const QString& suggested) {
                suggestions.append(suggested);
                return next_path;
            },
            std::move(choices));
        // The window must be exposed and the plot drawn at once, not queued, because legend
        // rectangles and axis pixel positions come from the last layout. A constructor cannot use
        // the ASSERT macros, which return a value-less result, hence EXPECT.
        window_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
        plot_->replot(QCustomPlot::rpImmediateRefresh);
    }

    QCustomPlot& plot() { return *plot_; }
    FigureExplorer& explorer() { return *explorer_; }
    const ResultSeries& series() const { return series_; }
    QCPAxisRect* panel(int i) { return plot_->axisRects().at(i); }

    QCPGraph* graph(const QString& name) {
        for (int g = 0; g < plot_->graphCount(); ++g)
            if (plot_->graph(g)->name() == name) return plot_->graph(g);
        // ADD_FAILURE is used because the fatal macros work only in functions returning void.
        ADD_FAILURE() << "no series " << name.toStdString();
        return nullptr;
    }
    // Where a series' point at output row r is drawn.
    QPointF point_of(const QCPAbstractPlottable* p, double key, double value) const {
        // Each coordinate goes through the plottable's own axes, so this works for a series in any
        // panel. The result holds for the current ranges and size only and must be taken again
        // after a zoom, pan or resize.
        return {p->keyAxis()->coordToPixel(key), p->valueAxis()->coordToPixel(value)};
    }
    QPoint centre_of(int panel_index) { return panel(panel_index)->rect().center(); }
    // Goes from the series to its key axis, to the panel holding that axis, to that panel's
    // legend. A hidden series can still be found this way, which lets a test click its entry a
    // second time.
    QPoint legend_entry(const QString& name) {
        QCPLegend* legend = FigureExplorer::legend_of(graph(name)->keyAxis()->axisRect());
        return legend->itemWithPlottable(graph(name))->rect().center();
    }
    // Returns copies, so a result taken before an interaction keeps the old time and value ranges
    // for comparison.
    std::pair<QCPRange, QCPRange> ranges(int panel_index) {
        return {panel(panel_index)->axis(QCPAxis::atBottom)->range(),
                panel(panel_index)->axis(QCPAxis::atLeft)->range()};
    }

    // Qt counts 120 units for one notch of a usual wheel, so two steps send 240; positive steps
    // zoom in.
    void wheel(QPoint at, int steps) {
        QWheelEvent e(at, plot_->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(plot_, &e);
    }
    // button is the one that caused the event and buttons are those held down after it: a move has
    // no causing button, and a release of the left button leaves none held. sendEvent delivers at
    // once, so the effect can be checked on return.
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, plot_->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(plot_, &e);
    }
    // Moves through the midpoint before the end point, so a pan has to add up over several move
    // events, as with a real mouse.
    void drag(QPoint from, QPoint to) {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    void click(QPoint at) {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    // Triggers the context-menu action with this text at a point; false when the menu lacks it.
    bool menu_action(QPoint at, const QString& text) {
        // The menu is never opened on screen; it is built for the point, searched and destroyed
        // here, so no modal loop blocks the test. Texts must match exactly, which also lets a test
        // check that an action is absent.
        std::unique_ptr<QMenu> menu(explorer_->context_menu(at, plot_));
        for (QAction* a : menu->actions()) {
            if (a->text() == text) {
                a->trigger();
                return true;
            }
        }
        return false;
    }

    QString next_path;
    QStringList suggestions;  // every path the save dialog was offered

private:
    // Declared before the window so that it is built first and destroyed last: the figure is built
    // from a pointer to it.
    ResultSeries series_;
    NewWindow window_;
    QCustomPlot* plot_ = nullptr;
    FigureExplorer* explorer_ = nullptr;
};

// Exact equality on purpose: a reset has to put back the stored ranges, not zoom back to values
// that differ by rounding.
bool same(const QCPRange& a, const QCPRange& b) { return a.lower == b.lower && a.upper == b.upper; }

// The interactions on figure 1 (flows, compositions, holdups), each from a
// freshly shown figure.
TEST(FigureExplorer, InteractionsActOnThePanelUnderTheMouseAndCanBeUndone) {
    // Lives outside the table because the saving case captures it by reference and runs later, in
    // the loop.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* what;
        std::function<void(ShownFigure&)> run;
    } cases[] = {
        {"the wheel zooms only the panel under the mouse; a double-click restores it",
         [](ShownFigure& f) {
             const auto built = f.ranges(1);
             const auto other = f.ranges(0);
             f.wheel(f.centre_of(1), 2);
             EXPECT_LT(f.ranges(1).first.size(), built.first.size());
             EXPECT_LT(f.ranges(1).second.size(), built.second.size());
             EXPECT_TRUE(same(f.ranges(0).first, other.first) && same(f.ranges(0).second, other.second));
             QTest::mouseDClick(&f.plot(), Qt::LeftButton, {}, f.centre_of(1));
             EXPECT_TRUE(same(f.ranges(1).first, built.first) && same(f.ranges(1).second, built.second));
         }},
        {"a drag pans the panel; \"Reset view\" restores it",
         [](ShownFigure& f) {
             const auto built = f.ranges(2);
             // The curves follow the mouse: moving 80 pixels left brings in later times, and 40
             // pixels down brings in higher values since pixel rows count downwards, so both lower
             // bounds rise.
             f.drag(f.centre_of(2), f.centre_of(2) + QPoint(-80, 40));
             EXPECT_GT(f.ranges(2).first.lower, built.first.lower);
             EXPECT_GT(f.ranges(2).second.lower, built.second.lower);
             ASSERT_TRUE(f.menu_action(f.centre_of(2), "Reset view"));
             EXPECT_TRUE(same(f.ranges(2).first, built.first) && same(f.ranges(2).second, built.second));
         }},
        {"a legend click hides both line styles of a stage, a second click shows them",
         [](ShownFigure& f) {
             // L3 and V3 share one panel and are switched together, while x3 belongs to another
             // panel and stays. The second click goes to V3's entry, so either entry of the pair
             // must work.
             f.click(f.legend_entry("L3"));
             EXPECT_FALSE(f.graph("L3")->visible());
             EXPECT_FALSE(f.graph("V3")->visible());
             EXPECT_TRUE(f.graph("L2")->visible() && f.graph("V4")->visible() && f.graph("x3")->visible());
             f.click(f.legend_entry("V3"));
             EXPECT_TRUE(f.graph("L3")->visible() && f.graph("V3")->visible());
         }},
        {"the context menu hides and shows a panel's legend",
         [](ShownFigure& f) {
             ASSERT_TRUE(f.menu_action(f.centre_of(0), "Hide legend"));
             EXPECT_FALSE(FigureExplorer::legend_of(f.panel(0))->visible());
             EXPECT_TRUE(FigureExplorer::legend_of(f.panel(1))->visible());
             // The action's text follows the state, so once the legend is hidden "Hide legend" is
             // no longer in the menu.
             EXPECT_FALSE(f.menu_action(f.centre_of(0), "Hide legend"));
             ASSERT_TRUE(f.menu_action(f.centre_of(0), "Show legend"));
             EXPECT_TRUE(FigureExplorer::legend_of(f.panel(0))->visible());
         }},
        {"\"Copy data\" puts a header and a row per output time on the clipboard",
         [](ShownFigure& f) {
             // Without this, text left by an earlier copy could satisfy the checks.
             QApplication::clipboard()->clear();
             ASSERT_TRUE(f.menu_action(f.centre_of(0), "Copy data"));
             const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
             ASSERT_EQ(lines.size(), 1 + 61);
             const QStringList header = lines.front().split('\t');
             // 35 columns: the time, seven stages each of L, V, x and y, and six tray holdups. The
             // groups therefore start at columns 1, 8, 15, 22 and 29.
             ASSERT_EQ(header.size(), 1 + 7 + 7 + 7 + 7 + 6);
             EXPECT_EQ(header.mid(0, 3), (QStringList{"Time (s)", "L1 (mol/s)", "L2 (mol/s)"}));
             EXPECT_EQ(header[8], "V1 (mol/s)");
             EXPECT_EQ(header[15], "x1");
             EXPECT_EQ(header[22], "y1");
             EXPECT_EQ(header.back(), "tray#6 (mol)");
             // The last row, exactly: time, then L1 as the series holds it.
             const QStringList last = lines.back().split('\t');
             EXPECT_EQ(last[0].toDouble(), 600.0);
             // Compared without tolerance, so the copied text must carry enough digits to read
             // back as the same double. The series counts stages from 0, which puts L1 at index 0.
             EXPECT_EQ(last[1].toDouble(), f.series().L_val.back()[0]);
         }},
        {"\"Save figure as...\" writes the view as PDF, SVG and PNG at 300 dpi",
         [&dir](ShownFigure& f) {
             f.wheel(f.centre_of(0), 1);  // the current view, not the built one
             for (const char* name : {"view.pdf", "view.svg", "view.png"}) {
                 // Only the extension differs between the three paths, so it alone selects the
                 // format.
                 f.next_path = dir.filePath(name);
                 ASSERT_TRUE(f.menu_action(f.centre_of(0), "Save figure as\u2026")) << name;
                 EXPECT_GT(QFile(f.next_path).size(), 1000) << name;
             }
             const QImage png(dir.filePath("view.png"));
             // The window's 1200x600 figure is drawn at three times its size: 3600x1800 pixels, or
             // 12 by 6 inches at 300 dpi.
             EXPECT_EQ(png.size(), QSize(3600, 1800));
             // PNG stores whole dots per metre; 300 dpi is about 11811 of them, which does not
             // convert back to exactly 300, hence the tolerance.
             EXPECT_NEAR(png.dotsPerMeterX() * 0.0254, 300.0, 0.5);
             QFile svg(dir.filePath("view.svg"));
             ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
             EXPECT_TRUE(svg.readAll().contains("<svg"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new figure for each case, so no zoom or hidden series carries over. A failed ASSERT
        // inside a case returns only from its lambda, and the remaining cases still run.
        ShownFigure f(1);
        c.run(f);
    }
}

TEST(FigureExplorer, TheTooltipNamesTheSeriesNearTheMouseWithTimeValueAndUnit) {
    ShownFigure flows(1);
    // L1 at 300 s: 0.010 * (1 - exp(-2)) mol/s.
    QCPGraph* l1 = flows.graph("L1");
    // Two pixels off the curve on each axis, so the tooltip has to find the nearby data point and
    // report its value, not the mouse position.
    const QPointF at = flows.point_of(l1, 300.0, flows.series().L_val[30][0]) + QPointF(2, -2);
    EXPECT_EQ(flows.explorer().tooltip_at(at), "L1\nTime: 300 s\n0.0086466 mol/s");
    // A hidden series gives none (no other curve is near).
    flows.explorer().toggle_series(l1);
    EXPECT_EQ(flows.explorer().tooltip_at(at), "");

    // A legend entry says what a click on it hides or shows: the stage's
    // series of both line styles, or the one series of a panel with one.
    // The entry's abbreviation is explained first.
    const struct {
        const char* entry;
        const char* before;
        const char* after_click;
    } entries[] = {
        {"y3", "A click hides x3 and y3", "A click shows x3 and y3"},
        {"L1", "A click shows L1 and V1", "A click hides L1 and V1"},  // L1 is hidden above
        {"tray#2", "A click hides tray#2", "A click shows tray#2"},
    };
    for (const auto& e : entries) {
        SCOPED_TRACE(e.entry);
        const QPoint entry = flows.legend_entry(e.entry);
        const QString meaning = QString(e.entry) + ": " + QString::fromStdString(label_help(e.entry)) + "\n";
        // Guards against an empty help text: even the longest name here, "tray#2", would then give
        // only 9 characters with the colon, blank and line break.
        ASSERT_GT(meaning.size(), 12);
        EXPECT_EQ(flows.explorer().tooltip_at(entry), meaning + e.before);
        flows.click(entry);
        EXPECT_EQ(flows.explorer().tooltip_at(entry), meaning + e.after_click);
    }

    ShownFigure diagram(3);
    QCPAbstractPlottable* curve = diagram.plot().plottable(2);
    // The expected value comes from the same equilibrium function at x = 0.4, then is printed with
    // five significant digits as the tooltip does.
    const double y40 = EquilibriumXY(ethanol_water_system, 0.4, 760.0);
    EXPECT_EQ(diagram.explorer().tooltip_at(diagram.point_of(curve, 0.4, y40)),
              QStringLiteral("equilibrium curve\nx (EtOH): 0.4\ny (EtOH): %1").arg(y40, 0, 'g', 5));
}

// A tall column's figure names and hides its stages through the colour bar
// that stands for its legend: hover names the stage, a click hides or shows
// that stage in every panel; hovering a curve still names its series.
TEST(FigureExplorer, TheColourBarOfATallColumnNamesAndHidesItsStages) {
    // Twenty stages are enough for the figure to get a colour bar, which the next check requires
    // before using it.
    ShownFigure flows(1, {}, 20);
    figure_style::StageColourBar* bar = flows.explorer().stage_bar();
    ASSERT_NE(bar, nullptr);
    // The bar is addressed by stage number, counted from 1, whereas the series rows count from 0:
    // stage 13 is index 12 below.
    const QPoint cell = bar->cell(13).center().toPoint();
    EXPECT_EQ(flows.explorer().tooltip_at(cell), "Stage 13\nA click hides or shows its series");

    flows.click(cell);
    for (const char* name : {"L13", "V13", "x13", "y13", "tray#13"}) EXPECT_FALSE(flows.graph(name)->visible()) << name;
    // Stages 12 and 14 lie right beside the clicked one, so a cell mapped one stage off would show
    // up here.
    for (const char* name : {"L12", "V14", "x3", "y20", "tray#19"}) EXPECT_TRUE(flows.graph(name)->visible()) << name;
    EXPECT_FALSE(bar->stage_shown(13));
    flows.click(cell);
    EXPECT_TRUE(flows.graph("x13")->visible() && flows.graph("tray#13")->visible());
    EXPECT_TRUE(bar->stage_shown(13));

    QCPGraph* x13 = flows.graph("x13");
    const QString tip = flows.explorer().tooltip_at(flows.point_of(x13, 300.0, flows.series().x_val[30][12]));
    EXPECT_TRUE(tip.startsWith("x13\nTime: 300 s")) << tip.toStdString();
}

// Runs drawn together: a click on a run's legend entry hides or shows that
// run in every panel, and "Copy data" gives each run of other output times
// its own table.
TEST(FigureExplorer, ARunsLegendEntryHidesThatRunAndCopyDataKeepsEachRunsTimes) {
    // Both runs have a row every 10 s, but one ends at 600 s and the other at 300 s. The differing
    // lists of times are what make the copied text split into two tables.
    const ResultSeries longer = make_series(7, 61, 600.0);
    const ResultSeries shorter = make_series(7, 31, 300.0);
    NewWindow window(QStringLiteral("Distillation Plots # 1"), QStringLiteral("1200x600"));
    QCustomPlot* plot =
        build_overlay_figure(
            1,
            {{{&longer, QStringLiteral("Run 1")}, {&shorter, QStringLiteral("Run 2")}}, {1, 7}, &ethanol_water_system})
            .release();
    window.set_content(plot);
    FigureExplorer* explorer = FigureExplorer::attach(plot);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    plot->replot(QCustomPlot::rpImmediateRefresh);

    QCPLegend* legend = FigureExplorer::legend_of(plot->axisRect(0));
    ASSERT_NE(legend, nullptr);
    // Entries follow the order in which the runs were passed, so index 1 is "Run 2".
    QCPAbstractLegendItem* run2 = legend->item(1);
    const QPoint entry = run2->rect().center();
    EXPECT_EQ(explorer->tooltip_at(entry), "A click hides Run 2 in every panel");
    QTest::mouseClick(plot, Qt::LeftButton, Qt::NoModifier, entry);
    // Goes through the graphs of all panels, not just the one whose legend was clicked.
    for (int g = 0; g < plot->graphCount(); ++g)
        EXPECT_EQ(plot->graph(g)->visible(), plot->graph(g)->name().startsWith("Run 1"))
            << plot->graph(g)->name().toStdString();
    EXPECT_EQ(explorer->tooltip_at(entry), "A click shows Run 2 in every panel");
    // Switching by name undoes the click, so both ways must act on the same state.
    explorer->toggle_run(QStringLiteral("Run 2"));
    EXPECT_TRUE(plot->graph(plot->graphCount() - 1)->visible());

    // A blank line separates the tables. Only stages 1 and 7 were asked for, so L7 comes right
    // after L1 in the header.
    const QStringList tables = figure_data_text(*plot).split(QStringLiteral("\n\n"));
    ASSERT_EQ(tables.size(), 2);
    EXPECT_TRUE(tables[0].startsWith("Time (s)\tRun 1: L1 (mol/s)\tRun 1: L7 (mol/s)"))
        << tables[0].left(80).toStdString();
    EXPECT_TRUE(tables[1].startsWith("Time (s)\tRun 2: L1 (mol/s)")) << tables[1].left(80).toStdString();
    // A header and a row per output time: 62 and 32 lines.
    EXPECT_EQ(tables[0].trimmed().split(QLatin1Char('\n')).size(), 1 + 61);
    // trimmed() drops a closing line break, which split would otherwise count as one more, empty
    // line.
    EXPECT_EQ(tables[1].trimmed().split(QLatin1Char('\n')).size(), 1 + 31);
}

// On the straight lines of the McCabe-Thiele diagram the tooltip gives the
// point under the mouse, between the line's two end points, not an end.
TEST(FigureExplorer, TheTooltipOnADiagramLineGivesThePointUnderTheMouse) {
    ShownFigure diagram(3);
    // The lines of the figure's end state: xB 0.02, xD 0.6, zF 0.15, meeting
    // in (0.1628, 0.2758).
    const auto on_line = [](double x0, double y0, double x) { return y0 + (x - x0) / (0.1628 - x0) * (0.2758 - y0); };
    // The numbers are positions in the order the figure adds its plottables; index 2, left out
    // here, is the equilibrium curve. Each x lies well inside its line, where reporting the
    // nearest end point would give a different text.
    const struct {
        int plottable;
        const char* name;
        double x, y;
    } cases[] = {
        {3, "stripping operating line", 0.09, on_line(0.02, 0.02, 0.09)},
        {4, "rectifying operating line", 0.4, on_line(0.6, 0.6, 0.4)},
        {0, "q-line", 0.1564, on_line(0.15, 0.15, 0.1564)},
        {1, "diagonal", 0.73, 0.73},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPointF at = diagram.point_of(diagram.plot().plottable(c.plottable), c.x, c.y);
        EXPECT_EQ(diagram.explorer().tooltip_at(at), QStringLiteral("%1\nx (EtOH): %2\ny (EtOH): %3")
                                                         .arg(QLatin1String(c.name))
                                                         .arg(c.x, 0, 'g', 5)
                                                         .arg(c.y, 0, 'g', 5));
    }
}

// The save dialog of any figure window starts where the session's last save
// went, with its file type; before that, in the folder the session starts in.
TEST(FigureExplorer, TheSaveDialogRemembersTheLastFolderAndFileType) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("results") && QDir(dir.path()).mkpath("mine"));
    // Both windows hold the same object, so a save in one changes what the other is offered next.
    auto choices = std::make_shared<SaveChoices>();
    choices->folder = dir.filePath("results");
    ShownFigure flows(1, choices);
    ShownFigure diagram(3, choices);

    flows.next_path = dir.filePath("mine/view.pdf");
    ASSERT_TRUE(flows.menu_action(flows.centre_of(0), "Save figure as\u2026"));
    // Before any save the type is PNG, and the name is the window title without its "# ".
    EXPECT_EQ(flows.suggestions, QStringList{dir.filePath("results/Distillation Plots 1.png")});
    diagram.next_path.clear();  // cancelled
    ASSERT_TRUE(diagram.menu_action(diagram.centre_of(0), "Save figure as\u2026"));
    // Folder and type come from the other window's save of mine/view.pdf, but the name "view" is
    // not carried over: each window suggests its own title.
    EXPECT_EQ(diagram.suggestions, QStringList{dir.filePath("mine/Distillation Plots 3.pdf")});
    flows.next_path = dir.filePath("results/again.svg");
    ASSERT_TRUE(flows.menu_action(flows.centre_of(0), "Save figure as\u2026"));
    ASSERT_TRUE(diagram.menu_action(diagram.centre_of(0), "Save figure as\u2026"));
    EXPECT_EQ(diagram.suggestions.last(), dir.filePath("results/Distillation Plots 3.svg"));

    // The file dialog itself opens in that folder with that type selected.
    auto* plot = new QCustomPlot;
    plot->setWindowTitle("Distillation Plots # 2");
    // With an empty callback the explorer opens the real file dialog.
    FigureExplorer* explorer = FigureExplorer::attach(plot, {}, choices);
    QString directory, filter, file;
    // The dialog blocks inside save_with_chooser, so this must be queued beforehand; it then runs
    // in the dialog's own event loop. The captured locals are still alive because that call
    // returns only after the dialog closes.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        directory = dialog->directory().absolutePath();
        filter = dialog->selectedNameFilter();
        const QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
        if (!edits.isEmpty()) file = edits.front()->text();
        // Closing the dialog lets the blocked call return; a rejected dialog yields an empty path.
        dialog->reject();
    });
    EXPECT_EQ(explorer->save_with_chooser(), "");
    EXPECT_EQ(directory, QDir(dir.filePath("results")).absolutePath());
    EXPECT_EQ(filter, "SVG image (*.svg)");
    EXPECT_EQ(file, "Distillation Plots 2.svg");
    // This plot was never placed in a window, so the test deletes it itself.
    delete plot;
}

// "Show trays" on the McCabe-Thiele window: off at first, then the end
// state's trays and the ideal stages are drawn, named by the tooltip and
// copied; off again the figure draws as built.
TEST(FigureExplorer, ShowTraysDrawsTheTraysAndTheIdealStagesOnRequest) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ShownFigure diagram(3);
    McCabeThiele mt;
    mt.xD = 0.6;
    mt.xB = 0.02;
    mt.zF = 0.15;
    mt.xint[0] = 0.1628;
    mt.xint[1] = 0.2758;
    // Built from the same series and line values as the shown figure, so the trays can be compared
    // with the last output row.
    const TrayOverlay overlay = mccabe_thiele_trays(&diagram.series(), mt, ethanol_water_system);
    diagram.explorer().offer_trays(overlay);
    // Saved after the trays are offered but before they are first shown, as the reference for the
    // comparison at the end.
    const std::string before = dir.filePath("before.png").toStdString();
    ASSERT_TRUE(save_figure_png(diagram.plot(), before));

    // Builds a new menu on each call, since the check mark is read from the state at the time the
    // menu is made.
    const auto show_trays_action = [&] {
        std::unique_ptr<QMenu> menu(diagram.explorer().context_menu(diagram.centre_of(0), &diagram.plot()));
        for (QAction* a : menu->actions())
            if (a->text() == "Show trays") return std::make_pair(a->isCheckable(), a->isChecked());
        ADD_FAILURE() << "no \"Show trays\"";
        return std::make_pair(false, false);
    };
    EXPECT_EQ(show_trays_action(), std::make_pair(true, false));
    const int built = diagram.plot().plottableCount();

    ASSERT_TRUE(diagram.menu_action(diagram.centre_of(0), "Show trays"));
    EXPECT_TRUE(diagram.explorer().trays_shown());
    EXPECT_EQ(show_trays_action(), std::make_pair(true, true));
    // Showing adds two curves, one for the trays and one for the ideal stages; merely offering
    // them had added none to the count taken above.
    ASSERT_EQ(diagram.plot().plottableCount(), built + 2);
    QCPCurve* trays = nullptr;
    QCPCurve* steps = nullptr;
    // The curves are found by object name, and the cast skips plottables of other kinds such as
    // graphs.
    for (int p = 0; p < diagram.plot().plottableCount(); ++p) {
        auto* curve = qobject_cast<QCPCurve*>(diagram.plot().plottable(p));
        if (curve && curve->objectName() == "trays") trays = curve;
        if (curve && curve->objectName() == "ideal stages") steps = curve;
    }
    ASSERT_TRUE(trays && steps);
    EXPECT_TRUE(trays->visible() && steps->visible());
    ASSERT_EQ(trays->dataCount(), 7);
    for (int n = 0; n < 7; ++n) {
        // Point n is stage n + 1, with x and y taken unchanged from the last output row.
        EXPECT_EQ(trays->data()->at(n)->key, diagram.series().x_val.back()[static_cast<std::size_t>(n)]);
        EXPECT_EQ(trays->data()->at(n)->value, diagram.series().y_val.back()[static_cast<std::size_t>(n)]);
    }
    EXPECT_EQ(steps->dataCount(), overlay.step_x.size());
    // A tray's tooltip names that tray and gives its point; the last stage
    // is the reboiler.
    for (const auto& [stage, name] : {std::pair{4, "Tray 4"}, std::pair{7, "Tray 7 (Reboiler)"}}) {
        const double x = diagram.series().x_val.back()[static_cast<std::size_t>(stage - 1)];
        const double y = diagram.series().y_val.back()[static_cast<std::size_t>(stage - 1)];
        EXPECT_EQ(diagram.explorer().tooltip_at(diagram.point_of(trays, x, y) + QPointF(1, 1)),
                  QStringLiteral("%1\nx (EtOH): %2\ny (EtOH): %3").arg(name).arg(x, 0, 'g', 5).arg(y, 0, 'g', 5));
    }
    QApplication::clipboard()->clear();
    ASSERT_TRUE(diagram.menu_action(diagram.centre_of(0), "Copy data"));
    // The name has to start a line, so the trays are copied as a part of their own.
    EXPECT_TRUE(QApplication::clipboard()->text().contains("\ntrays\t")) << "copied with the trays shown";

    ASSERT_TRUE(diagram.menu_action(diagram.centre_of(0), "Show trays"));
    EXPECT_FALSE(diagram.explorer().trays_shown());
    // The curves are hidden, not removed, so the pointers found above are still valid.
    EXPECT_FALSE(trays->visible() || steps->visible());
    ASSERT_TRUE(diagram.menu_action(diagram.centre_of(0), "Copy data"));
    EXPECT_FALSE(QApplication::clipboard()->text().contains("trays"));
    const std::string after = dir.filePath("after.png").toStdString();
    ASSERT_TRUE(save_figure_png(diagram.plot(), after));
    QFile a(QString::fromStdString(before)), b(QString::fromStdString(after));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // Comparing whole files shows that hidden trays leave no trace in the saved figure, not even a
    // changed range or layout.
    EXPECT_TRUE(a.readAll() == b.readAll());

    // The time figures offer no trays.
    ShownFigure flows(1);
    std::unique_ptr<QMenu> menu(flows.explorer().context_menu(flows.centre_of(0), &flows.plot()));
    for (QAction* action : menu->actions()) EXPECT_NE(action->text(), "Show trays");
}

// The run's PNG files are saved from the figures in the windows after the
// explorer is attached: it must not change a pixel of them.
TEST(FigureExplorer, AttachingLeavesTheSavedFigureFileAsBuilt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ResultSeries s = make_series(7, 61, 600.0);
    for (int number : {1, 2, 3}) {
        // No window is involved: the smart pointer keeps the plot, and both files are written from
        // it, one on each side of attach.
        std::unique_ptr<QCustomPlot> plot = build_figure(number, {&s, {}, &ethanol_water_system, false});
        const std::string before = dir.filePath("before.png").toStdString();
        const std::string after = dir.filePath("after.png").toStdString();
        ASSERT_TRUE(save_figure_png(*plot, before));
        FigureExplorer::attach(plot.get());
        ASSERT_TRUE(save_figure_png(*plot, after));
        QFile a(QString::fromStdString(before)), b(QString::fromStdString(after));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_TRUE(a.readAll() == b.readAll()) << "figure " << number;
    }
}

// In a window as narrow as two thirds of a small screen the time labels of
// each panel stand apart, and in a wide one the ticker keeps its ticks.
TEST(FigureExplorer, TheTimeLabelsOfANarrowWindowDoNotRunTogether) {
    // The minimum tick count keeps the spacing check from passing on an axis with no ticks or only
    // one, where there is no pair to compare.
    for (const auto& [width, fewest_ticks] : {std::pair{900, 2}, std::pair{1800, 5}}) {
        SCOPED_TRACE(width);
        ShownFigure figure(2);
        figure.plot().window()->resize(width, 400);
        // Redraws at once, so ticks, labels and pixel positions belong to the new width.
        figure.plot().replot(QCustomPlot::rpImmediateRefresh);
        for (QCPAxisRect* panel : figure.plot().axisRects()) {
            QCPAxis* time = panel->axis(QCPAxis::atBottom);
            const QFontMetrics metrics(time->tickLabelFont());
            const QVector<double> ticks = time->tickVector();
            const QVector<QString> labels = time->tickVectorLabels();
            ASSERT_GE(ticks.size(), fewest_ticks);
            for (int i = 1; i < ticks.size(); ++i) {
                // Labels are centred on their ticks, so the tick distance must exceed half of both
                // widths: two labels of 40 pixels with an 8-pixel digit need more than 48.
                const double apart = time->coordToPixel(ticks[i]) - time->coordToPixel(ticks[i - 1]);
                // Half of each label, and a digit's width between them.
                const int needed =
                    (metrics.horizontalAdvance(labels[i]) + metrics.horizontalAdvance(labels[i - 1])) / 2 +
                    metrics.horizontalAdvance(QStringLiteral("0"));
                EXPECT_GT(apart, needed) << labels[i - 1].toStdString() << " " << labels[i].toStdString();
            }
        }
    }
}

}  // namespace
}  // namespace corvane::ui
