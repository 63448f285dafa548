#pragma once
// A simulation page as the page's tests drive it: shown and active, saving
// under a temporary results base, with a silent console; every folder
// question is recorded and answered by `answer` ("Yes" unless a test says
// otherwise).

#include <filesystem>
#include <string>

#include <QApplication>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/page_controller.h"
#include "ui/page_run_driver.h"
#include "ui/simulation_page.h"
#include "ui/simulation_page_view.h"

namespace corvane::ui::testing {

// The systems as the page's selector names them.
inline const QString kEW = "Ethanol-Water System";
inline const QString kMI = "Methanol-Isopropanol System";

struct PageFixture {
    QTemporaryDir base;
    SimulationPage page{nullptr, nullptr};
    QStringList questions;  // "title|text" of every question asked
    QStringList informatives;
    bool answer = true;

    PageFixture() {
        page.controller().set_base_path(base.path());
        page.controller().run_driver().set_console(silent_console());
        page.controller().set_question([this](const Question& q) {
            questions.append(q.title + "|" + q.text);
            informatives.append(q.informative);
            return answer;
        });
        page.show();
        QApplication::setActiveWindow(&page);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&page));
    }
    // The folder a run named `name` saves into.
    std::filesystem::path folder(const std::string& name = "Data") const {
        return std::filesystem::path(base.path().toStdString()) / "Results" / ("Selm_Distillation_" + name);
    }
    // Runs by the click and waits for the worker.
    bool click_run_and_wait(int timeout_ms = 60000) {
        QSignalSpy done(&page, &SimulationPage::run_finished);
        QTest::mouseClick(page.view().start_button(), Qt::LeftButton);
        return done.wait(timeout_ms) || done.count() > 0;
    }
};

}  // namespace corvane::ui::testing
