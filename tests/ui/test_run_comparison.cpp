// Comparing the session's runs in the window: "Compare runs" draws the
// ticked runs together in the figure windows, which stay open across runs
// and within the screen; "Step test" fits a run's step and hands its PI
// settings to the closed-loop column's temperature loop.

#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QTableWidget>

#include <qcustomplot.h>

#include "page_fixture.h"
#include "figures/stage_scale.h"
#include "runs/control_inputs.h"
#include "ui/application_window.h"
#include "ui/control_panel.h"
#include "ui/figure_windows.h"
#include "ui/intervention_panel.h"
#include "ui/run_comparison.h"
#include "ui/step_test_window.h"
#include "ui_test_support.h"

namespace corvane::ui {
namespace {

using testing::PageFixture;
using testing::pick;

QCustomPlot* plot_of(const QPointer<NewWindow>& w) { return w ? w->findChild<QCustomPlot*>() : nullptr; }

QStringList graph_names(QCPAxisRect* panel) {
    QStringList names;
    for (const QCPGraph* g : panel->graphs()) names << g->name();
    return names;
}

int count_starting(const QStringList& names, const QString& start) {
    int n = 0;
    for (const QString& name : names) n += name.startsWith(start);
    return n;
}

struct Runs : PageFixture {
    PageRunDriver& driver = page.controller().run_driver();

    void run(const QString& reflux) {
        ASSERT_TRUE(page.view().R_slide()->set(reflux.toDouble()));
        ASSERT_TRUE(page.view().tt_slide()->set(1));
        ASSERT_TRUE(click_run_and_wait());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST(CompareRuns, TickedRunsAreDrawnTogetherWithTheirDifferences) {
    Runs f;
    f.run("2.87");
    f.run("3.5");
    const auto windows = f.driver.windows();
    RunComparison* compare = f.driver.open_comparison();
    ASSERT_EQ(compare->run_count(), 2);
    // Opened after the runs: the last run is ticked, the figure windows show it alone.
    ASSERT_EQ(compare->ticked_runs().size(), 1u);
    EXPECT_EQ(compare->runs_table()->item(1, 2)->text().contains("R 3.5"), true);

    compare->set_ticked(0, true);  // both runs, with the ends and three trays of the 7 stages
    EXPECT_EQ(compare->shown_stages(), (std::vector<int>{1, 3, 4, 6, 7}));
    QCustomPlot* flows = plot_of(f.driver.windows()[0]);
    ASSERT_NE(flows, nullptr);
    QStringList names = graph_names(flows->axisRect(0));
    EXPECT_EQ(count_starting(names, "Run 1: L"), 5);
    EXPECT_EQ(count_starting(names, "Run 2: V"), 5);
    EXPECT_EQ(names.size(), 20);
    // The diagram draws both runs' lines.
    QStringList lines;
    for (const QCPAbstractPlottable* p : plot_of(f.driver.windows()[2])->axisRect()->plottables())
        lines << p->objectName();
    EXPECT_TRUE(lines.contains("Run 1: rectifying operating line"));
    EXPECT_TRUE(lines.contains("Run 2: rectifying operating line"));
    // The windows stayed the same windows.
    for (int n = 0; n < 3; ++n) EXPECT_EQ(f.driver.windows()[n].data(), windows[n].data()) << n;

    // The end values side by side and the second run's difference from the first.
    QTableWidget* d = compare->differences_table();
    ASSERT_EQ(d->columnCount(), 3);
    EXPECT_EQ(d->horizontalHeaderItem(2)->text(), QStringLiteral("Run 2 \u2212 Run 1"));
    EXPECT_EQ(d->verticalHeaderItem(0)->text(), "xD");
    const double xD1 = f.driver.runs()[0]->mt.xD;
    const double xD2 = f.driver.runs()[1]->mt.xD;
    EXPECT_NEAR(d->item(0, 2)->text().toDouble(), xD2 - xD1, 1e-3 * std::abs(xD2 - xD1) + 1e-12);
    EXPECT_GT(xD2, xD1);  // more reflux, a richer distillate

    // A stage hidden for every run; a run unticked leaves the other alone as it was drawn.
    compare->set_stage_shown(1, false);
    names = graph_names(plot_of(f.driver.windows()[0])->axisRect(0));
    EXPECT_FALSE(names.contains("Run 1: L1"));
    EXPECT_FALSE(names.contains("Run 2: V1"));
    EXPECT_EQ(names.size(), 16);
    compare->set_ticked(0, false);
    names = graph_names(plot_of(f.driver.windows()[0])->axisRect(0));
    EXPECT_EQ(names.size(), 14);
    EXPECT_EQ(names.front(), "L1");

    // A third run while comparing joins the ticked ones.
    compare->set_ticked(0, true);
    f.run("2");
    ASSERT_EQ(compare->run_count(), 3);
    names = graph_names(plot_of(f.driver.windows()[1])->axisRect(2));  // temperatures
    for (const char* run : {"Run 1: ", "Run 2: ", "Run 3: "}) EXPECT_EQ(count_starting(names, run), 4) << run;
    QCPLegend* legend = FigureExplorer::legend_of(plot_of(f.driver.windows()[1])->axisRect(2));
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->itemCount(), 3);  // one entry per run (one family: no key of line styles)
    EXPECT_EQ(d->columnCount(), 5);
}

// Two closed-loop runs (the drum's level loop P-only, then PI) and one of
// the built-in column: ticked together, the Control window draws both
// closed-loop runs in every panel with a legend entry each; the built-in
// run has no Control curves, and ticked alone it closes the window.
TEST(CompareRuns, ClosedLoopRunsAreDrawnTogetherInTheControlFigure) {
    Runs f;
    SimulationPageView& v = f.page.view();
    pick(v.model_select(), QString::fromUtf8(to_string(ColumnModel::DrumSump).data()));
    f.run("2.87");
    v.control_panel()->input(ControlInput::drum_reset)->type_text("60");
    f.run("2.87");
    pick(v.model_select(), QString::fromUtf8(to_string(ColumnModel::AsBuilt).data()));
    f.run("2.87");
    ASSERT_EQ(f.driver.runs().size(), 3u);
    ASSERT_TRUE(f.driver.runs()[0]->closed_loop && f.driver.runs()[1]->closed_loop);
    const auto control_shown = [&f] {
        const NewWindow* w = f.driver.figure_windows().window(3);
        return w && w->isVisible();
    };
    EXPECT_FALSE(control_shown());  // the built-in run has no Control figure

    RunComparison* compare = f.driver.open_comparison();
    for (int k = 0; k < 3; ++k) compare->set_ticked(k, true);
    QCustomPlot* control = f.driver.figure_windows().figure(3);
    ASSERT_TRUE(control_shown());
    ASSERT_NE(control, nullptr);
    ASSERT_EQ(control->axisRectCount(), 3);
    for (int p = 0; p < 3; ++p) {
        const QStringList names = graph_names(control->axisRect(p));
        EXPECT_GT(count_starting(names, "Run 1: "), 0) << p;
        EXPECT_EQ(count_starting(names, "Run 1: "), count_starting(names, "Run 2: ")) << p;
        EXPECT_EQ(count_starting(names, "Run 3: "), 0) << p;
    }
    EXPECT_TRUE(graph_names(control->axisRect(0)).contains("Run 2: drum"));
    QCPLegend* legend = FigureExplorer::legend_of(control->axisRect(0));
    ASSERT_NE(legend, nullptr);
    const auto* second = dynamic_cast<figure_style::LineStyleKeyItem*>(legend->item(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->name(), "Run 2");

    // The built-in run alone: no Control window; a closed-loop run alone: its own figure.
    compare->set_ticked(0, false);
    compare->set_ticked(1, false);
    EXPECT_FALSE(control_shown());
    compare->set_ticked(1, true);
    compare->set_ticked(2, false);
    control = f.driver.figure_windows().figure(3);
    ASSERT_TRUE(control_shown());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(graph_names(control->axisRect(0)).front(), "drum");
}

// Each window within the screen's free area, its upper right corner
// cascaded down from the area's, the main window's left part free.
TEST(FigureWindows, OpenWithinTheScreenLeavingItsLeftPartFree) {
    const QSize figure(1200, 600);
    for (const QRect area : {QRect(0, 0, 1366, 740), QRect(0, 0, 1920, 1050), QRect(100, 30, 800, 500)}) {
        for (int slot = 0; slot < kFigureSlots; ++slot) {
            const QRect place = figure_window_place(slot, area, figure);
            EXPECT_TRUE(area.contains(place)) << area.width() << " " << slot;
            EXPECT_LE(place.width(), area.width() * 2 / 3 + 1);
            EXPECT_NEAR(place.width(), 2 * place.height(), 2);
            EXPECT_EQ(place.top(), area.top() + 32 * slot);
        }
    }
    EXPECT_EQ(figure_window_place(0, QRect(0, 0, 1920, 1050), figure), QRect(720, 0, 1200, 600));
}

// A reflux step by an intervention on the built-in column: the tray below
// the feed grows colder, so the temperature loop on the reflux can hold it.
TEST(StepTest, FitsTheInterventionsStepAndHandsTheLoopItsSettings) {
    PageFixture f;
    PageRunDriver& driver = f.page.controller().run_driver();
    pick(f.page.view().mode_sel(), "Transient from Default");
    ASSERT_TRUE(f.page.view().tt_slide()->set(8));
    ASSERT_TRUE(f.page.view().R_slide()->set(2.87));
    ASSERT_TRUE(f.page.view().RP_slide()->set(21.1));
    QTest::mouseClick(f.page.view().c_int(), Qt::LeftButton);
    QApplication::processEvents();
    InterventionPanel& panel = f.page.controller().intervention_panel();
    for (auto [input, before] : {std::pair{panel.QF_slide_int(), f.page.view().QF_slide()},
                                 {panel.FComp_slide_int(), f.page.view().FComp_slide()},
                                 {panel.TF_slide_int(), f.page.view().TF_slide()},
                                 {panel.RP_slide_int(), f.page.view().RP_slide()},
                                 {panel.Qreb_eff_slide_int(), f.page.view().Qreb_eff_slide()}})
        ASSERT_TRUE(input->set(before->text().toDouble()));
    ASSERT_TRUE(panel.R_slide_int()->set(3.37));
    ASSERT_TRUE(panel.Int_t_set()->set(60));
    ASSERT_TRUE(f.click_run_and_wait());

    StepTestWindow* step = driver.open_step_test();
    ASSERT_EQ(step->run_choice()->count(), 1);
    EXPECT_EQ(step->run_choice()->currentText(), "Run 1: reflux up by 0.5 at 60 s");
    step->output_choice()->setCurrentText("T4");
    ASSERT_TRUE(step->result().has_value()) << step->result_text()->text().toStdString();
    const StepTestResult& r = *step->result();
    EXPECT_LT(r.fit.model.gain, 0.0);  // colder with more reflux
    EXPECT_GT(r.fit.model.time_constant, 0.0);
    EXPECT_LT(r.fit.residual_relative, 0.2);
    ASSERT_EQ(step->plot()->graphCount(), 2);  // the response and the fitted model over it
    EXPECT_EQ(step->plot()->graph(1)->name(), "fitted model");
    EXPECT_EQ(step->plot()->graph(0)->dataCount(), static_cast<int>(driver.runs()[0]->series.t_val.size()));
    EXPECT_TRUE(step->result_text()->text().contains("SIMC PI settings"));

    // A chosen closed-loop time constant sets the rule's.
    step->closed_loop_time_constant()->setText("20");
    emit step->closed_loop_time_constant()->editingFinished();
    ASSERT_TRUE(step->result().has_value());
    EXPECT_DOUBLE_EQ(step->result()->simc.closed_loop_time_constant, 20.0);
    const auto expected =
        temperature_loop_tuning(driver.runs()[0]->settings, step->result()->step,
                                std::get<ResponseOutput>(parse_response_output("T4")), step->result()->fit.model, 20.0);
    ASSERT_TRUE(std::holds_alternative<TemperatureLoopTuning>(expected));

    ASSERT_TRUE(step->use_button()->isEnabled());
    QTest::mouseClick(step->use_button(), Qt::LeftButton);
    ASSERT_NE(f.page.view().control_panel(), nullptr);
    const ClosedLoopSettings c = f.page.view().control_panel()->read_settings();
    EXPECT_TRUE(c.temperature.on);
    EXPECT_EQ(c.temperature.handle, TemperatureHandle::Reflux);
    EXPECT_EQ(c.temperature.stage, 4);
    ASSERT_TRUE(c.temperature.gain.has_value());
    const TemperatureLoopTuning& t = std::get<TemperatureLoopTuning>(expected);
    EXPECT_NEAR(*c.temperature.gain, t.gain, 1e-3 * t.gain);  // to four digits
    EXPECT_NEAR(c.temperature.reset_time, t.reset_time, 1e-3 * t.reset_time);

    // A product composition is no stage's temperature: the loop cannot take it.
    step->output_choice()->setCurrentText("xD");
    EXPECT_TRUE(step->result().has_value());
    EXPECT_FALSE(step->use_button()->isEnabled());
}

// "Run with this step" makes the run: on the closed-loop column the step is
// an event of the page's settings; a step the column has none of is refused
// on the page's line; a size of 0 is not asked for.
TEST(StepTest, RunsThePagesSettingsWithTheStep) {
    PageFixture f;
    PageRunDriver& driver = f.page.controller().run_driver();
    StepTestWindow* step = driver.open_step_test();
    EXPECT_EQ(step->run_choice()->count(), 0);

    step->step_input()->setCurrentText("bottoms-flow");
    step->step_size()->setText("0");
    QTest::mouseClick(step->run_button(), Qt::LeftButton);
    EXPECT_TRUE(driver.runs().empty());
    step->step_size()->setText("0.1");
    QTest::mouseClick(step->run_button(), Qt::LeftButton);
    EXPECT_TRUE(driver.runs().empty());
    EXPECT_TRUE(f.page.view().Info_Label()->text().startsWith(
        "Step Test Not Made: the built-in column has no step of bottoms-flow"))
        << f.page.view().Info_Label()->text().toStdString();

    pick(f.page.view().model_select(), QString::fromUtf8(to_string(ColumnModel::DrumSump).data()));
    ASSERT_TRUE(f.page.view().tt_slide()->set(2));
    ASSERT_TRUE(f.page.view().RP_slide()->set(21.1));
    step->step_input()->setCurrentText("reboiler-power");
    step->step_size()->setText("1");
    step->step_time()->setText("45");
    QSignalSpy done(&f.page, &SimulationPage::run_finished);
    QTest::mouseClick(step->run_button(), Qt::LeftButton);
    ASSERT_TRUE(done.wait(60000) || done.count() > 0);
    ASSERT_EQ(driver.runs().size(), 1u);
    const RunSettings& made = driver.runs()[0]->settings;
    ASSERT_EQ(made.closed_loop.events.size(), 1u);
    EXPECT_EQ(made.closed_loop.events[0].target, EventTarget::reboiler_power);
    EXPECT_DOUBLE_EQ(made.closed_loop.events[0].t, 45.0);
    EXPECT_DOUBLE_EQ(made.closed_loop.events[0].value.value_or(0.0), 22.1);
    ASSERT_EQ(step->run_choice()->count(), 1);
    EXPECT_EQ(step->run_choice()->currentText(), "Run 1: reboiler-power up by 1 at 45 s");
}

}  // namespace
}  // namespace corvane::ui
