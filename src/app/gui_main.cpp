// The Corvane window: display scaling from the monitors, the light theme, and
// the main window with its two pages.
#include <QApplication>
#include <QIcon>
#include <QTextStream>

#include <utility>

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
    apply_font_scaling(display.scaling);
    QApplication::setWindowIcon(QIcon(display.asset_path(QString::fromLatin1(kIconFile))));
    if (!load_theme(display.asset_path(QString::fromLatin1(kLightThemeFile)))) {
        QTextStream(stderr) << "Theme not found in " << display.asset_folder << "\n";
    }

    ApplicationWindow window(
        make_simulation_page, [](QWidget* c, ApplicationWindow* w) { return new LegalInformationPage(c, w); },
        std::move(display));
    window.show();
    return app.exec();
}
