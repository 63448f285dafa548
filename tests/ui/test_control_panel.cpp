// The closed-loop column from the window: the column model's choice and the
// control panel reach the run's settings; a run from the page ends where
// the batch program's run of the same settings ends; its Control figure
// draws its curves; a setting the core refuses is told and runs nothing;
// Restore and settings files bring every control setting back.

#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "session/settings_file.h"
#include "runs/control_inputs.h"
#include "runs/run_events.h"
#include "runs/run_session.h"
#include "ui/application_window.h"
#include "ui/control_panel.h"
#include "ui/input_widgets.h"
#include "../support/xlsx_reader.h"
#include "page_fixture.h"
#include "ui_test_support.h"

#include <qcustomplot.h>

using namespace corvane;
using namespace corvane::ui;
using namespace corvane::ui::testing;

namespace {

const QString kClosedLoop = QString::fromUtf8(to_string(ColumnModel::DrumSump).data());

// A short closed-loop run with the temperature loop on, integral level
// loops and an event, as the page is set up for it and as the batch
// program's scenario keys give it.
constexpr const char* kScenario = R"([{"model": "closed-loop", "time": 2, "reflux": 2.87, "reboiler-power": 21.1,
  "drum-reset": 60, "sump-gain": 0.08, "temperature-loop": "on", "temperature-gain": 1.5,
  "events": "30 feed-composition 0.2; 60 temperature set-point 87"}])";

void set_up_page(PageFixture& f) {
    SimulationPageView& v = f.page.view();
    pick(v.model_select(), kClosedLoop);
    v.tt_slide()->type_text("2", true);
    v.R_slide()->type_text("2.87");
    v.RP_slide()->type_text("21.1");
    ControlPanel& p = *v.control_panel();
    p.input(ControlInput::drum_reset)->type_text("60");
    p.input(ControlInput::sump_gain)->type_text("0.08");
    p.temperature_on()->setChecked(true);
    p.input(ControlInput::temperature_gain)->type_text("1.5");
    QTest::keyClicks(p.events_entry(), "30 feed-composition 0.2; 60 temperature set-point 87");
}

RunSettings batch_settings(const QTemporaryDir& dir) {
    const QString path = dir.filePath("scenario.json");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kScenario);
    file.close();
    const auto read = batch::read_settings_file(path.toStdString());
    EXPECT_EQ(batch::error_of(read), nullptr);
    return std::get<batch::BatchRun>(read).settings;
}

TEST(ControlPanel, TheChoiceShowsThePanelAndReachesTheRunsSettings) {
    PageFixture f;
    SimulationPageView& v = f.page.view();
    EXPECT_TRUE(v.control_panel()->isHidden());
    EXPECT_EQ(f.page.controller().read_settings().model, ColumnModel::AsBuilt);

    v.c_int()->setChecked(true);
    set_up_page(f);
    EXPECT_FALSE(v.control_panel()->isHidden());
    // A run of this column has events instead of an intervention.
    EXPECT_FALSE(v.c_int()->isChecked());
    EXPECT_FALSE(v.c_int()->isEnabled());

    const QTemporaryDir dir;
    const RunSettings want = batch_settings(dir);
    const RunSettings got = f.page.controller().read_settings();
    EXPECT_EQ(got.model, ColumnModel::DrumSump);
    EXPECT_TRUE(got.closed_loop.temperature.on);
    EXPECT_FALSE(got.closed_loop.temperature.set_point.has_value());
    for (const ControlInputDefinition& in : kControlInputs)
        EXPECT_EQ(control_setting_value(got.closed_loop, in.id), control_setting_value(want.closed_loop, in.id))
            << in.key;
    EXPECT_EQ(events_text(got.closed_loop.events), events_text(want.closed_loop.events));

    // Only the flows the configuration sets take input; a gain left at its
    // default follows what its loop moves.
    ControlPanel& p = *v.control_panel();
    EXPECT_FALSE(p.input(ControlInput::bottoms_flow)->entry()->isEnabled());
    pick(p.bottom_select(), QString::fromUtf8(to_string(BottomConfiguration::BottomsFlow).data()));
    EXPECT_TRUE(p.input(ControlInput::bottoms_flow)->entry()->isEnabled());
    EXPECT_EQ(p.input(ControlInput::sump_gain)->get(), 0.08);  // the user's, kept
    EXPECT_TRUE(p.input(ControlInput::sump_gain)->caption_line().contains("kW/mol"));
    pick(p.handle_select(), QString::fromUtf8(to_string(TemperatureHandle::Reflux).data()));
    EXPECT_EQ(p.input(ControlInput::temperature_gain)->get(), 1.5);
    p.input(ControlInput::temperature_gain)->type_text("2.0");
    pick(p.handle_select(), QString::fromUtf8(to_string(TemperatureHandle::Duty).data()));
    pick(p.top_select(), QString::fromUtf8(to_string(TopConfiguration::RefluxFlow).data()));
    pick(p.handle_select(), QString::fromUtf8(to_string(TemperatureHandle::Reflux).data()));
    EXPECT_EQ(p.input(ControlInput::temperature_gain)->get(), kTemperatureGainOnRefluxFlow);

    // Back to the built-in column: the panel goes, the intervention option is back.
    pick(v.model_select(), QString::fromUtf8(to_string(ColumnModel::AsBuilt).data()));
    EXPECT_TRUE(v.control_panel()->isHidden());
    EXPECT_TRUE(v.c_int()->isEnabled());
    EXPECT_EQ(f.page.controller().read_settings().model, ColumnModel::AsBuilt);
}

TEST(ControlPanel, ARunFromThePageEndsAsTheBatchProgramsAndDrawsItsControlFigure) {
    PageFixture f;
    set_up_page(f);
    ASSERT_TRUE(f.click_run_and_wait());
    const RunSession& page_session = f.page.controller().session();
    ASSERT_TRUE(page_session.last_closed_loop.has_value()) << f.page.view().Info_Label()->text().toStdString();

    const QTemporaryDir dir;
    RunSession batch_session;
    RunSettings s = batch_settings(dir);
    s.Sim_Name = "Data";
    RunHooks quiet;
    quiet.console = silent_console();
    const RunReport batch = batch_session.compute_run(s, quiet);
    ASSERT_TRUE(batch.closed_loop.has_value());
    const DrumSumpValues& a = page_session.last_closed_loop->vessels.back();
    const DrumSumpValues& b = batch.closed_loop->vessels.back();
    for (auto [x, y] : {std::pair{a.MD, b.MD},
                        {a.MB, b.MB},
                        {a.xD, b.xD},
                        {a.xB, b.xB},
                        {a.inputs.D, b.inputs.D},
                        {a.inputs.B, b.inputs.B},
                        {a.inputs.Qreb, b.inputs.Qreb},
                        {a.T_measured, b.T_measured},
                        {a.temperature_set_point, b.temperature_set_point}})
        EXPECT_EQ(x, y);
    EXPECT_EQ(a.temperature_set_point, 87.0);  // the event took effect
    EXPECT_EQ(page_session.last_closed_loop->vessels.size(), batch.closed_loop->vessels.size());

    // The Control figure: levels with set points, flows and duty, the
    // temperature with its set point, each curve over the whole run.
    const QPointer<NewWindow>& w = f.page.controller().run_driver().control_window();
    ASSERT_FALSE(w.isNull());
    auto* plot = w->findChild<QCustomPlot*>();
    ASSERT_NE(plot, nullptr);
    ASSERT_EQ(plot->graphCount(), 4 + 4 + 2);
    QStringList names;
    for (int g = 0; g < plot->graphCount(); ++g) {
        names << plot->graph(g)->name();
        EXPECT_EQ(plot->graph(g)->dataCount(), static_cast<int>(batch.series.t_val.size())) << g;
    }
    EXPECT_EQ(names, (QStringList{"drum", "drum set point", "sump", "sump set point", "Lo", "D", "B", "Qreb",
                                  "measured", "set point"}));
    // The temperature set point steps to 87 degC within its panel's view.
    const QCPGraph* set_point = plot->graph(9);
    EXPECT_LE(set_point->valueAxis()->range().lower, set_point->data()->begin()->value);
    EXPECT_GE(set_point->valueAxis()->range().upper, 87.0);
    // The built-in column's run has no Control figure.
    pick(f.page.view().model_select(), QString::fromUtf8(to_string(ColumnModel::AsBuilt).data()));
    f.page.view().tt_slide()->type_text("1", true);
    ASSERT_TRUE(f.click_run_and_wait());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QPointer<NewWindow>& after = f.page.controller().run_driver().control_window();
    EXPECT_TRUE(after.isNull() || !after->isVisible());

    // The workbook: the closed-loop run's block (run 1) adds its control
    // settings and end values under its run info (row Ns + 17); the
    // built-in run's block (run 2, from column O) has nothing there.
    const testing_xlsx::SeenBook seen =
        testing_xlsx::read_back(f.folder() / "Varn_Distillation_Simulation_Data_Results.xlsx");
    const testing_xlsx::SheetCells& got = seen.cells.at("Result");
    const auto text = [&got](const char* ref) { return got.count(ref) ? got.at(ref).text : std::string("(none)"); };
    for (const char* ref : {"B1", "P1"}) EXPECT_EQ(text(ref), "x (EtOH)") << ref;  // both tray tables in place
    EXPECT_EQ(text("B24"), "Control Settings");
    EXPECT_EQ(text("A25"), "Column Model");
    EXPECT_EQ(text("B25"), to_string(ColumnModel::DrumSump));
    EXPECT_EQ(text("F24"), "Control at the End");
    EXPECT_EQ(text("E25"), "xDrum");
    ASSERT_EQ(got.count("F26"), 1u);
    EXPECT_EQ(text("E26"), "MDrum (mol)");
    EXPECT_NEAR(got.at("F26").number, b.MD, 5e-4);
    bool events_row = false;
    for (const auto& [ref, cell] : got) events_row |= cell.text == events_text(s.closed_loop.events);
    EXPECT_TRUE(events_row);
    for (const auto& [ref, cell] : got) {
        const std::size_t digits = ref.find_first_of("0123456789");
        const std::string column = ref.substr(0, digits);
        const int row = std::stoi(ref.substr(digits));
        const bool in_run_2 = column.size() == 2 || column >= "O";
        EXPECT_FALSE(in_run_2 && row >= 24) << ref << ": " << cell;
    }
}

TEST(ControlPanel, ARefusedSettingIsToldAndRunsNothing) {
    const struct {
        const char* what;
        std::function<void(ControlPanel&)> set;
        const char* says;
    } cases[] = {
        {"the temperature loop on the duty with the bottoms flow set",
         [](ControlPanel& p) {
             pick(p.bottom_select(), QString::fromUtf8(to_string(BottomConfiguration::BottomsFlow).data()));
             p.temperature_on()->setChecked(true);
         },
         "Control Settings Do Not Fit: the temperature loop cannot move the duty"},
        {"an event beyond the end", [](ControlPanel& p) { QTest::keyClicks(p.events_entry(), "900 feed-flow 50"); },
         "Please Change the Control Panel!"},
        {"events that do not read", [](ControlPanel& p) { QTest::keyClicks(p.events_entry(), "30 feed-colour 0.2"); },
         "Events Do Not Read: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PageFixture f;
        pick(f.page.view().model_select(), kClosedLoop);
        f.page.view().tt_slide()->type_text("1", true);
        c.set(*f.page.view().control_panel());
        QSignalSpy done(&f.page, &SimulationPage::run_finished);
        QTest::mouseClick(f.page.view().start_button(), Qt::LeftButton);
        EXPECT_FALSE(done.wait(300));
        const QString line = f.page.view().Info_Label()->text();
        EXPECT_TRUE(line.contains(QString::fromUtf8(c.says))) << line.toStdString();
        EXPECT_EQ(f.page.controller().session().app.runcounter, 0);
        EXPECT_FALSE(std::filesystem::exists(f.folder()));
    }
    // The events entry tells its fault while typing.
    PageFixture f;
    pick(f.page.view().model_select(), kClosedLoop);
    QTest::keyClicks(f.page.view().control_panel()->events_entry(), "30 feed-colour");
    EXPECT_FALSE(f.page.view().control_panel()->events_error()->text().trimmed().isEmpty());
}

// The temperature loop's stage is bounded by the stage count in force: a
// stage beyond the column is corrected to the reboiler as it is typed in,
// and the bound moves with the stage count (down and up again).
TEST(ControlPanel, TheTemperatureStageFollowsTheStageCount) {
    PageFixture f;
    SimulationPageView& v = f.page.view();
    pick(v.model_select(), kClosedLoop);
    ControlPanel& p = *v.control_panel();
    p.temperature_on()->setChecked(true);
    NumberInput* stage = p.input(ControlInput::temperature_stage);
    EXPECT_EQ(stage->maximum().value, 7);
    stage->type_text("9");
    EXPECT_EQ(stage->get(), 7);
    v.stages_slide()->type_text("5", true);
    EXPECT_EQ(stage->maximum().value, 5);
    EXPECT_EQ(stage->get(), 5);
    v.stages_slide()->type_text("9", true);
    EXPECT_EQ(stage->maximum().value, 9);
    stage->type_text("9");
    EXPECT_EQ(stage->get(), 9);
    EXPECT_EQ(f.page.controller().read_settings().closed_loop.temperature.stage, 9);
}

TEST(ControlPanel, RestoreAndSettingsFilesBringEveryControlSettingBack) {
    PageFixture f;
    set_up_page(f);
    ControlPanel& p = *f.page.view().control_panel();
    pick(p.top_select(), QString::fromUtf8(to_string(TopConfiguration::RefluxFlow).data()));
    p.input(ControlInput::reflux_flow)->type_text("0.18");
    p.set_point_at_start()->setChecked(false);
    p.input(ControlInput::temperature_set_point)->type_text("86.5");
    const RunSettings before = f.page.controller().read_settings();
    ASSERT_TRUE(f.click_run_and_wait());
    ASSERT_TRUE(f.page.controller().session().last_closed_loop.has_value());

    const auto expect_shown = [&](const SimulationPage& page, const char* how) {
        SCOPED_TRACE(how);
        const RunSettings now = const_cast<SimulationPage&>(page).controller().read_settings();
        EXPECT_EQ(now.model, ColumnModel::DrumSump);
        EXPECT_EQ(now.closed_loop.top, TopConfiguration::RefluxFlow);
        EXPECT_EQ(now.closed_loop.temperature.on, true);
        for (const ControlInputDefinition& in : kControlInputs)
            EXPECT_EQ(control_setting_value(now.closed_loop, in.id), control_setting_value(before.closed_loop, in.id))
                << in.key;
        EXPECT_EQ(events_text(now.closed_loop.events), events_text(before.closed_loop.events));
    };

    // Everything changed on the page, then restored.
    pick(f.page.view().model_select(), QString::fromUtf8(to_string(ColumnModel::AsBuilt).data()));
    pick(p.top_select(), QString::fromUtf8(to_string(TopConfiguration::RefluxRatio).data()));
    p.temperature_on()->setChecked(false);
    p.set_point_at_start()->setChecked(true);
    for (const ControlInputDefinition& in : kControlInputs) p.input(in.id)->type_text("1");
    p.events_entry()->clear();
    f.page.controller().Restore_Last_Settings();
    EXPECT_FALSE(p.isHidden());
    expect_shown(f.page, "restored");

    // A settings file of the page, opened on a new page.
    const PageController::PageSettings saved = f.page.controller().settings_to_save();
    const QTemporaryDir dir;
    const QString path = dir.filePath("control.json");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(batch::settings_scenario_json({saved.run, saved.intervention})));
    }
    const auto read = batch::read_settings_file(path.toStdString());
    ASSERT_EQ(batch::error_of(read), nullptr) << batch::error_of(read)->message;
    SimulationPage to(nullptr, nullptr);
    to.show();
    to.controller().type_settings({std::get<batch::BatchRun>(read).settings, std::nullopt});
    expect_shown(to, "opened");
}

}  // namespace
