#include "ui/application_window.h"

#include <QFileInfo>

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QScrollArea>
#include <QStackedWidget>

#include "runs/run_settings.h"
#include "ui/d_canvas.h"
#include "ui/display.h"
#include "ui/help_windows.h"
#include "ui/tolerance_menu.h"

namespace corvane::ui {

namespace {

// Stand-in for a page not yet supplied: an empty panel with the page's
// object name; the simulation page's stand-in shows the column picture.
QWidget* placeholder_page(QWidget* container, PageKind kind, const AppDisplay& display) {
    auto* page = new QWidget(container);
    if (kind == PageKind::LegalInformationPage) {
        page->setObjectName(QStringLiteral("LegalInformationPage"));
        return page;
    }
    page->setObjectName(QStringLiteral("SimulationPage"));
    const double picture_scaling = display.scaling.picture_scaling_factor;
    auto* canvas = new D_canvas(page, picture_scaling);
    canvas->add_image(
        load_column_picture(display.asset_path(QString::fromLatin1(kColumnPictureFile)), picture_scaling));
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->addWidget(canvas, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    return page;
}

// The pages' area: as large as the pages want, but able to scroll them when
// the screen is smaller than a page (a large display scaling on a small
// screen, or the intervention panel opened beside the settings), so the
// window never has to reach past the screen to show every input.
class PageScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    QSize sizeHint() const override {
        const int frame = 2 * frameWidth();
        if (!widget()) return QScrollArea::sizeHint();
        return widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) + QSize(frame, frame);
    }
    QSize minimumSizeHint() const override { return {0, 0}; }
};

}  // namespace

AppDisplay display_of(const ApplicationWindow* window) { return window ? window->display() : AppDisplay{}; }

QIcon ApplicationWindow::program_icon() const {
    const QIcon app_icon = QApplication::windowIcon();
    if (!app_icon.isNull()) return app_icon;
    // Without its asset folder (a test, a moved program) the window has no icon.
    const QString file = display_.asset_path(QString::fromLatin1(kIconFile));
    return QFileInfo::exists(file) ? QIcon(file) : QIcon();
}

ApplicationWindow::ApplicationWindow(PageFactory simulation_page, PageFactory legal_information_page,
                                     AppDisplay display, QWidget* parent)
    : QMainWindow(parent), display_(std::move(display)) {
    setObjectName(QStringLiteral("ApplicationWindow"));

    // The container fills the window; its one grid cell takes all the space
    // and holds both pages, one above the other.
    auto* container = new QWidget(this);
    container->setObjectName(QStringLiteral("container"));
    auto* grid = new QGridLayout(container);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
    page_area_ = new PageScrollArea(container);
    page_area_->setObjectName(QStringLiteral("page_area"));
    page_area_->setFrameShape(QFrame::NoFrame);
    page_area_->setWidgetResizable(true);
    stack_ = new QStackedWidget(page_area_);
    page_area_->setWidget(stack_);
    grid->addWidget(page_area_, 0, 0);
    setCentralWidget(container);

    // Menu bar: one entry per menu; the key works anywhere in the window.
    auto add_menu = [this](const QString& title, const QKeySequence& key, PageKind kind) {
        QMenu* menu = menuBar()->addMenu(title);
        menu->setTearOffEnabled(false);
        QAction* action = menu->addAction(title);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, kind] { show_frame(kind); });
        return menu;
    };
    QMenu* simulator = add_menu(QStringLiteral("Simulator"), QKeySequence(Qt::Key_F1), PageKind::SimulationPage);
    add_menu(QStringLiteral("Legal Information"), QKeySequence(Qt::Key_F2), PageKind::LegalInformationPage);
    // The run setting a student need not touch, below the page's own entry;
    // the simulation page takes it up.
    simulator->addSeparator();
    tolerance_menu_ = new ToleranceMenu(RunSettings{}.tolerance, simulator);
    simulator->addMenu(tolerance_menu_);

    const std::array<std::pair<PageFactory*, PageKind>, 2> factories{{
        {&simulation_page, PageKind::SimulationPage},
        {&legal_information_page, PageKind::LegalInformationPage},
    }};
    for (std::size_t i = 0; i < factories.size(); ++i) {
        const auto& [factory, kind] = factories[i];
        QWidget* page = *factory ? (*factory)(stack_, this) : placeholder_page(stack_, kind, display_);
        pages_[i] = page;
        stack_->addWidget(page);
    }

    // Help for a student: what the figures show, and the user guide.
    add_menu_action(QStringLiteral("Help"), QStringLiteral("What the figures show"),
                    [this] { open_figures_help(this); });
    add_menu_action(QStringLiteral("Help"), QStringLiteral("User guide"), [this] { open_user_guide(this); });

    setWindowTitle(QStringLiteral("Corvane"));
    setWindowIcon(program_icon());
    setStyleSheet(QStringLiteral("QMainWindow { background: white; }"));
    container->setAutoFillBackground(true);
    QPalette pal = container->palette();
    pal.setColor(QPalette::Window, Qt::white);
    container->setPalette(pal);

    show_frame(PageKind::SimulationPage);
}

void ApplicationWindow::fit_to_content() {
    // The window around the pages' own size: adjustSize() would cut a window
    // whose pages can scroll to two thirds of the screen, and the layouts'
    // cached size of the page area lags behind a page that has just grown.
    if (QLayout* l = layout()) l->activate();
    QSize wanted = size() - page_area_->size() + page_area_->sizeHint();
    // Within the screen's free area; the page area scrolls what is left over.
    if (const QScreen* s = screen()) {
        const QSize decoration = frameGeometry().size() - geometry().size();
        const QSize room = s->availableGeometry().size() - decoration;
        // A scroll bar along a cut side takes room across it.
        if (wanted.width() > room.width()) wanted.rheight() += page_area_->horizontalScrollBar()->sizeHint().height();
        if (wanted.height() > room.height()) wanted.rwidth() += page_area_->verticalScrollBar()->sizeHint().width();
        wanted = wanted.boundedTo(room);
    }
    resize(wanted);
}

void ApplicationWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous() && !isMaximized() && !isFullScreen()) fit_to_content();
}

void ApplicationWindow::show_frame(PageKind kind) { stack_->setCurrentWidget(page(kind)); }

QAction* ApplicationWindow::add_menu_action(const QString& menu_title, const QString& text,
                                            std::function<void()> action) {
    QMenu* menu = nullptr;
    for (QAction* entry : menuBar()->actions())
        if (entry->menu() && entry->text() == menu_title) menu = entry->menu();
    if (!menu) {
        menu = menuBar()->addMenu(menu_title);
        menu->setTearOffEnabled(false);
    }
    QAction* added = menu->addAction(text);
    connect(added, &QAction::triggered, this, [action = std::move(action)] { action(); });
    return added;
}

QWidget* ApplicationWindow::current_page() const { return stack_->currentWidget(); }

QSize parse_window_size(const QString& size) {
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*(\d+)x(\d+)\s*$)"));
    const auto m = pattern.match(size);
    if (!m.hasMatch()) return {};
    return {m.captured(1).toInt(), m.captured(2).toInt()};
}

NewWindow::NewWindow(const QString& title, const QString& size, QWidget* parent) : QWidget(parent, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(title);
    setWindowIcon(QApplication::windowIcon());
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setRowStretch(0, 1);
    grid_->setColumnStretch(0, 1);
    const QSize s = parse_window_size(size);
    if (s.isValid()) resize(s);
}

void NewWindow::set_content(QWidget* content) {
    content->setParent(this);
    grid_->addWidget(content, 0, 0);
}

}  // namespace corvane::ui
