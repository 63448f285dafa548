#include <algorithm>
#include <functional>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "session/settings_file.h"
#include "texts/help_texts.h"
#include "runs/run_inputs.h"
#include "ui/application_window.h"
#include "ui/input_widgets.h"
#include "ui/intervention_panel.h"
#include "ui/page_controller.h"
#include "ui/page_run_driver.h"
#include "ui/simulation_page.h"
#include "ui/simulation_page_view.h"
#include "ui/theme.h"
#include "ui_test_support.h"

using namespace corvane::ui;

namespace {
// The slash is joined to the directory literal at compile time, so a bare file name can be
// appended directly.
const QString kAssets = QStringLiteral(CORVANE_ASSET_DIR "/");
}

TEST(ApplicationWindow, MenusAndKeysRaiseThePagesWhichKeepTheirValues) {
    QLineEdit* field = nullptr;
    NumberInput* flow = nullptr;
    FilenameInput* name = nullptr;
    ApplicationWindow window([&](QWidget* container, ApplicationWindow*) {
        auto* page = new QWidget(container);
        page->setObjectName("SimulationPage");
        auto* layout = new QVBoxLayout(page);
        field = new QLineEdit("45", page);
        flow = new NumberInput(page, 45, 15, 100, "Feed Flow Rate", 30, true, {}, " L/h");
        name = new FilenameInput(page, "Enter Simulation File Name", "Data");
        for (QWidget* w : {static_cast<QWidget*>(field), static_cast<QWidget*>(flow), static_cast<QWidget*>(name)})
            layout->addWidget(w);
        return page;
    });
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    EXPECT_EQ(window.windowTitle(), "Corvane");
    QStringList menus;
    for (QAction* a : window.menuBar()->actions()) menus.append(a->text());
    EXPECT_EQ(menus, (QStringList{"Simulator", "Legal Information", "Help"}));

    ASSERT_NE(field, nullptr);
    EXPECT_EQ(window.current_page(), window.page(PageKind::SimulationPage));
    EXPECT_EQ(window.page(PageKind::LegalInformationPage)->objectName(), "LegalInformationPage");
    field->setText("60");

    QTest::keyClick(&window, Qt::Key_F2);
    EXPECT_EQ(window.current_page(), window.page(PageKind::LegalInformationPage));
    QTest::keyClick(&window, Qt::Key_F1);
    EXPECT_EQ(window.current_page(), window.page(PageKind::SimulationPage));
    EXPECT_EQ(field->text(), "60");

    // An entry being typed in keeps its text and message over a visit to
    // the other page, by key or by menu; leaving it on its page corrects it.
    const auto visit_by_key = [&window] {
        QTest::keyClick(&window, Qt::Key_F2);
        QTest::keyClick(&window, Qt::Key_F1);
    };
    const auto visit_by_menu = [&window] {
        for (QAction* menu : {window.menuBar()->actions()[1], window.menuBar()->actions()[0]}) {
            QMenu* list = menu->menu();
            list->popup(window.menuBar()->mapToGlobal(window.menuBar()->actionGeometry(menu).bottomLeft()));
            QTest::qWait(20);
            list->actions()[0]->trigger();
            list->close();
            QTest::qWait(20);
        }
    };
    for (const auto& visit : {std::function<void()>(visit_by_key), std::function<void()>(visit_by_menu)}) {
        corvane::ui::testing::Host::settle();
        flow->entry()->setFocus(Qt::TabFocusReason);
        flow->entry()->selectAll();
        QTest::keyClicks(flow->entry(), "150");
        corvane::ui::testing::Host::settle();
        visit();
        corvane::ui::testing::Host::settle();
        EXPECT_EQ(window.current_page(), window.page(PageKind::SimulationPage));
        EXPECT_EQ(flow->text(), "150");
        EXPECT_EQ(flow->error_text(), "Range: 15-100");

        name->entry()->setFocus(Qt::TabFocusReason);  // leaving within the page
        corvane::ui::testing::Host::settle();
        EXPECT_EQ(flow->text(), "100");
        EXPECT_EQ(flow->error_text(), QString());

        name->entry()->selectAll();
        QTest::keyClicks(name->entry(), "my run");
        corvane::ui::testing::Host::settle();
        visit();
        corvane::ui::testing::Host::settle();
        EXPECT_EQ(name->text(), "my run");
        EXPECT_EQ(name->error_text(), "Use only (A-Z), (0-9), (-), (_)");
        field->setFocus(Qt::TabFocusReason);
        corvane::ui::testing::Host::settle();
        EXPECT_EQ(name->text(), "Data");
        flow->set(45);
    }
}

TEST(NewWindow, TitleSizeAndStretchedContent) {
    EXPECT_EQ(parse_window_size("1200x600"), QSize(1200, 600));
    EXPECT_FALSE(parse_window_size("1200*600").isValid());

    // QPointer turns null when the window is destroyed, which makes the check after closing
    // possible without touching a dangling pointer.
    QPointer<NewWindow> w = new NewWindow("Distillation Plots # 1", "1200x600");
    auto* content = new QWidget;
    w->set_content(content);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(w->windowTitle(), "Distillation Plots # 1");
    EXPECT_EQ(w->size(), QSize(1200, 600));
    EXPECT_EQ(content->size(), QSize(1200, 600));
    w->resize(800, 500);
    QTest::qWait(10);
    EXPECT_EQ(content->size(), QSize(800, 500));

    // A closed window is gone, so the next run can skip it.
    w->close();
    QTest::qWait(10);
    // Deferred deletions wait for a suitable return to the event loop, so they are delivered
    // explicitly before the pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST(Theme, AssetsLoadAndInvalidEntriesLookRed) {
    EXPECT_FALSE(QIcon(kAssets + kIconFile).pixmap(32, 32).isNull());
    const QString saved = qApp->styleSheet();
    ASSERT_TRUE(load_theme(kAssets + kLightThemeFile));
    EXPECT_FALSE(load_theme(kAssets + "missing.qss"));

    corvane::ui::testing::Host host;
    auto* entry = host.add(new QLineEdit("150"));
    ASSERT_TRUE(host.show());
    // Scores a pixel as red minus the larger of green and blue, and returns the highest score.
    // White gives 255 - 255 = 0, while (220, 40, 50) gives 170. Taking the maximum lets a thin red
    // border count, and -255 is the lowest possible score.
    auto reddest_pixel = [entry] {
        const QImage img = entry->grab().toImage();
        int best = -255;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                best = std::max(best, c.red() - std::max(c.green(), c.blue()));
            }
        }
        return best;
    };
    EXPECT_LT(reddest_pixel(), 100);
    set_invalid_mark(entry, true);
    EXPECT_TRUE(has_invalid_mark(entry));
    EXPECT_GT(reddest_pixel(), 150);
    set_invalid_mark(entry, false);
    EXPECT_LT(reddest_pixel(), 100);
    qApp->setStyleSheet(saved);
}

// A page larger than the screen (a large display scaling, the intervention
// panel beside the settings) keeps the window within the screen and scrolls;
// a smaller one gets the window at its own size, without scroll bars.
TEST(ApplicationWindow, StaysWithinTheScreenAndScrollsALargerPage) {
    const QSize room = QApplication::primaryScreen()->availableGeometry().size();
    struct Case {
        const char* name;
        QSize page;
        bool scrolls;
    };
    for (const Case& c : {Case{"wider than the screen", QSize(room.width() + 300, 200), true},
                          Case{"taller than the screen", QSize(300, room.height() + 300), true},
                          Case{"smaller than the screen", QSize(300, 200), false}}) {
        SCOPED_TRACE(c.name);
        ApplicationWindow window([&c](QWidget* container, ApplicationWindow*) {
            auto* page = new QWidget(container);
            page->setMinimumSize(c.page);
            return page;
        });
        window.show();
        QApplication::processEvents();
        EXPECT_LE(window.frameGeometry().width(), room.width());
        EXPECT_LE(window.frameGeometry().height(), room.height());
        auto* area = window.findChild<QScrollArea*>(QStringLiteral("page_area"));
        ASSERT_NE(area, nullptr);
        const bool scrolls = area->horizontalScrollBar()->maximum() > 0 || area->verticalScrollBar()->maximum() > 0;
        EXPECT_EQ(scrolls, c.scrolls);
        if (!c.scrolls) {
            EXPECT_GE(window.page(PageKind::SimulationPage)->width(), c.page.width());
        }
    }
}

// The results folder as the window offers it: where the results go when the
// program's folder cannot be written is said once, on the information line
// until the first run; "Open results folder" in the Simulator menu shows the
// base's "Results" folder (the base itself before a run made it), and a
// folder that cannot be shown is told.
TEST(ApplicationWindow, ResultsFolderIsSaidAndOpenedFromTheMenu) {
    QTemporaryDir base;
    AppDisplay display;
    display.main_path = base.path();
    display.base_note = "Results are saved under " + base.path() + " (the program's folder cannot be written).";
    ApplicationWindow window(make_simulation_page, PageFactory{}, display);
    auto* page = static_cast<SimulationPage*>(window.page(PageKind::SimulationPage));
    page->controller().run_driver().set_console(corvane::silent_console());
    EXPECT_EQ(page->view().Info_Label()->text(), display.base_note);

    QStringList opened;
    bool can_open = true;
    page->controller().set_folder_opener([&](const QString& folder) {
        opened.append(folder);
        return can_open;
    });
    QAction* open_results = nullptr;
    for (QAction* menu : window.menuBar()->actions())
        if (menu->text() == "Simulator")
            for (QAction* entry : menu->menu()->actions())
                if (entry->text() == "Open results folder") open_results = entry;
    ASSERT_NE(open_results, nullptr);
    open_results->trigger();
    EXPECT_EQ(opened, QStringList{base.path()});

    ASSERT_TRUE(page->view().tt_slide()->set(1));
    QSignalSpy done(page, &SimulationPage::run_finished);
    page->controller().runsim();
    ASSERT_TRUE(done.wait(60000) || done.count() > 0);
    EXPECT_TRUE(page->view().Info_Label()->text().startsWith("Run #1  Simulation Time: 60s"));
    EXPECT_TRUE(QFileInfo::exists(base.filePath("Results/Selm_Distillation_Data")));
    open_results->trigger();
    EXPECT_EQ(opened.back(), base.filePath("Results"));

    can_open = false;
    open_results->trigger();
    EXPECT_EQ(page->view().Info_Label()->text(),
              "The folder " + QDir::toNativeSeparators(base.filePath("Results")) + " could not be opened.");
    EXPECT_EQ(page->view().Info_Label()->property("background").toString(), "yellow");
}

// "corvane --base DIR" refuses a DIR in which no file can be made, before
// any window opens.
TEST(ApplicationWindow, TheBaseOptionRefusesAFolderThatCannotBeWritten) {
    QTemporaryDir dir;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    const QString missing = dir.filePath("missing");
    program.start(CORVANE_GUI_PROGRAM, {"--base", missing});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 2);
    EXPECT_TRUE(QString::fromLocal8Bit(program.readAllStandardError())
                    .contains("corvane: --base " + missing + ": not a folder in which files can be made"));
}

// The Help menu opens "What the figures show" (the core's text) and the user
// guide (built into the program with its pictures), each in a window of its
// own.
TEST(ApplicationWindow, TheHelpMenuOpensTheFiguresPageAndTheUserGuide) {
    ApplicationWindow window;
    QMenu* help = nullptr;
    for (QAction* menu : window.menuBar()->actions())
        if (menu->text() == "Help") help = menu->menu();
    ASSERT_NE(help, nullptr);
    QStringList entries;
    for (QAction* a : help->actions()) entries.append(a->text());
    ASSERT_EQ(entries, (QStringList{"What the figures show", "User guide"}));

    help->actions()[0]->trigger();
    auto* figures = window.findChild<QWidget*>("figuresHelp");
    ASSERT_NE(figures, nullptr);
    EXPECT_TRUE(figures->isWindow() && figures->isVisible());
    EXPECT_EQ(figures->findChild<QTextBrowser*>()->toPlainText(), QString::fromStdString(corvane::figures_help_text()));

    help->actions()[1]->trigger();
    auto* guide = window.findChild<QWidget*>("userGuide");
    ASSERT_NE(guide, nullptr);
    QTextBrowser* text = guide->findChild<QTextBrowser*>();
    EXPECT_TRUE(text->toPlainText().startsWith("User guide"));
    EXPECT_TRUE(text->toPlainText().contains("Figures and their abbreviations"));
    // Its pictures are there to be drawn.
    EXPECT_FALSE(text->loadResource(QTextDocument::ImageResource, QUrl("images/window.png")).isNull());
}

// The settings files every front end shares (tests/settings/): each one
// opened on the window's page and saved again is the same file, byte for
// byte. corvane-batch --scenario runs them as they are (test_batch_program),
// and the web page's link carries every key of the first (web/test).
TEST(SettingsFiles, TheSharedSettingsFilesOpenAndSaveUnchangedOnThePage) {
    for (const char* name : {"every_setting.json", "every_closed_loop_setting.json"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(CORVANE_SETTINGS_DIR "/") + name;
        const auto read = corvane::batch::read_settings_file(path);
        ASSERT_EQ(corvane::batch::error_of(read), nullptr) << corvane::batch::error_of(read)->message;
        const corvane::batch::BatchRun& run = std::get<corvane::batch::BatchRun>(read);
        SimulationPage page(nullptr, nullptr);
        page.show();
        page.controller().type_settings({run.settings, run.intervention});
        const PageController::PageSettings saved = page.controller().settings_to_save();
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(corvane::batch::settings_scenario_json({saved.run, saved.intervention}),
                  file.readAll().toStdString());
    }
}

// A settings file round-trips every setting of the page and its
// intervention: saved from one page as the batch program's scenario, read
// as "corvane-batch --scenario" reads it, and typed into a fresh page.
TEST(SettingsFiles, EverySettingOfThePageRoundTripsThroughTheBatchProgramsScenario) {
    using corvane::ui::testing::pick;
    QTemporaryDir dir;
    SimulationPage from(nullptr, nullptr);
    PageController& c = from.controller();
    from.show();
    pick(from.view().sys_select(), "Methanol-Isopropanol System");
    pick(from.view().sim_mode_select(), "Design Simulation");
    from.view().stages_slide()->type_text("50", true);
    const std::pair<NumberInput*, const char*> values[] = {
        {from.view().QF_slide(), "512.5"},      {from.view().FComp_slide(), "0.3"}, {from.view().TF_slide(), "61.5"},
        {from.view().feed_tray_slide(), "25"},  {from.view().RP_slide(), "333.3"},  {from.view().R_slide(), "4.75"},
        {from.view().Qreb_eff_slide(), "57.5"}, {from.view().tt_slide(), "12.5"},
    };
    for (const auto& [input, text] : values) input->type_text(text);
    from.view().var_sim_name()->set("Lab_2-b");
    QTest::mouseClick(from.view().c_int(), Qt::LeftButton);
    InterventionPanel& panel = c.intervention_panel();
    ASSERT_TRUE(panel.is_shown());
    panel.Int_t_set()->type_text("301.5");
    panel.R_slide_int()->type_text("2.25");
    panel.QF_slide_int()->type_text("700");
    const corvane::IntegrationTolerance other_tolerance =
        c.integration_tolerance() == corvane::IntegrationTolerance::Precise ? corvane::IntegrationTolerance::Specified
                                                                            : corvane::IntegrationTolerance::Precise;
    c.set_integration_tolerance(other_tolerance);
    const PageController::PageSettings saved = c.settings_to_save();
    ASSERT_TRUE(saved.intervention.has_value());
    ASSERT_EQ(saved.run.Ns, 50);
    ASSERT_EQ(saved.run.feed_tray, 25);

    const QString path = dir.filePath("column.json");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(corvane::batch::settings_scenario_json({saved.run, saved.intervention})));
    }
    const auto read = corvane::batch::read_settings_file(path.toStdString());
    ASSERT_EQ(corvane::batch::error_of(read), nullptr) << corvane::batch::error_of(read)->message;
    const corvane::batch::BatchRun& run = std::get<corvane::batch::BatchRun>(read);

    SimulationPage to(nullptr, nullptr);
    to.show();
    to.controller().type_settings({run.settings, run.intervention});
    const PageController::PageSettings back = to.controller().settings_to_save();
    EXPECT_EQ(back.run.system, saved.run.system);
    EXPECT_EQ(back.run.sim_mode, saved.run.sim_mode);
    EXPECT_EQ(back.run.mode, saved.run.mode);
    EXPECT_EQ(back.run.Sim_Name, "Lab_2-b");
    EXPECT_EQ(back.run.tolerance, other_tolerance);
    for (const corvane::InputDefinition& def : corvane::kInputDefinitions) {
        if (!corvane::is_run_setting(def.id)) continue;
        EXPECT_EQ(corvane::setting_value(back.run, def.id), corvane::setting_value(saved.run, def.id)) << def.key;
    }
    ASSERT_TRUE(back.intervention.has_value());
    EXPECT_EQ(back.intervention->t_I, 301.5);
    EXPECT_EQ(back.intervention->after.R, 2.25);
    EXPECT_EQ(back.intervention->after.F_Lh, 700.0);
    EXPECT_EQ(back.intervention->after.zF, saved.intervention->after.zF);
}

// A file of a Startup column opened on a Transient page, which keeps the
// stage count of the column it continues, still sets the file's stage count:
// the file's operation mode decides what is kept, not the page's.
TEST(SettingsFiles, AStartupFileOpenedOnATransientPageSetsItsStageCount) {
    using corvane::ui::testing::pick;
    SimulationPage page(nullptr, nullptr);
    page.show();
    pick(page.view().sim_mode_select(), "Design Simulation");
    page.view().stages_slide()->type_text("50", true);
    pick(page.view().mode_sel(), "Transient");
    ASSERT_FALSE(page.view().stages_slide()->entry()->isEnabled());
    corvane::RunSettings s;  // the Lab mode of the ethanol-water system
    s.mode = corvane::OperationMode::Startup;
    s.Ns = 8;
    s.feed_tray = 4;
    page.controller().type_settings({s, std::nullopt});
    EXPECT_EQ(page.view().stages_slide()->text(), "8");
    EXPECT_TRUE(page.view().stages_slide()->entry()->isEnabled());
    const corvane::RunSettings back = page.controller().read_settings();
    EXPECT_EQ(back.sim_mode, corvane::SimulationMode::Lab);
    EXPECT_EQ(back.Ns, 8);
    EXPECT_EQ(back.feed_tray, 4);
}

// A value of a settings file outside the bounds in force is shown as a typed
// one is: marked, with the entry's range message, and corrected only when
// the run reads it.
TEST(SettingsFiles, AValueOutOfBoundsShowsItsRangeAsWhenTyped) {
    SimulationPage page(nullptr, nullptr);
    page.show();
    corvane::RunSettings s;  // the Lab mode of the ethanol-water system
    s.F_Lh = 500;
    s.Sim_Name = "lab 2";
    page.controller().type_settings({s, std::nullopt});
    EXPECT_EQ(page.view().QF_slide()->text(), "500.0");
    EXPECT_EQ(page.view().QF_slide()->error_text(), "Range: 15-100");
    EXPECT_TRUE(page.view().QF_slide()->is_invalid());
    EXPECT_EQ(page.view().var_sim_name()->error_text(), "Use only (A-Z), (0-9), (-), (_)");
    EXPECT_EQ(page.controller().read_settings().F_Lh, 100.0);
}
