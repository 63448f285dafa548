// The Corvane window: display scaling from the monitors, the light theme, and
// the main window with its two pages.
#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QIcon>
#include <QTextStream>

#include <utility>

#include "settings_menu.h"
#include "ui/application_window.h"
#include "ui/display.h"
#include "ui/legal_information_page.h"
#include "ui/simulation_page.h"
#include "ui/theme.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));

    using namespace corvane::ui;
    AppDisplay display = measure_display();
    // "--base DIR": the folder under which the results folders go, in place
    // of the program's (or the documents) folder.
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("The Corvane distillation column simulator."));
    options.addHelpOption();
    const QCommandLineOption base_option(QStringLiteral("base"),
                                         QStringLiteral("Save the results under DIR (an existing folder)."),
                                         QStringLiteral("DIR"));
    options.addOption(base_option);
    // process() ends the program itself for --help or an unknown option, so the code below sees an
    // accepted command line.
    options.process(app);
    if (options.isSet(base_option)) {
        // A relative DIR is resolved here against the current folder, so the path kept in display
        // does not depend on that folder later.
        const QString base = QFileInfo(options.value(base_option)).absoluteFilePath();
        if (!is_writable_folder(base)) {
            QTextStream(stderr) << "corvane: --base " << options.value(base_option)
                                << ": not a folder in which files can be made\n";
            return 2;
        }
        display.main_path = base;
        display.base_note.clear();
    }
    // Scaling, icon and theme are set before the window is built, so that its widgets are created
    // with them in place.
    apply_font_scaling(display.scaling);
    QApplication::setWindowIcon(QIcon(display.asset_path(QString::fromLatin1(kIconFile))));
    // A theme that cannot be loaded is told on standard error and the start goes on without it.
    if (!load_theme(display.asset_path(QString::fromLatin1(kLightThemeFile)))) {
        QTextStream(stderr) << "Theme not found in " << display.asset_folder << "\n";
    }

    // display is moved into the window here, so its paths have to be read before this statement.
    ApplicationWindow window(
        make_simulation_page, [](QWidget* c, ApplicationWindow* w) { return new LegalInformationPage(c, w); },
        std::move(display));
    // The cast is unchecked: it relies on make_simulation_page having made the page of this kind.
    // The menu keeps references to both objects, and they have to last until exec() returns.
    corvane::add_settings_menu(window, *static_cast<SimulationPage*>(window.page(PageKind::SimulationPage)));
    window.show();
    return app.exec();
}
