/*
 * Carries the page's settings to and from a JSON scenario file through two menu actions. Saving
 * asks the page controller for the settings, turns them into text and writes that; opening reads
 * the file with the batch program's reader and types the result onto the page. Both begin with a
 * file dialog at the controller's base path, leave everything as it is when it is cancelled, and
 * end with a message on the page.
 */
#include "settings_menu.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QString>

#include "session/settings_file.h"
#include "ui/application_window.h"
#include "ui/page_controller.h"
#include "ui/simulation_page.h"

namespace corvane {

namespace {

const QString kFilter = QStringLiteral("Settings (*.json)");

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

void save_settings(ui::ApplicationWindow& window, ui::SimulationPage& page) {
    QString path =
        QFileDialog::getSaveFileName(&window, QStringLiteral("Save settings"), page.controller().base_path(), kFilter);
    if (path.isEmpty()) return;
    // The ending is compared without regard to case: "run1" becomes "run1.json", while "run1.JSON"
    // stays as typed.
    if (!path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive)) path += QStringLiteral(".json");
    const ui::PageController::PageSettings s = page.controller().settings_to_save();
    QFile file(path);
    const QByteArray text = QByteArray::fromStdString(batch::settings_scenario_json({s.run, s.intervention}));
    // The tests run in this order and stop at the first failure. flush() is among them because
    // write() may only fill a buffer, so a full disk can show up as late as here.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size() || !file.flush()) {
        page.controller().show_information(QStringLiteral("The settings could not be saved as %1.").arg(shown(path)),
                                           true);
        return;
    }
    page.controller().show_information(QStringLiteral("Settings saved as %1.").arg(shown(path)), false);
}

void open_settings(ui::ApplicationWindow& window, ui::SimulationPage& page) {
    const QString path =
        QFileDialog::getOpenFileName(&window, QStringLiteral("Open settings"), page.controller().base_path(), kFilter);
    if (path.isEmpty()) return;
    const auto read = batch::read_settings_file(QFile::encodeName(path).toStdString());
    // On a read error the page keeps the settings it had.
    if (const batch::OptionError* err = batch::error_of(read)) {
        page.controller().show_information(
            QStringLiteral("The settings file was not opened: %1").arg(QString::fromStdString(err->message)), true);
        return;
    }
    const batch::BatchRun& run = std::get<batch::BatchRun>(read);
    page.controller().type_settings({run.settings, run.intervention});
    page.controller().show_information(QStringLiteral("Settings opened from %1.").arg(shown(path)), false);
}

}  // namespace

// The actions capture both arguments by reference, so window and page must outlive the menu
// entries.
void add_settings_menu(ui::ApplicationWindow& window, ui::SimulationPage& page) {
    window.add_menu_action(QStringLiteral("Simulator"), QStringLiteral("Save settings\u2026"),
                           [&window, &page] { save_settings(window, page); });
    window.add_menu_action(QStringLiteral("Simulator"), QStringLiteral("Open settings\u2026"),
                           [&window, &page] { open_settings(window, page); });
}

}  // namespace corvane
