// The simulation page: its start state, the behaviours that keep the inputs
// inside their bounds and lock what an operation mode fixes, and runs made
// through the page (with real computations, short ones).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <variant>

#include <unistd.h>

#include <QCheckBox>
#include <QDir>
#include <QMessageBox>
#include <QTimer>
#include <QComboBox>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QTest>

#include <gtest/gtest.h>

#include "../support/xlsx_reader.h"
#include "texts/diagram_texts.h"
#include "texts/help_texts.h"
#include "texts/page_texts.h"
#include "runs/run_inputs.h"
#include "runs/run_stop.h"
#include "session/folder_lock.h"
#include "ui/application_window.h"
#include "ui/d_canvas.h"
#include "ui/display.h"
#include "ui/qt_text.h"
#include "ui/run_replay.h"
#include "ui/input_widgets.h"
#include "ui/intervention_panel.h"
#include "ui/page_choices.h"
#include "ui/page_run_driver.h"
#include "ui/page_controller.h"
#include "ui/simulation_page.h"
#include "ui/simulation_page_view.h"
#include "ui/tolerance_menu.h"
#include "page_fixture.h"
#include "ui_test_support.h"

using namespace corvane;
using namespace corvane::ui;
using namespace corvane::ui::testing;
namespace fs = std::filesystem;

namespace {

void press_return(QWidget* w) {
    w->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w, Qt::Key_Return);
}

// The texts written on the column picture: tag and text of every item but the picture.
std::vector<std::pair<QString, QString>> canvas_texts(D_canvas* canvas) {
    std::vector<std::pair<QString, QString>> out;
    for (const std::string& tag : diagram_tags()) {
        for (QGraphicsItem* item : canvas->items_with_tag(QString::fromStdString(tag))) {
            auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item);
            out.emplace_back(D_canvas::tag_of(item), text ? text->text() : QString());
        }
    }
    return out;
}

bool has_text(const std::vector<std::pair<QString, QString>>& texts, const QString& tag, const QString& text) {
    return std::any_of(texts.begin(), texts.end(), [&](const auto& t) { return t.first == tag && t.second == text; });
}

struct RecordingHooks : InterventionPanelHooks {
    std::vector<bool> ticks;
    std::vector<std::pair<InputBounds, QString>> bounds;
    std::vector<SystemDefaults> defaults;
    void intervene_option(bool ticked) override { ticks.push_back(ticked); }
    void apply_bounds(const InputBounds& b, const QString& caption) override { bounds.emplace_back(b, caption); }
    void apply_system_defaults(const SystemDefaults& d) override { defaults.push_back(d); }
};

}  // namespace

TEST(SimulationPage, StartState) {
    SimulationPage page(nullptr, nullptr);

    const std::vector<std::pair<NumberInput*, QString>> captions{
        {page.view().QF_slide(), "Feed Flow Rate (15-100 L/h)"},
        {page.view().FComp_slide(), "Feed EtOH mole fraction (0.1-0.6)"},
        {page.view().TF_slide(), "Feed Temperature (20-90\u00B0C)"},
        {page.view().feed_tray_slide(), "Feed Tray (2-6)"},
        {page.view().RP_slide(), "Reboiler Power (10-60 kW)"},
        {page.view().R_slide(), "Reflux Ratio (0.5-4.5)"},
        {page.view().Qreb_eff_slide(), "Reboiler Efficiency (50-60%)"},
        {page.view().stages_slide(), "Number of Stages (5-10)"},
        {page.view().tt_slide(), "Simulation Time (min)"},
    };
    const QStringList values{"45", "0.15", "25", "3", "25", "1", "55", "7", "10"};
    for (std::size_t i = 0; i < captions.size(); ++i) {
        EXPECT_EQ(captions[i].first->caption_line(), captions[i].second);
        EXPECT_EQ(captions[i].first->text(), values[static_cast<int>(i)]) << captions[i].second.toStdString();
    }
    EXPECT_EQ(page.view().sim_mode_select()->get(), "Lab Simulation");
    EXPECT_EQ(page.view().sys_select()->get(), kEW);
    EXPECT_EQ(page.view().mode_sel()->get(), "Startup");
    EXPECT_EQ(page.controller().mode(), corvane::OperationMode::Startup);
    EXPECT_EQ(page.view().var_sim_name()->text(), "Data");
    EXPECT_EQ(page.view().Info_Label()->text(), "Run #1  Simulation Time: 0s  Runtime: 0s");
    EXPECT_EQ(page.view().Warn_Label_1()->text(), "Warning: None");
    EXPECT_EQ(background(page.view().Info_Label()), "white");
    EXPECT_EQ(page.view().ownership_line()->text(), "\u00A9 Corvane contributors");
    EXPECT_EQ(page.view().start_button()->text(), "Run Simulation");
    EXPECT_EQ(page.view().c_int()->text(), "Intervention Options");
    EXPECT_FALSE(page.view().c_int()->isChecked());
    EXPECT_FALSE(page.view().restore_button()->isEnabled());
    EXPECT_EQ(page.view().canvas()->items_with_tag("diagram").size(), 1);
    EXPECT_TRUE(canvas_texts(page.view().canvas()).empty());
}

TEST(PageBehaviours, SystemPickRecaptionsAndLoadsDefaults) {
    SimulationPage page(nullptr, nullptr);
    pick(page.view().sys_select(), kMI);

    const std::vector<std::tuple<NumberInput*, QString, QString>> expected{
        {page.view().FComp_slide(), "Feed MeOH mole fraction (0.2-0.7)", "0.44"},
        {page.view().QF_slide(), "Feed Flow Rate (28-83 L/h)", "45"},
        {page.view().TF_slide(), "Feed Temperature (10-50\u00B0C)", "25.0"},
        {page.view().RP_slide(), "Reboiler Power (13-36 kW)", "23.0"},
        {page.view().R_slide(), "Reflux Ratio (0.7-4)", "1.5"},
        {page.view().stages_slide(), "Number of Stages (5-10)", "7"},
        {page.view().feed_tray_slide(), "Feed Tray (2-6)", "3"},
        {page.view().Qreb_eff_slide(), "Reboiler Efficiency (50-60%)", "55"},
    };
    for (const auto& [input, caption, value] : expected) {
        EXPECT_EQ(input->caption_line(), caption);
        EXPECT_EQ(input->text(), value) << caption.toStdString();
    }
    EXPECT_EQ(page.controller().chosen_system_old(), kMI);

    // Picking the system already chosen changes nothing.
    ASSERT_TRUE(page.view().R_slide()->set(2));
    pick(page.view().sys_select(), kMI);
    EXPECT_EQ(page.view().R_slide()->text(), "2");

    // Back to ethanol-water: its defaults.
    pick(page.view().sys_select(), kEW);
    EXPECT_EQ(page.view().FComp_slide()->caption_line(), "Feed EtOH mole fraction (0.1-0.6)");
    EXPECT_EQ(page.view().R_slide()->text(), "2.87");
    EXPECT_EQ(page.view().RP_slide()->text(), "21.1");
    EXPECT_EQ(page.view().FComp_slide()->text(), "0.15");
}

TEST(PageBehaviours, SimulationModeClampsButNeverLoadsDefaults) {
    SimulationPage page(nullptr, nullptr);

    // Feed flow 30: Design raises it to its minimum 40, Lab keeps 40.
    ASSERT_TRUE(page.view().QF_slide()->set(30));
    pick(page.view().sim_mode_select(), "Design Simulation");
    EXPECT_EQ(page.view().QF_slide()->caption_line(), "Feed Flow Rate (40-1000 L/h)");
    EXPECT_EQ(page.view().QF_slide()->text(), "40");
    EXPECT_EQ(page.view().stages_slide()->caption_line(), "Number of Stages (5-50)");
    EXPECT_EQ(page.view().R_slide()->text(), "1");  // no defaults loaded
    pick(page.view().sim_mode_select(), "Lab Simulation");
    EXPECT_EQ(page.view().QF_slide()->caption_line(), "Feed Flow Rate (15-100 L/h)");
    EXPECT_EQ(page.view().QF_slide()->text(), "40");

    // 30 stages with feed tray 20 in Design, then Lab: 10 stages, tray 9.
    pick(page.view().sim_mode_select(), "Design Simulation");
    ASSERT_TRUE(page.view().stages_slide()->set(30));
    page.controller().Change_Feed_Tray_Slide(30);
    ASSERT_TRUE(page.view().feed_tray_slide()->set(20));
    pick(page.view().sim_mode_select(), "Lab Simulation");
    EXPECT_EQ(page.view().stages_slide()->text(), "10");
    EXPECT_EQ(page.view().feed_tray_slide()->caption_line(), "Feed Tray (2-9)");
    EXPECT_EQ(page.view().feed_tray_slide()->text(), "9");
    EXPECT_EQ(page.controller().chosen_Sim_Mode(), corvane::SimulationMode::Lab);
}

// The feed tray's bound follows the stage count in force: the count the
// entry holds once it is left or confirmed with Return, never a half-typed
// one (typing "50" passes through "5", which would bound the feed tray to
// 2-4 and pull it there).
TEST(PageBehaviours, FeedTrayBoundFollowsTheStageCountInForce) {
    corvane::ui::testing::Host host;
    SimulationPage& page = *host.add(new SimulationPage(nullptr, nullptr));
    ASSERT_TRUE(host.show());
    ASSERT_TRUE(page.view().feed_tray_slide()->set(6));

    enum class Then { nothing, leave, confirm };
    const struct {
        const char* typed;
        Then then;
        const char* stages;  // the stage entry's text afterwards
        const char* feed_tray_caption;
        const char* feed_tray;
    } cases[] = {
        {"5", Then::nothing, "5", "Feed Tray (2-6)", "6"},  // typed only: nothing follows
        {"9", Then::confirm, "9", "Feed Tray (2-8)", "6"},  // Return confirms
        {"5", Then::leave, "5", "Feed Tray (2-4)", "4"},     {"9", Then::leave, "9", "Feed Tray (2-8)", "4"},
        {"4", Then::leave, "5", "Feed Tray (2-4)", "4"},      // corrected to the minimum on leaving
        {"12", Then::confirm, "10", "Feed Tray (2-9)", "4"},  // to the maximum on Return
        {"", Then::leave, "7", "Feed Tray (2-6)", "4"},       // to the default
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"" +
                     (c.then == Then::leave     ? " and left"
                      : c.then == Then::confirm ? " and Return"
                                                : ""));
        host.type_over(page.view().stages_slide()->entry(), c.typed);
        if (c.then == Then::leave) host.leave();
        if (c.then == Then::confirm) {
            QTest::keyClick(page.view().stages_slide()->entry(), Qt::Key_Return);
            host.settle();
        }
        EXPECT_EQ(page.view().stages_slide()->text(), c.stages);
        EXPECT_EQ(page.view().feed_tray_slide()->caption_line(), c.feed_tray_caption);
        EXPECT_EQ(page.view().feed_tray_slide()->text(), c.feed_tray);
    }
}

// The design student's column: 48 stages with the feed on tray 25, retyped
// as 50 stages key by key; the feed tray stays 25 throughout.
TEST(PageBehaviours, RetypingTheStageCountKeepsTheFeedTray) {
    corvane::ui::testing::Host host;
    SimulationPage& page = *host.add(new SimulationPage(nullptr, nullptr));
    ASSERT_TRUE(host.show());
    pick(page.view().sim_mode_select(), "Design Simulation");
    host.type_over(page.view().stages_slide()->entry(), "48");
    host.leave();
    host.type_over(page.view().feed_tray_slide()->entry(), "25");
    host.leave();
    ASSERT_EQ(page.view().feed_tray_slide()->caption_line(), "Feed Tray (2-47)");

    QLineEdit* stages = page.view().stages_slide()->entry();
    stages->setFocus(Qt::TabFocusReason);
    stages->selectAll();
    for (const char* key : {"5", "0"}) {
        QTest::keyClicks(stages, key);
        host.settle();
        EXPECT_EQ(page.view().feed_tray_slide()->text(), "25") << "after " << key;
        EXPECT_EQ(page.view().feed_tray_slide()->caption_line(), "Feed Tray (2-47)") << "after " << key;
    }
    host.leave();
    EXPECT_EQ(page.view().stages_slide()->text(), "50");
    EXPECT_EQ(page.view().feed_tray_slide()->caption_line(), "Feed Tray (2-49)");
    EXPECT_EQ(page.view().feed_tray_slide()->text(), "25");
    const RunSettings s = page.controller().read_settings();
    EXPECT_EQ(s.Ns, 50);
    EXPECT_EQ(s.feed_tray, 25);
}

// Every control of the page says what it is; an input's tooltip gives its
// unit and the range in force, following the simulation mode, the system and
// the stage count.
TEST(PageHelp, TooltipsSayWhatEachControlIsAndFollowTheBounds) {
    corvane::ui::testing::Host host;
    SimulationPage& page = *host.add(new SimulationPage(nullptr, nullptr));
    ASSERT_TRUE(host.show());
    const SimulationPageView& v = page.view();
    // A tooltip's text as the user reads it.
    const auto tip = [](const QWidget* w) { return QTextDocumentFragment::fromHtml(w->toolTip()).toPlainText(); };
    for (const InputDefinition& def : kInputDefinitions) {
        if (def.id == PageInput::intervention_time) continue;
        SCOPED_TRACE(std::string(def.key));
        EXPECT_TRUE(tip(v.inputs()[def.id]->entry()).contains("\n")) << "what it is, then its range";
    }
    EXPECT_TRUE(tip(v.QF_slide()->entry()).endsWith("\nUnit: L/h. Range now: 15-100."));
    EXPECT_TRUE(tip(v.FComp_slide()).endsWith("Here: EtOH.\nRange now: 0.1-0.6."));

    pick(v.sim_mode_select(), "Design Simulation");
    pick(v.sys_select(), kMI);
    host.type_over(v.stages_slide()->entry(), "50");
    host.leave();
    EXPECT_TRUE(tip(v.QF_slide()->entry()).endsWith("Range now: 40-1000."));
    EXPECT_TRUE(tip(v.FComp_slide()->entry()).endsWith("Here: MeOH.\nRange now: 0.1-0.8."));
    EXPECT_TRUE(tip(v.feed_tray_slide()->entry()).endsWith("Range now: 2-49."));

    const QComboBox* modes = v.mode_sel()->combo_box();
    ASSERT_EQ(modes->count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(QTextDocumentFragment::fromHtml(modes->itemData(i, Qt::ToolTipRole).toString()).toPlainText(),
                  QString::fromUtf8(operation_mode_help(operation_mode_named(modes->itemText(i)))));
    EXPECT_TRUE(
        QTextDocumentFragment::fromHtml(v.sim_mode_select()->combo_box()->itemData(1, Qt::ToolTipRole).toString())
            .toPlainText()
            .startsWith("Design Simulation: "));
    EXPECT_EQ(tip(v.restore_button()), QString::fromUtf8(kRestoreHelp));
    for (QWidget* w :
         std::initializer_list<QWidget*>{v.sys_select()->combo_box(), v.c_int(), v.var_sim_name()->entry()})
        EXPECT_FALSE(w->toolTip().isEmpty()) << w->metaObject()->className();

    // The intervention panel's inputs too.
    QTest::mouseClick(v.c_int(), Qt::LeftButton);
    const InterventionPanel& panel = page.controller().intervention_panel();
    ASSERT_TRUE(panel.is_shown());
    EXPECT_TRUE(tip(panel.Int_t_set()->entry()).endsWith("\nUnit: s. Range now: 10-600.0."));
    EXPECT_TRUE(tip(panel.QF_slide_int()->entry()).endsWith("Range now: 40-1000."));
}

TEST(PageBehaviours, TransientFromDefaultLocksSevenStages) {
    SimulationPage page(nullptr, nullptr);
    pick(page.view().sim_mode_select(), "Design Simulation");
    ASSERT_TRUE(page.view().stages_slide()->set(30));
    page.controller().Change_Feed_Tray_Slide(30);
    ASSERT_TRUE(page.view().feed_tray_slide()->set(20));

    for (const QString mode : {"Transient from Default", "Transient"}) {  // "Transient" before any run alike
        pick(page.view().mode_sel(), mode);
        EXPECT_EQ(page.controller().mode(), corvane::ui::operation_mode_named(mode));
        EXPECT_EQ(page.view().stages_slide()->text(), "7");
        EXPECT_FALSE(page.view().stages_slide()->entry()->isEnabled());
        // The feed tray stays inside the 7-stage column.
        EXPECT_EQ(page.view().feed_tray_slide()->caption_line(), "Feed Tray (2-6)");
        EXPECT_EQ(page.view().feed_tray_slide()->text(), "6");
        EXPECT_TRUE(page.view().sys_select()->combo_box()->isEnabled());
        EXPECT_TRUE(page.view().sim_mode_select()->combo_box()->isEnabled());
    }

    // Another system still loads its defaults.
    pick(page.view().sys_select(), kMI);
    EXPECT_EQ(page.view().R_slide()->text(), "1.5");
    EXPECT_EQ(page.view().stages_slide()->text(), "7");

    pick(page.view().mode_sel(), "Startup");
    EXPECT_TRUE(page.view().stages_slide()->entry()->isEnabled());
}

// The selectors' texts reach the run's settings as the core's modes; a text
// no mode has is refused, never read as another mode.
TEST(PageBehaviours, SettingsCarryTheChosenModes) {
    SimulationPage page(nullptr, nullptr);
    EXPECT_EQ(page.controller().read_settings().sim_mode, SimulationMode::Lab);
    EXPECT_EQ(page.controller().read_settings().mode, OperationMode::Startup);
    pick(page.view().sim_mode_select(), "Design Simulation");
    pick(page.view().mode_sel(), "Transient from Default");
    const RunSettings s = page.controller().read_settings();
    EXPECT_EQ(s.sim_mode, SimulationMode::Design);
    EXPECT_EQ(s.mode, OperationMode::TransientFromDefault);

    EXPECT_THROW(operation_mode_named("Start-up"), std::invalid_argument);
    EXPECT_THROW(simulation_mode_named("Lab"), std::invalid_argument);
}

TEST(PageBehaviours, OpenInterventionPanelFollowsBoundsAndDefaults) {
    SimulationPage page(nullptr, nullptr);
    RecordingHooks hooks;
    page.controller().set_intervention_hooks(&hooks);
    page.show();
    QApplication::setActiveWindow(&page);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));

    // Unticked: the panel is not told.
    pick(page.view().sim_mode_select(), "Design Simulation");
    EXPECT_TRUE(hooks.bounds.empty());

    press_return(page.view().c_int());  // Return ticks as a click does
    EXPECT_TRUE(page.view().c_int()->isChecked());
    ASSERT_EQ(hooks.ticks, std::vector<bool>{true});

    pick(page.view().sys_select(), kMI);
    ASSERT_EQ(hooks.bounds.size(), 1u);
    EXPECT_EQ(hooks.bounds[0].first.F_Lh.min, 40);
    EXPECT_EQ(hooks.bounds[0].first.RP.max, 1000);
    EXPECT_EQ(hooks.bounds[0].second, "Feed MeOH mole fraction");
    ASSERT_EQ(hooks.defaults.size(), 1u);
    EXPECT_EQ(hooks.defaults[0].R, 1.5);
    EXPECT_EQ(hooks.defaults[0].zF, 0.44);

    pick(page.view().sim_mode_select(), "Lab Simulation");
    ASSERT_EQ(hooks.bounds.size(), 2u);
    EXPECT_EQ(hooks.bounds[1].first.F_Lh.min, 28);

    press_return(page.view().c_int());
    EXPECT_FALSE(page.view().c_int()->isChecked());
    EXPECT_EQ(hooks.ticks, (std::vector<bool>{true, false}));
    pick(page.view().sim_mode_select(), "Design Simulation");
    EXPECT_EQ(hooks.bounds.size(), 2u);
}

// Two runs through the page and what the page does between them.
TEST(PageRuns, RunsFromTheButtonThenTransientAndRestore) {
    PageFixture f;
    SimulationPage& page = f.page;
    pick(page.view().sim_mode_select(), "Design Simulation");
    pick(page.view().sys_select(), kMI);
    ASSERT_TRUE(page.view().stages_slide()->set(12));
    page.controller().Change_Feed_Tray_Slide(12);
    ASSERT_TRUE(page.view().feed_tray_slide()->set(5));
    ASSERT_TRUE(page.view().tt_slide()->set(1));

    ASSERT_TRUE(f.click_run_and_wait());
    EXPECT_TRUE(f.questions.isEmpty());  // no folder yet: no question
    EXPECT_TRUE(QRegularExpression(R"(^Run #1  Simulation Time: 60s  Runtime: \d+s$)")
                    .match(page.view().Info_Label()->text())
                    .hasMatch())
        << page.view().Info_Label()->text().toStdString();
    EXPECT_EQ(background(page.view().Info_Label()), "white");
    EXPECT_EQ(page.view().Warn_Label_1()->text(), "Warning: None");
    EXPECT_EQ(page.controller().session().app.runcounter, 1);

    auto texts = canvas_texts(page.view().canvas());
    EXPECT_EQ(texts.size(), 15u);
    std::set<QString> tags;
    for (const auto& t : texts) tags.insert(t.first);
    EXPECT_EQ(tags.size(), diagram_tags().size());
    for (const auto& [tag, text] : std::vector<std::pair<QString, QString>>{{"NS", "Number of Stages: 12"},
                                                                            {"FT", "Feed Tray: 5"},
                                                                            {"feed", "MeOH Frac: 0.44"},
                                                                            {"RR", "Reflux Ratio: 1.5"},
                                                                            {"RPL", "Reboiler Power: 23.0 kW"},
                                                                            {"RPEFF", "Reboiler Efficiency: 55%"},
                                                                            {"NS", "Tray 11"},
                                                                            {"NS", "12"},
                                                                            {"Inp", "Blue: Input"},
                                                                            {"Outp", "Purple: Output"}})
        EXPECT_TRUE(has_text(texts, tag, text)) << tag.toStdString() << ": " << text.toStdString();

    const auto first_windows = page.controller().run_driver().windows();
    for (int n = 0; n < 3; ++n) {
        ASSERT_FALSE(first_windows[n].isNull());
        EXPECT_EQ(first_windows[n]->windowTitle(), QString("Distillation Plots # %1").arg(n + 1));
        EXPECT_TRUE(first_windows[n]->isVisible());
    }
    const fs::path folder = f.folder();
    for (const char* file :
         {"Varn_Distillation_Data_Run1_Startup_F1.PNG", "Varn_Distillation_Data_Run1_Startup_F2.PNG",
          "Varn_Distillation_Data_Run1_Startup_F3.PNG", "Varn_Distillation_Simulation_Data_Results.xlsx"})
        EXPECT_TRUE(fs::is_regular_file(folder / file)) << file;
    EXPECT_FALSE(page.view().var_sim_name()->entry()->isEnabled());
    EXPECT_TRUE(page.view().restore_button()->isEnabled());
    EXPECT_TRUE(page.view().start_button()->isVisible());
    EXPECT_FALSE(page.view().run_progress()->isVisible());

    // Other settings, then "Transient": the last run's system, mode and
    // stage count come back and are locked.
    pick(page.view().sim_mode_select(), "Lab Simulation");
    pick(page.view().sys_select(), kEW);
    pick(page.view().mode_sel(), "Transient");
    EXPECT_EQ(page.view().sys_select()->get(), kMI);
    EXPECT_EQ(page.view().sim_mode_select()->get(), "Design Simulation");
    EXPECT_EQ(page.view().stages_slide()->text(), "12");
    EXPECT_EQ(page.view().feed_tray_slide()->caption_line(), "Feed Tray (2-11)");
    EXPECT_FALSE(page.view().stages_slide()->entry()->isEnabled());
    EXPECT_FALSE(page.view().sys_select()->combo_box()->isEnabled());
    EXPECT_FALSE(page.view().sim_mode_select()->combo_box()->isEnabled());
    EXPECT_EQ(page.view().R_slide()->text(), "2.87");  // other values stay

    pick(page.view().mode_sel(), "Startup");
    EXPECT_TRUE(page.view().sim_mode_select()->combo_box()->isEnabled());
    EXPECT_TRUE(page.view().sys_select()->combo_box()->isEnabled());
    EXPECT_TRUE(page.view().stages_slide()->entry()->isEnabled());

    // Restore: declined changes nothing; accepted brings back what the run read.
    pick(page.view().sys_select(), kEW);
    ASSERT_TRUE(page.view().tt_slide()->set(2));
    f.answer = false;
    press_return(page.view().restore_button());
    ASSERT_EQ(f.questions.size(), 1);
    EXPECT_EQ(f.questions[0],
              "Restore Option|Restore Settings From Last Run?\n"
              "Simulation Mode, System, Feed Settings, and Column Settings Will ALL be Restored!\n"
              "Settings after Intervention Will NOT be Restored!");
    EXPECT_EQ(page.view().sys_select()->get(), kEW);
    f.answer = true;
    QTest::mouseClick(page.view().restore_button(), Qt::LeftButton);
    const std::vector<std::pair<NumberInput*, QString>> restored{
        {page.view().QF_slide(), "45.0"},   {page.view().FComp_slide(), "0.44"},    {page.view().TF_slide(), "25.0"},
        {page.view().RP_slide(), "23.0"},   {page.view().Qreb_eff_slide(), "55.0"}, {page.view().R_slide(), "1.5"},
        {page.view().stages_slide(), "12"}, {page.view().feed_tray_slide(), "5"},   {page.view().tt_slide(), "2"},
    };
    for (const auto& [input, text] : restored) EXPECT_EQ(input->text(), text) << input->caption_line().toStdString();
    EXPECT_EQ(page.view().feed_tray_slide()->caption_line(), "Feed Tray (2-11)");  // from (2-6) of the 7 stages before
    EXPECT_EQ(page.view().sys_select()->get(), kMI);
    EXPECT_EQ(page.view().sim_mode_select()->get(), "Design Simulation");
    EXPECT_EQ(page.view().FComp_slide()->caption_line(), "Feed MeOH mole fraction (0.1-0.8)");
    EXPECT_EQ(page.view().mode_sel()->get(), "Startup");
    EXPECT_EQ(page.view().var_sim_name()->text(), "Data");

    // A second run, by Return on the run button, continuing the first; one
    // window of the first run was closed by the user.
    pick(page.view().mode_sel(), "Transient");
    ASSERT_TRUE(page.view().tt_slide()->set(1));
    first_windows[1]->close();
    QSignalSpy done(&page, &SimulationPage::run_finished);
    press_return(page.view().start_button());
    ASSERT_TRUE(done.wait(60000) || done.count() > 0);
    EXPECT_EQ(f.questions.size(), 2);  // no folder question after the first run
    EXPECT_TRUE(page.view().Info_Label()->text().startsWith("Run #2  Simulation Time: 60s"))
        << page.view().Info_Label()->text().toStdString();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The figure windows stay open with the new run's figures; the one the
    // user closed opens again.
    const auto second_windows = page.controller().run_driver().windows();
    for (const auto& w : second_windows) ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(first_windows[1].isNull());
    for (int n : {0, 2}) EXPECT_EQ(first_windows[n].data(), second_windows[n].data()) << n;
    texts = canvas_texts(page.view().canvas());
    EXPECT_EQ(texts.size(), 15u);  // the first run's texts are gone
    EXPECT_TRUE(fs::is_regular_file(folder / "Varn_Distillation_Data_Run2_Transient_F1.PNG"));
    EXPECT_EQ(page.controller().session().app.runcounter, 2);
    // Still locked for the continuation.
    EXPECT_FALSE(page.view().stages_slide()->entry()->isEnabled());
    EXPECT_TRUE(page.view().QF_slide()->entry()->isEnabled());
}

// The Simulator menu's integration tolerance: the choice checked there is the
// setting every run from the page takes; it is locked while a run computes,
// shown with the run under its replay, kept by a Transient continuation and
// brought back by Restore. Each tolerance is chosen by the test, never left
// at the default.
TEST(PageRuns, TheMenusIntegrationToleranceReachesTheRunAndComesBackOnRestore) {
    QTemporaryDir base;
    ApplicationWindow window(make_simulation_page, PageFactory{});
    auto* page = static_cast<SimulationPage*>(window.page(PageKind::SimulationPage));
    PageController& c = page->controller();
    c.set_base_path(base.path());
    c.run_driver().set_console(silent_console());
    c.set_question([](const Question&) { return true; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    ToleranceMenu* menu = window.tolerance_menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), "Integration tolerance");
    EXPECT_TRUE(window.menuBar()->actions()[0]->menu()->actions().contains(menu->menuAction()));
    QStringList choices;
    for (QAction* a : menu->actions()) {
        EXPECT_TRUE(a->isCheckable());
        choices.append(a->text());
    }
    EXPECT_EQ(choices, (QStringList{"Precise", "As specified"}));

    const auto checked_count = [menu] {
        const QList<QAction*> actions = menu->actions();
        return std::count_if(actions.begin(), actions.end(), [](QAction* a) { return a->isChecked(); });
    };
    for (const IntegrationTolerance t :
         {IntegrationTolerance::Specified, IntegrationTolerance::Precise, IntegrationTolerance::Specified}) {
        menu->action(t)->trigger();
        EXPECT_EQ(c.read_settings().tolerance, t) << to_string(t);
        EXPECT_EQ(checked_count(), 1);
        EXPECT_EQ(menu->checked(), t);
    }

    // A run As specified: the menu is locked while it computes.
    ASSERT_TRUE(page->view().tt_slide()->set(1));
    QSignalSpy done(page, &SimulationPage::run_finished);
    c.runsim();
    EXPECT_FALSE(menu->menuAction()->isEnabled());
    ASSERT_TRUE(done.wait(60000) || done.count() > 0);
    EXPECT_TRUE(menu->menuAction()->isEnabled());
    ASSERT_TRUE(c.session().last_run.has_value());
    EXPECT_EQ(c.session().last_run->tolerance, IntegrationTolerance::Specified);
    EXPECT_EQ(page->view().replay()->tolerance_note()->text(), "Integration tolerance: As specified");

    // Precise chosen, then the continuation: the tolerance in force stays.
    menu->action(IntegrationTolerance::Precise)->trigger();
    pick(page->view().mode_sel(), "Transient");
    EXPECT_EQ(menu->checked(), IntegrationTolerance::Precise);
    EXPECT_EQ(c.read_settings().tolerance, IntegrationTolerance::Precise);

    // Restore brings back the last run's, in the menu and in the settings.
    c.Restore_Last_Settings();
    EXPECT_EQ(menu->checked(), IntegrationTolerance::Specified);
    EXPECT_EQ(c.read_settings().tolerance, IntegrationTolerance::Specified);

    // The Transient run continuing the first, Precise: its own tolerance is
    // the one recorded and shown.
    menu->action(IntegrationTolerance::Precise)->trigger();
    pick(page->view().mode_sel(), "Transient");
    c.runsim();
    ASSERT_TRUE(done.wait(60000) || done.count() > 1);
    EXPECT_EQ(c.session().app.runcounter, 2);
    EXPECT_EQ(c.session().last_run->mode, OperationMode::Transient);
    EXPECT_EQ(c.session().last_run->tolerance, IntegrationTolerance::Precise);
    EXPECT_EQ(page->view().replay()->tolerance_note()->text(), "Integration tolerance: Precise");
    menu->action(IntegrationTolerance::Specified)->trigger();
    c.Restore_Last_Settings();
    EXPECT_EQ(menu->checked(), IntegrationTolerance::Precise);
}

// A link in the results folder's place is refused before the question; its
// target keeps what it holds, even though "Yes" would be answered.
TEST(PageRuns, ALinkInTheFoldersPlaceIsRefusedUnasked) {
    PageFixture f;
    f.answer = true;
    const fs::path elsewhere = f.folder().parent_path().parent_path() / "elsewhere";
    fs::create_directories(elsewhere);
    std::ofstream(elsewhere / "keep.txt") << "not results";
    fs::create_directories(f.folder().parent_path());
    fs::create_directory_symlink(elsewhere, f.folder());

    QTest::mouseClick(f.page.view().start_button(), Qt::LeftButton);
    EXPECT_TRUE(f.questions.isEmpty());
    EXPECT_EQ(f.page.view().Info_Label()->text(), "The Folder Is a Link!\n Please Re-enter Simulation File Name!");
    EXPECT_FALSE(f.page.controller().run_in_progress());
    EXPECT_TRUE(fs::is_symlink(f.folder()));
    EXPECT_TRUE(fs::is_regular_file(elsewhere / "keep.txt"));
    fs::remove(f.folder());
    fs::remove_all(elsewhere);
}

// A results folder another session holds: the page says which folder and
// which process, asks nothing and writes nothing; once let go, it runs.
TEST(PageRuns, AFolderInUseIsRefusedNamingTheFolderAndItsHolder) {
    PageFixture f;
    auto held = FolderLock::take(f.folder());
    ASSERT_TRUE(std::holds_alternative<FolderLock>(held));

    QTest::mouseClick(f.page.view().start_button(), Qt::LeftButton);
    const QString line = f.page.view().Info_Label()->text();
    EXPECT_TRUE(line.startsWith("Folder In Use by Another Session!\n Please Re-enter Simulation File Name!\n "))
        << line.toStdString();
    EXPECT_TRUE(line.contains("\"" + QString::fromStdString(f.folder().string())));
    EXPECT_TRUE(line.endsWith(QString("\" (process %1)").arg(::getpid()))) << line.toStdString();
    EXPECT_EQ(background(f.page.view().Info_Label()), "yellow");
    EXPECT_TRUE(f.questions.isEmpty());
    EXPECT_FALSE(f.page.controller().run_in_progress());
    EXPECT_FALSE(fs::exists(f.folder()));
    EXPECT_EQ(f.page.controller().session().app.runcounter, 0);

    held = FolderInUse{};
    ASSERT_TRUE(f.page.view().tt_slide()->set(1));
    ASSERT_TRUE(f.click_run_and_wait());
    EXPECT_EQ(f.page.controller().session().app.runcounter, 1);
    EXPECT_TRUE(fs::is_directory(f.folder()));
}

TEST(PageRuns, DeclinedFolderQuestionTouchesNothing) {
    PageFixture f;
    f.answer = false;
    fs::create_directories(f.folder());
    std::ofstream(f.folder() / "keep.txt") << "earlier results";

    QTest::mouseClick(f.page.view().start_button(), Qt::LeftButton);
    EXPECT_EQ(f.questions, QStringList{"Warning|Folder Already Exists, Overwrite?"});
    // The question says which folder "Yes" would replace.
    ASSERT_EQ(f.informatives.size(), 1);
    EXPECT_TRUE(f.informatives[0].contains(QDir::toNativeSeparators(QString::fromStdString(f.folder().string()))))
        << f.informatives[0].toStdString();
    EXPECT_EQ(f.page.view().Info_Label()->text(), "Folder Already Exists!\n Please Re-enter Simulation File Name!");
    EXPECT_EQ(background(f.page.view().Info_Label()), "yellow");
    EXPECT_FALSE(f.page.controller().run_in_progress());
    EXPECT_TRUE(fs::is_regular_file(f.folder() / "keep.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(f.folder()), fs::directory_iterator()), 1);
    EXPECT_EQ(f.page.controller().session().app.runcounter, 0);
    EXPECT_TRUE(canvas_texts(f.page.view().canvas()).empty());
    EXPECT_TRUE(f.page.view().var_sim_name()->entry()->isEnabled());
    EXPECT_FALSE(f.page.view().restore_button()->isEnabled());

    // An empty name becomes "1", whose folder does not exist: no question.
    f.page.view().var_sim_name()->set("");
    f.questions.clear();
    ASSERT_TRUE(f.page.view().tt_slide()->set(1));
    ASSERT_TRUE(f.click_run_and_wait());
    EXPECT_EQ(f.page.view().var_sim_name()->text(), "1");
    EXPECT_TRUE(f.questions.isEmpty());
    EXPECT_TRUE(fs::is_regular_file(f.folder("1") / "Varn_Distillation_Simulation_1_Results.xlsx"));
}

// A typed name that is no file name never becomes another one: with an
// earlier session's "Data" folder there, "lab 2" typed and Run clicked (the
// click takes the focus from the entry) refuses the run with the entry's own
// message; nothing is asked, the "Data" folder keeps what it holds and no
// folder is made. The entry keeps the typed name for the student to correct.
TEST(PageRuns, AnInvalidNameRefusesTheRunAndTouchesNoFolder) {
    PageFixture f;
    fs::create_directories(f.folder());
    std::ofstream(f.folder() / "keep.txt") << "earlier results";
    const fs::path results = f.folder().parent_path();

    const struct {
        const char* typed;
        const char* message;
    } cases[] = {
        {"lab 2", "Use only (A-Z), (0-9), (-), (_)"},
        {"run.2", "Use only (A-Z), (0-9), (-), (_)"},
        {"a_name_of_twenty_six_chars", "Exceeds 25 Character Limit"},
    };
    QLineEdit* name = f.page.view().var_sim_name()->entry();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        name->setFocus(Qt::TabFocusReason);
        name->selectAll();
        QTest::keyClicks(name, c.typed);
        Host::settle();
        QTest::mouseClick(f.page.view().start_button(), Qt::LeftButton);
        Host::settle();
        EXPECT_TRUE(f.questions.isEmpty());
        EXPECT_FALSE(f.page.controller().run_in_progress());
        EXPECT_EQ(f.page.view().var_sim_name()->text(), c.typed);
        EXPECT_EQ(f.page.view().var_sim_name()->error_text(), c.message);
        EXPECT_EQ(f.page.view().Info_Label()->text(), QString(c.message) + "\n Please Re-enter Simulation File Name!");
        EXPECT_EQ(background(f.page.view().Info_Label()), "yellow");
        EXPECT_TRUE(fs::is_regular_file(f.folder() / "keep.txt"));
        EXPECT_EQ(std::distance(fs::directory_iterator(f.folder()), fs::directory_iterator()), 1);
        EXPECT_EQ(std::distance(fs::directory_iterator(results), fs::directory_iterator()), 1);
        EXPECT_EQ(f.page.controller().session().app.runcounter, 0);
    }

    // Corrected by the student, the name runs into its own folder.
    name->setFocus(Qt::TabFocusReason);
    name->selectAll();
    QTest::keyClicks(name, "lab_2");
    ASSERT_TRUE(f.page.view().tt_slide()->set(1));
    ASSERT_TRUE(f.click_run_and_wait());
    EXPECT_TRUE(f.questions.isEmpty());
    EXPECT_TRUE(fs::is_regular_file(f.folder("lab_2") / "Varn_Distillation_Simulation_lab_2_Results.xlsx"));
    EXPECT_TRUE(fs::is_regular_file(f.folder() / "keep.txt"));
}

// The folder question as a student meets it: the question names the folder
// that holds earlier results, and Return (or Escape) on it keeps them.
TEST(PageRuns, FolderQuestionNamesTheFolderAndDefaultsToNo) {
    QTemporaryDir base;
    SimulationPage page(nullptr, nullptr);
    page.controller().set_base_path(base.path());
    page.controller().run_driver().set_console(silent_console());
    const fs::path folder = fs::path(base.path().toStdString()) / "Results" / "Selm_Distillation_Data";
    fs::create_directories(folder);
    std::ofstream(folder / "keep.txt") << "earlier results";
    page.show();

    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        QString seen_text, seen_informative;
        bool no_is_default = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen_text = box->text();
            seen_informative = box->informativeText();
            no_is_default = box->defaultButton() == box->button(QMessageBox::No);
            QTest::keyClick(box, key);
        });
        page.controller().runsim();
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Escape");
        EXPECT_EQ(seen_text, "Folder Already Exists, Overwrite?");
        EXPECT_TRUE(seen_informative.contains(QDir::toNativeSeparators(QString::fromStdString(folder.string()))))
            << seen_informative.toStdString();
        EXPECT_TRUE(no_is_default);
        EXPECT_EQ(page.view().var_sim_name()->text(), "Data");
        EXPECT_FALSE(page.controller().run_in_progress());
        EXPECT_TRUE(fs::is_regular_file(folder / "keep.txt"));
        EXPECT_EQ(background(page.view().Info_Label()), "yellow");
    }
}

// The yellow folder line stands for the name that chose the folder: it goes
// when the name is edited, and when the next run starts.
TEST(PageRuns, FolderLineGoesOnEditAndWithTheNextRun) {
    PageFixture f;
    f.answer = false;
    fs::create_directories(f.folder());
    const QString start_line = f.page.view().Info_Label()->text();
    const QString folder_line = "Folder Already Exists!\n Please Re-enter Simulation File Name!";

    QLineEdit* name = f.page.view().var_sim_name()->entry();
    const auto edit_name = [&] {
        name->setFocus(Qt::TabFocusReason);
        QTest::keyClick(name, Qt::Key_End);
        QTest::keyClicks(name, "2");
        QTest::keyClick(name, Qt::Key_Backspace);
    };

    // A refusal of the settings is not the name's: editing the name keeps it.
    f.page.view().feed_tray_slide()->update_bounds(2, 9);
    ASSERT_TRUE(f.page.view().feed_tray_slide()->set(8));
    QTest::mouseClick(f.page.view().start_button(), Qt::LeftButton);
    const QString settings_line = f.page.view().Info_Label()->text();
    ASSERT_TRUE(settings_line.startsWith("Feed Tray 8")) << settings_line.toStdString();
    edit_name();
    EXPECT_EQ(f.page.view().Info_Label()->text(), settings_line);

    // The folder refusal that follows goes with the edit, back to the line
    // both refusals stood in for.
    f.page.controller().Change_Feed_Tray_Slide(7);
    QTest::mouseClick(f.page.view().start_button(), Qt::LeftButton);
    ASSERT_EQ(f.page.view().Info_Label()->text(), folder_line);
    edit_name();
    EXPECT_EQ(f.page.view().Info_Label()->text(), start_line);
    EXPECT_EQ(background(f.page.view().Info_Label()), "white");

    // Refused again, then answered "Yes": the running run shows no refusal.
    QTest::mouseClick(f.page.view().start_button(), Qt::LeftButton);
    ASSERT_EQ(f.page.view().Info_Label()->text(), folder_line);
    f.answer = true;
    ASSERT_TRUE(f.page.view().tt_slide()->set(1));
    QSignalSpy done(&f.page, &SimulationPage::run_finished);
    QTest::mouseClick(f.page.view().start_button(), Qt::LeftButton);
    ASSERT_TRUE(f.page.controller().run_in_progress());
    EXPECT_EQ(f.page.view().Info_Label()->text(), start_line);
    EXPECT_EQ(background(f.page.view().Info_Label()), "white");
    ASSERT_TRUE(done.wait(60000) || done.count() > 0);
    EXPECT_TRUE(f.page.view().Info_Label()->text().startsWith("Run #1  Simulation Time: 60s"));
}

// The window stays responsive during a long computation: the inputs are
// locked, the progress bar moves, and Stop ends the run where it is.
TEST(PageRuns, StopEndsALongRunAtTheTimeReached) {
    PageFixture f;
    fs::create_directories(f.folder());
    std::ofstream(f.folder() / "old.txt") << "earlier results";
    SimulationPage& page = f.page;
    pick(page.view().sim_mode_select(), "Design Simulation");
    ASSERT_TRUE(page.view().stages_slide()->set(50));
    page.controller().Change_Feed_Tray_Slide(50);
    ASSERT_TRUE(page.view().feed_tray_slide()->set(25));
    ASSERT_TRUE(page.view().tt_slide()->set(25));

    QSignalSpy done(&page, &SimulationPage::run_finished);
    QTest::mouseClick(page.view().start_button(), Qt::LeftButton);
    ASSERT_TRUE(page.controller().run_in_progress());
    // "Yes" replaces the folder, but only once the run's files are saved.
    EXPECT_TRUE(fs::exists(f.folder() / "old.txt"));
    EXPECT_FALSE(page.view().start_button()->isVisible());
    EXPECT_TRUE(page.view().run_progress()->isVisible());
    EXPECT_EQ(page.view().run_progress()->maximum(), 1500);
    for (QWidget* w :
         std::initializer_list<QWidget*>{page.view().QF_slide()->entry(), page.view().stages_slide()->entry(),
                                         page.view().sys_select()->combo_box(), page.view().mode_sel()->combo_box(),
                                         page.view().var_sim_name()->entry(), page.view().c_int()})
        EXPECT_FALSE(w->isEnabled());

    ASSERT_TRUE(QTest::qWaitFor([&] { return page.controller().run_driver().reached_time() > 1.0; }, 60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.view().run_progress()->value() >= 1; }, 2000));
    QTest::mouseClick(page.view().stop_button(), Qt::LeftButton);
    ASSERT_TRUE(done.wait(120000) || done.count() > 0);

    // The stop is said on the page, on yellow in place of the summary, and
    // in the Run Info of the run's workbook block.
    const auto m =
        QRegularExpression(R"(^Stopped at (\d+) s of 1500 s by the user$)").match(page.view().Info_Label()->text());
    ASSERT_TRUE(m.hasMatch()) << page.view().Info_Label()->text().toStdString();
    EXPECT_GE(m.captured(1).toInt(), 1);
    EXPECT_LT(m.captured(1).toInt(), 1500);
    EXPECT_EQ(background(page.view().Info_Label()), "yellow");
    {
        const testing_xlsx::SeenBook seen =
            testing_xlsx::read_back(f.folder() / "Varn_Distillation_Simulation_Data_Results.xlsx");
        ASSERT_TRUE(seen.cells.count("Result"));
        const testing_xlsx::SheetCells& got = seen.cells.at("Result");
        // 50 stages: the Run Info rows start at row 54, the warning in row 62.
        ASSERT_TRUE(got.count("A63") && got.count("B63"));
        EXPECT_EQ(got.at("A62").text, "Warning");
        EXPECT_EQ(got.at("A63").text, "Stop");
        EXPECT_EQ(got.at("B63").text, m.captured(0).toStdString());
    }
    EXPECT_TRUE(fs::is_regular_file(f.folder() / "Varn_Distillation_Data_Run1_Startup_F3.PNG"));
    EXPECT_FALSE(fs::exists(f.folder() / "old.txt"));
    EXPECT_EQ(canvas_texts(page.view().canvas()).size(), 15u);
    EXPECT_TRUE(page.view().start_button()->isVisible());
    EXPECT_TRUE(page.view().QF_slide()->entry()->isEnabled());
    EXPECT_TRUE(page.view().sys_select()->combo_box()->isEnabled());
}

// A run that stops where the column cannot operate shows why on yellow in
// place of its summary; its results are saved as for any run.
TEST(PageRuns, AStoppedRunShowsItsReasonOnYellowInPlaceOfTheSummary) {
    PageFixture f;
    SimulationPage& page = f.page;
    ASSERT_TRUE(page.view().QF_slide()->set(20));
    ASSERT_TRUE(page.view().RP_slide()->set(60));
    ASSERT_TRUE(page.view().tt_slide()->set(1));
    ASSERT_TRUE(f.click_run_and_wait());
    EXPECT_TRUE(page.view().Info_Label()->text().startsWith("Stopped at "))
        << page.view().Info_Label()->text().toStdString();
    EXPECT_TRUE(page.view().Info_Label()->text().contains("the reboiler boils dry"))
        << page.view().Info_Label()->text().toStdString();
    EXPECT_EQ(background(page.view().Info_Label()), "yellow");
    EXPECT_TRUE(fs::is_regular_file(f.folder() / "Varn_Distillation_Data_Run1_Startup_F3.PNG"));
}

// The progress bar of a computing run: the simulated time reached (never
// past the end), the evaluation once the end is reached, and the stop.
TEST(PageRuns, ProgressShowsTheSimulatedTimeTheEvaluationAndTheStop) {
    SimulationPage page(nullptr, nullptr);
    page.show();
    page.view().set_running(true, 600);
    EXPECT_FALSE(page.view().start_button()->isVisible());
    EXPECT_TRUE(page.view().stop_button()->isEnabled());
    EXPECT_EQ(page.view().run_progress()->maximum(), 600);
    const struct {
        double reached;
        bool stopping;
        int value;
        const char* format;
    } cases[] = {
        {12.7, false, 12, "Simulated time: 12 s of 600 s"},
        {600.4, false, 600, "Evaluating the results ..."},
        {250.9, true, 600, "Stopping at 250 s ..."},  // the bar keeps its value
    };
    for (const auto& c : cases) {
        page.view().show_progress(c.reached, 600, c.stopping);
        EXPECT_EQ(page.view().run_progress()->value(), c.value) << c.format;
        EXPECT_EQ(page.view().run_progress()->format(), c.format);
        EXPECT_EQ(page.view().stop_button()->isEnabled(), !c.stopping) << c.format;
    }
    page.view().set_running(false, 600);
    EXPECT_TRUE(page.view().start_button()->isVisible());
    EXPECT_FALSE(page.view().run_progress()->isVisible());
}

TEST(PageRuns, RefusedSettingsOnlyReport) {
    PageFixture f;
    PageRunDriver::Flow flow;
    flow.intervention = [](const RunSettings& rs) -> std::optional<InterventionSettings> {
        InterventionSettings iv;
        iv.after = rs.operating_point();
        iv.t_I = 5;  // before the earliest intervention time
        return iv;
    };
    QSignalSpy done(&f.page, &SimulationPage::run_finished);
    ASSERT_TRUE(f.page.controller().run_driver().start(flow));
    ASSERT_TRUE(done.wait(30000) || done.count() > 0);
    EXPECT_EQ(f.page.view().Info_Label()->text(),
              "Intervention Time Outside the Run!\n Please Change Intervene at Time (s) or Simulation Time (min)!");
    EXPECT_EQ(background(f.page.view().Info_Label()), "yellow");
    EXPECT_EQ(f.page.controller().session().app.runcounter, 0);
    EXPECT_TRUE(canvas_texts(f.page.view().canvas()).empty());
    EXPECT_TRUE(f.page.view().var_sim_name()->entry()->isEnabled());
    EXPECT_FALSE(f.page.view().restore_button()->isEnabled());
    EXPECT_TRUE(f.page.view().start_button()->isEnabled());
    for (const auto& w : f.page.controller().run_driver().windows()) EXPECT_TRUE(w.isNull());
}

// Settings a run cannot start with are found before the results-folder
// question: the earlier results stay, and the message names the input to
// change by the page's captions.
TEST(PageRuns, RefusedRunKeepsTheEarlierResults) {
    PageFixture f;  // would answer "Yes"
    fs::create_directories(f.folder());
    std::ofstream(f.folder() / "keep.txt") << "earlier results";
    // A feed tray bound out of step with the 7 stages.
    f.page.view().feed_tray_slide()->update_bounds(2, 9);
    ASSERT_TRUE(f.page.view().feed_tray_slide()->set(8));

    QTest::mouseClick(f.page.view().start_button(), Qt::LeftButton);
    EXPECT_FALSE(f.page.controller().run_in_progress());
    EXPECT_TRUE(f.questions.isEmpty());
    EXPECT_TRUE(fs::is_regular_file(f.folder() / "keep.txt"));
    EXPECT_EQ(f.page.view().Info_Label()->text(),
              "Feed Tray 8 Does Not Fit 7 Stages!\n Please Change Feed Tray (2-6) or Number of Stages!");
    EXPECT_EQ(background(f.page.view().Info_Label()), "yellow");
    EXPECT_EQ(f.page.controller().session().app.runcounter, 0);
    EXPECT_TRUE(f.page.view().start_button()->isEnabled());
}

TEST(PageRuns, ClosingTheWindowDuringARunStopsIt) {
    QTemporaryDir base;
    auto* window = new ApplicationWindow(make_simulation_page);
    auto* page = static_cast<SimulationPage*>(window->page(PageKind::SimulationPage));
    page->controller().set_base_path(base.path());
    page->controller().run_driver().set_console(silent_console());
    pick(page->view().sim_mode_select(), "Design Simulation");
    ASSERT_TRUE(page->view().stages_slide()->set(50));
    page->controller().Change_Feed_Tray_Slide(50);
    ASSERT_TRUE(page->view().feed_tray_slide()->set(25));
    ASSERT_TRUE(page->view().tt_slide()->set(25));
    page->controller().runsim();
    ASSERT_TRUE(page->controller().run_in_progress());
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->controller().run_driver().reached_time() > 0.5; }, 60000));
    QPointer<SimulationPage> watched(page);
    delete window;  // joins the worker before the session goes
    EXPECT_TRUE(watched.isNull());
}

// The main window as the user keeps it: at the display scalings of a wide and
// of a 1366-pixel screen, nothing on the page covers anything else, and the
// window keeps its size when a run finishes and the replay row comes to life.
TEST(PageLayout, NothingOverlapsAndTheWindowKeepsItsSizeThroughARun) {
    const QFont saved_font = QApplication::font();
    for (const DisplayScaling& scaling : {DisplayScaling{1.35, 32, 1.0}, DisplayScaling{0.945, 30, 1.0}}) {
        SCOPED_TRACE(::testing::Message() << "scaling " << scaling.scaling_factor);
        apply_font_scaling(scaling);
        QTemporaryDir base;
        AppDisplay display;
        display.scaling = scaling;
        auto window = std::make_unique<ApplicationWindow>(make_simulation_page, PageFactory{}, display);
        auto* page = static_cast<SimulationPage*>(window->page(PageKind::SimulationPage));
        page->controller().set_base_path(base.path());
        page->controller().run_driver().set_console(silent_console());
        ASSERT_TRUE(page->view().tt_slide()->set(1));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QTest::qWait(50);
        const QSize before = window->size();
        const QSize page_wanted = page->sizeHint();

        QSignalSpy done(page, &SimulationPage::run_finished);
        page->controller().runsim();
        ASSERT_TRUE(done.wait(60000) || done.count() > 0);
        QTest::qWait(50);
        ASSERT_TRUE(page->view().replay()->isVisible());
        EXPECT_EQ(window->size(), before);
        // Nor does the page want more room than before: the window would scroll it.
        EXPECT_EQ(page->sizeHint(), page_wanted);

        const auto on_page = [page](QWidget* w) { return QRect(w->mapTo(page, QPoint(0, 0)), w->size()); };
        const std::vector<std::pair<const char*, QWidget*>> parts{
            {"canvas", page->view().canvas()},
            {"replay", page->view().replay()},
            {"ownership line", page->view().ownership_line()},
            {"settings block", page->view().settings_block()},
            {"information line", page->view().Info_Label()},
            {"simulation mode", page->view().sim_mode_select()},
        };
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_TRUE(page->rect().contains(on_page(parts[i].second))) << parts[i].first;
            for (std::size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(on_page(parts[i].second).intersects(on_page(parts[j].second)))
                    << parts[i].first << " and " << parts[j].first;
        }
    }
    QApplication::setFont(saved_font);
}

// The information and warning lines wrap within the page: the longest stop
// text a run can end with (every cause, on the 48th tray of a long design
// run) and the longest warning leave the window and the page as large as
// before (the lines keep the room those texts take from the start), and
// each line stays inside the page, above the settings block.
TEST(PageLayout, LongLinesWrapWithinThePage) {
    std::string longest;
    for (int c = static_cast<int>(StopCause::cancelled); c <= static_cast<int>(StopCause::step_size); ++c) {
        const std::string text = stop_detail({static_cast<StopCause>(c), 1499.9, 48, 0.123, 0.456});
        if (text.size() > longest.size()) longest = text;
    }
    ASSERT_GT(longest.size(), 150u) << longest;

    const QFont saved_font = QApplication::font();
    for (const DisplayScaling& scaling : {DisplayScaling{1.35, 32, 1.0}, DisplayScaling{0.945, 30, 1.0}}) {
        SCOPED_TRACE(::testing::Message() << "scaling " << scaling.scaling_factor);
        apply_font_scaling(scaling);
        AppDisplay display;
        display.scaling = scaling;
        ApplicationWindow window(make_simulation_page, PageFactory{}, display);
        auto* page = static_cast<SimulationPage*>(window.page(PageKind::SimulationPage));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(20);
        const QSize window_before = window.size();
        const QSize page_size = page->sizeHint();

        page->controller().show_information(QString::fromStdString(longest), true);
        page->controller().show_warning(qstr(kWarning1Text), true);
        // A name refused stays marked with its message under the entry.
        page->view().var_sim_name()->set("lab 2");
        ASSERT_FALSE(page->view().var_sim_name()->get().isEmpty());
        ASSERT_FALSE(page->view().var_sim_name()->error_text().isEmpty());
        page->controller().fit_window_to_page();
        QTest::qWait(20);
        // The page needs no more room than before: the window neither grows
        // nor scrolls for the lines.
        EXPECT_EQ(window.size(), window_before);
        EXPECT_EQ(page->sizeHint(), page_size);
        const auto on_page = [page](QWidget* w) { return QRect(w->mapTo(page, QPoint(0, 0)), w->size()); };
        for (QLabel* line : {page->view().Info_Label(), page->view().Warn_Label_1()}) {
            SCOPED_TRACE(line->objectName().toStdString());
            EXPECT_TRUE(page->rect().contains(on_page(line)));
            EXPECT_FALSE(on_page(line).intersects(on_page(page->view().settings_block())));
            // Every word shown, the stop wrapped onto more than one line.
            EXPECT_GE(line->height(), line->heightForWidth(line->width()));
            if (line == page->view().Info_Label()) {
                EXPECT_GT(line->height(), 2 * line->fontMetrics().height());
            }
        }
    }
    QApplication::setFont(saved_font);
}
