// Screenshots of the window in a fixed set of states, for telling whether a
// change moved any pixel of it (scripts/compare-window-shots.sh renders them
// with two builds and compares them): the simulation page as it opens, with
// the intervention panel open, in the other system and the Design mode,
// after the everyday run and after an intervention run, each with the
// figure windows the run opened, and the legal page with its whole text.
//
//   corvane-window-shots OUT_DIR
//
// Every picture is a widget grab at a fixed size on the offscreen platform
// (QT_QPA_PLATFORM=offscreen is set when no platform is given), so it does
// not depend on a screen. The information line after a run says the run's
// wall time; it is painted over in those pictures. Only the widgets' public
// names are used (object names, captions), so that the tool builds against
// older sources too.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

#include "ui/application_window.h"
#include "ui/display.h"
#include "ui/legal_information_page.h"
#include "ui/page_controller.h"
#include "ui/page_run_driver.h"
#include "ui/simulation_page.h"
#include "ui/simulation_page_view.h"
#include "ui/theme.h"

using namespace corvane::ui;

namespace {

constexpr QSize kWindowSize{1366, 768};

QString out_dir;
int written = 0;

void quiet_platform(QtMsgType type, const QMessageLogContext& context, const QString& msg) {
    if (msg.startsWith(QLatin1String("This plugin does not support"))) return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, msg)));
}

void settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QTest::qWait(20);
    }
}

// The information line's wall time, painted over.
void hide_run_time(QWidget& root, QImage& image) {
    QLabel* info = root.findChild<QLabel*>(QStringLiteral("Info_Label"));
    if (info == nullptr || !info->isVisible()) return;
    const QRect r(info->mapTo(&root, QPoint(0, 0)) * image.devicePixelRatio(), info->size() * image.devicePixelRatio());
    QPainter p(&image);
    p.fillRect(r, Qt::magenta);
}

// `w` at its own size, or the main window at the fixed size.
void save(QWidget& w, const QString& name, bool after_run) {
    if (qobject_cast<ApplicationWindow*>(&w) != nullptr) w.resize(kWindowSize);
    settle();
    QImage image = w.grab().toImage();
    if (after_run) hide_run_time(w, image);
    const QString path = QDir(out_dir).filePath(name + QStringLiteral(".png"));
    if (!image.save(path)) {
        QTextStream(stderr) << "corvane-window-shots: cannot write " << path << "\n";
        std::exit(1);
    }
    ++written;
}

// The whole document of the text browser of that name, beyond what its
// area shows, at the area's width.
void save_whole_document(QWidget& root, const QString& object_name, const QString& name) {
    auto* browser = root.findChild<QTextBrowser*>(object_name);
    if (browser == nullptr) {
        QTextStream(stderr) << "corvane-window-shots: no text \"" << object_name << "\"\n";
        std::exit(1);
    }
    settle();
    QTextDocument* document = browser->document();
    const QSize size = document->size().toSize();
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    document->drawContents(&p);
    p.end();
    if (!image.save(QDir(out_dir).filePath(name + QStringLiteral(".png")))) std::exit(1);
    ++written;
}

// The figure windows a run opened, by their titles (each at its own size).
void save_figure_windows(const QString& state) {
    QList<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<NewWindow*>(w) != nullptr) windows.append(w);
    std::sort(windows.begin(), windows.end(),
              [](QWidget* a, QWidget* b) { return a->windowTitle() < b->windowTitle(); });
    int k = 0;
    for (QWidget* w : windows) save(*w, state + QStringLiteral("-window-%1").arg(++k), false);
}

void close_figure_windows() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<NewWindow*>(w) != nullptr) w->close();
    settle();
}

bool run_and_wait(SimulationPage& page) {
    QSignalSpy done(&page, &SimulationPage::run_finished);
    QTest::mouseClick(page.view().start_button(), Qt::LeftButton);
    return done.wait(120000) || done.count() > 0;
}

QComboBox* combo_showing(QWidget& root, const QString& text) {
    for (QComboBox* c : root.findChildren<QComboBox*>())
        if (c->findText(text) >= 0) return c;
    return nullptr;
}

void choose(QWidget& root, const QString& text) {
    QComboBox* c = combo_showing(root, text);
    if (c == nullptr) {
        QTextStream(stderr) << "corvane-window-shots: no choice \"" << text << "\"\n";
        std::exit(1);
    }
    c->setCurrentIndex(c->findText(text));
    emit c->activated(c->currentIndex());
    settle();
}

}  // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(quiet_platform);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: corvane-window-shots OUT_DIR\n";
        return 2;
    }
    out_dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out_dir);

    QTemporaryDir base;
    AppDisplay display = measure_display();
    display.main_path = base.path();
    display.base_note.clear();
    display.asset_folder = QStringLiteral(CORVANE_ASSET_DIR "/");
    apply_font_scaling(display.scaling);
    load_theme(display.asset_path(QString::fromLatin1(kLightThemeFile)));

    ApplicationWindow window(
        make_simulation_page, [](QWidget* c, ApplicationWindow* w) { return new LegalInformationPage(c, w); },
        std::move(display));
    window.show();
    window.resize(kWindowSize);
    settle();
    auto& page = *static_cast<SimulationPage*>(window.page(PageKind::SimulationPage));
    page.controller().set_base_path(base.path());
    page.controller().set_question([](const Question&) { return true; });
    page.controller().run_driver().set_console(corvane::silent_console());

    save(window, QStringLiteral("01-page-start"), false);
    save(page, QStringLiteral("02-page-start-whole"), false);

    page.view().c_int()->click();
    save(window, QStringLiteral("03-page-intervention-options"), false);
    page.view().c_int()->click();

    choose(page, QStringLiteral("Methanol-Isopropanol System"));
    choose(page, QStringLiteral("Design Simulation"));
    save(window, QStringLiteral("04-page-methanol-design"), false);
    choose(page, QStringLiteral("Lab Simulation"));
    choose(page, QStringLiteral("Ethanol-Water System"));

    if (!run_and_wait(page)) return 1;
    save(window, QStringLiteral("05-after-run"), true);
    save_figure_windows(QStringLiteral("06-after-run"));
    close_figure_windows();

    page.view().c_int()->click();
    if (!run_and_wait(page)) return 1;
    save(window, QStringLiteral("07-after-intervention-run"), true);
    save_figure_windows(QStringLiteral("08-after-intervention-run"));
    close_figure_windows();

    window.show_frame(PageKind::LegalInformationPage);
    save(window, QStringLiteral("09-legal-information"), false);
    save_whole_document(window, QStringLiteral("legal_text"), QStringLiteral("10-legal-text-whole"));

    QTextStream(stdout) << written << " pictures in " << out_dir << "\n";
    return 0;
}
