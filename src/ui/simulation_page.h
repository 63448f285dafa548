#pragma once
// The simulation page as the main window holds it: its widgets in a view
// (simulation_page_view.h) and what it does with them in a controller
// (page_controller.h), which the run driver and the intervention panel
// reach through its PageView. The page takes its display values from its
// window.

#include <memory>

#include <QWidget>

#include "runs/run_session.h"

namespace corvane::ui {

class ApplicationWindow;
class PageController;
class SimulationPageView;
class ToleranceMenu;

class SimulationPage : public QWidget {
    Q_OBJECT
public:
    // Builds the whole page at the display values of its window (the
    // default ones without a window). Without a session the page makes its
    // own, which lives as long as the page.
    SimulationPage(QWidget* parent, ApplicationWindow* window, RunSession* session = nullptr);
    ~SimulationPage() override;

    SimulationPageView& view() const { return *view_; }
    PageController& controller() const { return *controller_; }

signals:
    // A run has ended on the page: completed, stopped at the folder question
    // or refused by its settings.
    void run_finished();

private:
    // The window's integration tolerance choice shows and sets the page's,
    // and is locked with the page's inputs while a run computes.
    void take_tolerance_menu(ToleranceMenu& menu);

    SimulationPageView* view_ = nullptr;
    // Goes before the view's widgets do.
    std::unique_ptr<PageController> controller_;
};

// The page factory for ApplicationWindow; it also puts "Open results
// folder" into the window's "Simulator" menu.
QWidget* make_simulation_page(QWidget* container, ApplicationWindow* window);

}  // namespace corvane::ui
