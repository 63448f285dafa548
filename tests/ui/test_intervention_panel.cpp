// The intervention panel on the simulation page: what ticking "Intervention
// Options" builds for each simulation mode and system, how the page's
// behaviours and the simulation time reach the open panel, and a short run
// with an intervention made from the page's run button.
#include <filesystem>
#include <optional>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "../support/xlsx_reader.h"
#include "ui/d_canvas.h"
#include "ui/input_widgets.h"
#include "ui/intervention_panel.h"
#include "ui/page_run_driver.h"
#include "ui/page_controller.h"
#include "ui/simulation_page.h"
#include "ui/simulation_page_view.h"
#include "page_fixture.h"
#include "ui_test_support.h"

using namespace corvane;
using namespace corvane::ui;
using namespace corvane::ui::testing;
namespace fs = std::filesystem;

namespace {

// The page's fixture (the folder question answered "Yes") with the page's
// own panel as the hooks.
struct Page : PageFixture {
    InterventionPanel& panel = page.controller().intervention_panel();

    void click_intervention_options() {
        QTest::mouseClick(page.view().c_int(), Qt::LeftButton);
        QApplication::processEvents();
    }
    // Types over an entry through key events and lets the delayed checks run.
    static void type_over(QLineEdit* entry, const QString& text) {
        entry->setFocus(Qt::TabFocusReason);
        entry->selectAll();
        QTest::keyClicks(entry, text);
        corvane::ui::testing::Host::settle();
    }
    void leave() {
        page.view().var_sim_name()->entry()->setFocus(Qt::TabFocusReason);
        corvane::ui::testing::Host::settle();
    }
    std::vector<NumberInput*> inputs() const {
        return {panel.QF_slide_int(), panel.FComp_slide_int(),    panel.TF_slide_int(), panel.RP_slide_int(),
                panel.R_slide_int(),  panel.Qreb_eff_slide_int(), panel.Int_t_set()};
    }
    std::vector<QString> texts() const {
        std::vector<QString> out;
        for (NumberInput* in : inputs()) out.push_back(in ? in->text() : QStringLiteral("<none>"));
        return out;
    }
};

using Texts = std::vector<QString>;

}  // namespace

// Captions, bounds, border and opening values by simulation mode and system;
// the page's own values (a reflux ratio of 3, a feed of 50 L/h) never leak in.
TEST(InterventionPanel, TickingBuildsThePanelForTheModeAndSystemOfThatMoment) {
    struct Case {
        QString sim_mode, system;
        double tt;
        QString border;
        Texts captions;  // QF, FComp, TF, RP, R, efficiency, time
        Texts values;
    };
    const std::vector<Case> cases{
        {"Lab Simulation",
         kMI,
         10,
         "#CCCCCC",
         {"Feed Flow Rate (28-83 L/h)", "Feed MeOH mole fraction (0.2-0.7)", "Feed Temperature  (10-50\u00B0C)",
          "Reboiler Power (13-36 kW)", "Reflux Ratio (0.7-4)", "Reboiler Efficiency (50-60%)",
          "Intervene at Time (s) (10-600.0)"},
         {"45.0", "0.44", "25.0", "23.0", "1.5", "55", "10"}},
        {"Lab Simulation",
         kEW,
         10,
         "#B3B3B3",
         {"Feed Rate Flow (15-100 L/h)", "Feed EtOH mole fraction (0.1-0.6)", "Feed Temperature (20-90\u00B0C)",
          "Reboiler Power (10-60 kW)", "Reflux Ratio (0.5-4.5)", "Reboiler Efficiency (50-60%)",
          "Intervene at Time (s) (10-600.0)"},
         {"45.0", "0.15", "25.0", "21.1", "2.87", "55", "10"}},
        {"Design Simulation",
         kMI,
         2.5,
         "#B3B3B3",
         {"Feed Rate Flow (40-1000 L/h)", "Feed MeOH mole fraction (0.1-0.8)", "Feed Temperature (10-70\u00B0C)",
          "Reboiler Power (10-1000 kW)", "Reflux Ratio (0.5-5)", "Reboiler Efficiency (50-60%)",
          "Intervene at Time (s) (10-150.0)"},
         {"45.0", "0.44", "25.0", "23.0", "1.5", "55", "10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.sim_mode + " / " + c.system).toStdString());
        Page p;
        SimulationPage& page = p.page;
        pick(page.view().sim_mode_select(), c.sim_mode);
        pick(page.view().sys_select(), c.system);
        ASSERT_TRUE(page.view().R_slide()->set(3));
        ASSERT_TRUE(page.view().QF_slide()->set(50));
        ASSERT_TRUE(page.view().tt_slide()->set(c.tt));
        EXPECT_FALSE(p.panel.is_shown());
        QApplication::processEvents();
        const QSize plain_size = page.size();

        p.click_intervention_options();
        ASSERT_TRUE(p.panel.is_shown());
        for (std::size_t i = 0; i < c.captions.size(); ++i) {
            EXPECT_EQ(p.inputs()[i]->caption_line(), c.captions[i]);
            EXPECT_EQ(p.inputs()[i]->text(), c.values[i]) << c.captions[i].toStdString();
        }
        EXPECT_TRUE(p.panel.Intervention_Main_Frame()->styleSheet().contains("1px solid " + c.border));
        EXPECT_EQ(p.panel.Feed_Int_Set_Frame()->title(), "Feed Settings after Intervention");
        EXPECT_EQ(p.panel.Col_Int_Set_Frame()->title(), "Column Settings after Intervention");
        EXPECT_EQ(page.view().Warn_Label_1()->text(), "Warning 1: None");
        EXPECT_EQ(p.panel.Warn_Label_2()->text(), "Warning 2: None");
        EXPECT_EQ(p.panel.Info_Label_int()->text(), "Intervention Time: 0s");
        EXPECT_EQ(background(p.panel.Warn_Label_2()), "white");
        EXPECT_EQ(p.panel.Note_Label_1()->text(), " ");
        EXPECT_EQ(page.view().start_button()->text(), "Run Simulation with Intervention");
        EXPECT_TRUE(page.controller().page_model().intervention_shown);
        // The panel stands right of the settings block, its lines right of the page's.
        QApplication::processEvents();
        const QRect block = page.view().settings_block()->geometry().translated(
            page.view().settings_block()->parentWidget()->mapTo(&page, QPoint(0, 0)));
        const QPoint panel_at = p.panel.Intervention_Main_Frame()->mapTo(&page, QPoint(0, 0));
        EXPECT_GT(panel_at.x(), block.right());
        EXPECT_GT(p.panel.Warn_Label_2()->x(), page.view().Warn_Label_1()->geometry().right());
        EXPECT_GT(page.width(), plain_size.width());
        // The page's values were left alone.
        EXPECT_EQ(page.view().R_slide()->text(), "3");
        EXPECT_EQ(page.view().QF_slide()->text(), "50");

        QPointer<QWidget> frame = p.panel.Intervention_Main_Frame();
        p.click_intervention_options();
        EXPECT_FALSE(p.panel.is_shown());
        EXPECT_TRUE(frame.isNull());
        for (const char* name :
             {"Intervention_Main_Frame", "Warn_Label_2", "Info_Label_int", "Note_Label_1", "Int_t_set"})
            EXPECT_EQ(page.findChild<QWidget*>(name), nullptr) << name;
        EXPECT_EQ(page.view().Warn_Label_1()->text(), "Warning: None");
        EXPECT_EQ(page.view().start_button()->text(), "Run Simulation");
        EXPECT_FALSE(page.controller().page_model().intervention_shown);
        EXPECT_EQ(page.size(), plain_size);  // the window fits the plain page again
    }
}

// The intervention time: the range error while typing, the correction on
// leaving, the bound following the simulation time (clamping the value), and
// a panel reopened from its opening values.
TEST(InterventionPanel, InterventionTimeStaysWithinTheRunAndReopeningStartsAfresh) {
    Page p;
    p.click_intervention_options();
    ASSERT_TRUE(p.panel.is_shown());
    NumberInput* t = p.panel.Int_t_set();

    Page::type_over(t->entry(), "700");
    EXPECT_EQ(t->error_text(), "Range: 10-600.0");
    p.leave();
    EXPECT_EQ(t->text(), "600.0");
    EXPECT_TRUE(t->error_text().isEmpty());

    // A shorter simulation time in force (the entry left or confirmed) pulls
    // the intervention time in; a longer one gives back as much of the time
    // asked for (600) as fits. A half-typed time changes nothing: "15"
    // passes through "1".
    struct Step {
        QString tt;
        bool confirm;  // Return, else the entry is left
        QString caption, value;
    };
    QLineEdit* tt = p.page.view().tt_slide()->entry();
    for (const Step& s :
         std::vector<Step>{{"2", true, "Intervene at Time (s) (10-120.0)", "120.0"},
                           {"5", false, "Intervene at Time (s) (10-300.0)", "300.0"},
                           {"15", false, "Intervene at Time (s) (10-900.0)", "600.0"},
                           {"0", false, "Intervene at Time (s) (10-60.0)", "60.0"}}) {  // corrected to 1
        SCOPED_TRACE("tt " + s.tt.toStdString());
        const QString caption_before = t->caption_line(), value_before = t->text();
        tt->setFocus(Qt::TabFocusReason);
        tt->selectAll();
        for (const QChar key : s.tt) {
            QTest::keyClicks(tt, QString(key));
            corvane::ui::testing::Host::settle();
            EXPECT_EQ(t->caption_line(), caption_before) << "typed " << key.toLatin1();
            EXPECT_EQ(t->text(), value_before) << "typed " << key.toLatin1();
        }
        if (s.confirm) {
            QTest::keyClick(tt, Qt::Key_Return);
            corvane::ui::testing::Host::settle();
        } else {
            p.leave();
        }
        EXPECT_EQ(t->caption_line(), s.caption);
        EXPECT_EQ(t->text(), s.value);
    }
    ASSERT_EQ(p.page.view().tt_slide()->text(), "1");
    const auto intervention = p.panel.intervention_flow().intervention(p.page.controller().read_settings());
    EXPECT_TRUE(intervention.has_value());
    EXPECT_EQ(t->caption_line(), "Intervene at Time (s) (10-60.0)");
    EXPECT_EQ(t->text(), "60.0");

    Page::type_over(p.panel.R_slide_int()->entry(), "3");
    Page::type_over(p.panel.QF_slide_int()->entry(), "60");
    p.leave();
    ASSERT_EQ(p.texts(), (Texts{"60", "0.15", "25.0", "21.1", "3", "55", "60.0"}));
    p.click_intervention_options();
    EXPECT_EQ(p.texts(), (Texts(7, "<none>")));
    p.click_intervention_options();
    EXPECT_EQ(p.texts(), (Texts{"45.0", "0.15", "25.0", "21.1", "2.87", "55", "10"}));
    // Opened with the page's simulation time of now, 1 min.
    EXPECT_EQ(p.panel.Int_t_set()->caption_line(), "Intervene at Time (s) (10-60.0)");
}

// A change of simulation mode re-bounds the open panel (clamping, no
// defaults); another system loads its defaults but keeps the intervention
// time; the captions chosen at opening stay.
TEST(InterventionPanel, PageBehavioursReachTheOpenPanel) {
    Page p;
    SimulationPage& page = p.page;
    p.click_intervention_options();
    ASSERT_TRUE(p.panel.Int_t_set()->set(100));
    ASSERT_TRUE(p.panel.R_slide_int()->set(3));

    pick(page.view().sim_mode_select(), "Design Simulation");
    EXPECT_EQ(p.panel.QF_slide_int()->caption_line(), "Feed Rate Flow (40-1000 L/h)");
    EXPECT_EQ(p.panel.R_slide_int()->caption_line(), "Reflux Ratio (0.5-5)");
    EXPECT_EQ(p.texts(), (Texts{"45.0", "0.15", "25.0", "21.1", "3", "55", "100"}));
    ASSERT_TRUE(p.panel.QF_slide_int()->set(500));

    pick(page.view().sys_select(), kMI);
    EXPECT_EQ(p.panel.FComp_slide_int()->caption_line(), "Feed MeOH mole fraction (0.1-0.8)");
    EXPECT_EQ(p.texts(), (Texts{"45", "0.44", "25.0", "23.0", "1.5", "55", "100"}));

    ASSERT_TRUE(p.panel.QF_slide_int()->set(500));
    ASSERT_TRUE(p.panel.TF_slide_int()->set(65));
    pick(page.view().sim_mode_select(), "Lab Simulation");
    // Clamped into the Lab methanol-isopropanol bounds; the opening captions stay.
    EXPECT_EQ(p.panel.QF_slide_int()->caption_line(), "Feed Rate Flow (28-83 L/h)");
    EXPECT_EQ(p.panel.TF_slide_int()->caption_line(), "Feed Temperature (10-50\u00B0C)");
    EXPECT_EQ(p.texts(), (Texts{"83", "0.44", "50", "23.0", "1.5", "55", "100"}));
}

// A two-minute run with the intervention at 60 s, from the run button; then
// unticking gives the plain page and the plain run back.
TEST(InterventionPanel, RunFromThePageThenUntickForThePlainRun) {
    Page p;
    SimulationPage& page = p.page;
    ASSERT_TRUE(page.view().tt_slide()->set(2));
    p.click_intervention_options();
    ASSERT_TRUE(p.panel.Int_t_set()->set(60));
    ASSERT_TRUE(p.panel.R_slide_int()->set(2.5));
    ASSERT_TRUE(p.panel.RP_slide_int()->set(30));

    QSignalSpy done(&page, &SimulationPage::run_finished);
    QTest::mouseClick(page.view().start_button(), Qt::LeftButton);
    ASSERT_TRUE(page.controller().run_in_progress());
    EXPECT_FALSE(p.panel.R_slide_int()->entry()->isEnabled());
    EXPECT_EQ(page.view().run_progress()->maximum(), 120);  // both phases
    ASSERT_TRUE(done.wait(120000) || done.count() > 0);

    EXPECT_TRUE(QRegularExpression(R"(^Run #1  Simulation Time: 120s  Runtime: \d+s$)")
                    .match(page.view().Info_Label()->text())
                    .hasMatch())
        << page.view().Info_Label()->text().toStdString();
    EXPECT_EQ(page.view().Warn_Label_1()->text(), "Warning 1: None");
    EXPECT_EQ(background(page.view().Warn_Label_1()), "white");
    EXPECT_EQ(p.panel.Warn_Label_2()->text(), "Warning 2: None");
    EXPECT_EQ(p.panel.Info_Label_int()->text(), "Intervention Time: 60s");
    EXPECT_TRUE(p.panel.R_slide_int()->entry()->isEnabled());
    const AppState& app = page.controller().session().app;
    const PageModel& model = page.controller().page_model();
    EXPECT_EQ(app.runcounter, 1);
    EXPECT_EQ(model.intervention_time, std::optional<double>(60.0));
    ASSERT_TRUE(page.controller().session().last_run.has_value());
    EXPECT_EQ(page.controller().session().last_run->R, 1.0);  // the page's value, not the panel's
    EXPECT_EQ(page.controller().session().last_run->RP, 25.0);

    // The diagram shows the settings after the intervention.
    bool after_reflux = false;
    for (QGraphicsItem* item : page.view().canvas()->items_with_tag("RR"))
        if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item))
            after_reflux = after_reflux || text->text() == "Reflux Ratio: 2.5";
    EXPECT_TRUE(after_reflux);

    for (int n = 1; n <= 3; ++n) {
        const std::string png = "Varn_Distillation_Data_Run1_Startup_F" + std::to_string(n) + ".PNG";
        EXPECT_TRUE(fs::is_regular_file(p.folder() / png)) << png;
    }
    const fs::path book = p.folder() / "Varn_Distillation_Simulation_Data_Results.xlsx";
    {
        const testing_xlsx::SeenBook seen = testing_xlsx::read_back(book);
        ASSERT_TRUE(seen.cells.count("Result"));
        const testing_xlsx::SheetCells& got = seen.cells.at("Result");
        const auto text = [&](const char* ref) { return got.count(ref) ? got.at(ref).text : "<missing>"; };
        const auto number = [&](const char* ref) { return got.count(ref) ? got.at(ref).number : -1.0; };
        // Run Info (A/B), both settings columns (E..G), products in J, phase-1 tables from row 22.
        EXPECT_EQ(text("A15"), "Intervention");
        EXPECT_EQ(text("B15"), "Yes");
        EXPECT_EQ(number("B16"), 60.0);  // requested
        EXPECT_EQ(number("B17"), 60.0);  // actual
        EXPECT_EQ(text("F11"), "Before Intervention");
        EXPECT_EQ(text("G11"), "After Intervention");
        EXPECT_EQ(text("E12"), "R");
        EXPECT_EQ(number("F12"), 1.0);
        EXPECT_EQ(number("G12"), 2.5);
        EXPECT_EQ(number("G13"), 30.0);
        EXPECT_EQ(text("J10"), "xD");
        EXPECT_EQ(text("B22"), "x (EtOH)");
        EXPECT_EQ(text("A29"), "Tray# 7 (Reboiler)");
    }

    // Unticked: the plain page again.
    p.click_intervention_options();
    EXPECT_EQ(page.view().Warn_Label_1()->text(), "Warning: None");
    EXPECT_EQ(page.findChild<QLabel*>("Warn_Label_2"), nullptr);
    EXPECT_EQ(page.findChild<QLabel*>("Info_Label_int"), nullptr);
    EXPECT_EQ(model.intervention_time, std::nullopt);
    EXPECT_FALSE(model.intervention_shown);
    EXPECT_EQ(page.view().start_button()->text(), "Run Simulation");
    ASSERT_TRUE(page.view().tt_slide()->set(1));
    QSignalSpy plain_done(&page, &SimulationPage::run_finished);
    QTest::mouseClick(page.view().start_button(), Qt::LeftButton);
    ASSERT_TRUE(plain_done.wait(120000) || plain_done.count() > 0);
    EXPECT_TRUE(page.view().Info_Label()->text().startsWith("Run #2  Simulation Time: 60s"))
        << page.view().Info_Label()->text().toStdString();
    EXPECT_EQ(page.view().Warn_Label_1()->text(), "Warning: None");
    // A plain block: one settings column (T), nothing in U, the products from column c0+8 (W).
    const testing_xlsx::SeenBook seen = testing_xlsx::read_back(book);
    const testing_xlsx::SheetCells& got = seen.cells.at("Result");
    ASSERT_TRUE(got.count("W10"));
    EXPECT_EQ(got.at("W10").text, "xD");
    EXPECT_EQ(got.at("T10").text, "Column Settings");
    EXPECT_EQ(got.count("U10"), 0u);
}
