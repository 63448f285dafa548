#pragma once
// The main window with its menu bar and two stacked pages, and NewWindow, the
// separate top-level window in which a result figure is shown.

#include <array>
#include <functional>

#include <QGridLayout>
#include <QIcon>
#include <QMainWindow>
#include <QSize>
#include <QString>
#include <QWidget>

#include "ui/display.h"

class QAction;
class QScrollArea;
class QStackedWidget;

namespace corvane::ui {

enum class PageKind { SimulationPage = 0, LegalInformationPage = 1 };

inline constexpr const char* kIconFile = "corvane_icon.svg";

class ApplicationWindow;
class ToleranceMenu;

// Builds one page as a child of container; the window passes itself, whose
// display values the page takes.
using PageFactory = std::function<QWidget*(QWidget* container, ApplicationWindow* window)>;

class ApplicationWindow : public QMainWindow {
    Q_OBJECT
public:
    // Builds the menu bar ("Simulator" F1 with the integration tolerance
    // choice under it, "Legal Information" F2), both
    // pages in the order simulation, legal, the title "Corvane", the icon from
    // the asset folder and the white background, and raises the simulation
    // page. A missing factory gives a stand-in page with the page kind's
    // object name (the simulation stand-in shows the column picture). The
    // window opens at the size its content needs, within the screen. The
    // display values are the window's for its life, and its pages'.
    explicit ApplicationWindow(PageFactory simulation_page = {}, PageFactory legal_information_page = {},
                               AppDisplay display = {}, QWidget* parent = nullptr);

    const AppDisplay& display() const { return display_; }

    // Raises the page of that kind; both pages live as long as the window.
    void show_frame(PageKind kind);

    // Adds an entry to the menu with that title (a new menu at the end when
    // there is none); returns its action.
    QAction* add_menu_action(const QString& menu_title, const QString& text, std::function<void()> action);

    QWidget* page(PageKind kind) const { return pages_[static_cast<int>(kind)]; }
    // The Simulator menu's integration tolerance choice (made before the pages).
    ToleranceMenu* tolerance_menu() const { return tolerance_menu_; }
    QWidget* current_page() const;

    // The window at the size its content needs, within the screen's free
    // area; what does not fit scrolls.
    void fit_to_content();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QIcon program_icon() const;

    AppDisplay display_;
    QScrollArea* page_area_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    ToleranceMenu* tolerance_menu_ = nullptr;
    std::array<QWidget*, 2> pages_{};
};

// The display values of a page's window; the default ones without a window.
AppDisplay display_of(const ApplicationWindow* window);

// "1200x600" -> 1200 x 600; an invalid QSize when the text is not of that form.
QSize parse_window_size(const QString& size);

// A top-level window of the program for one figure: title, the program's
// icon (the application's) and the given size ("WIDTHxHEIGHT"). Its grid layout stretches the
// content in cell (0, 0) over the whole window. The window deletes itself when
// closed (hold it in a QPointer) and does not keep the program running after
// the main window has closed.
class NewWindow : public QWidget {
    Q_OBJECT
public:
    NewWindow(const QString& title, const QString& size, QWidget* parent = nullptr);

    QGridLayout* grid() const { return grid_; }
    // Puts content into cell (0, 0), filling the window.
    void set_content(QWidget* content);

private:
    QGridLayout* grid_ = nullptr;
};

}  // namespace corvane::ui
