/*
 * Assembles the page from a view and a controller that works on it, then ties both to the window's
 * menus when there is a window. The view is built first because the controller takes a reference
 * to it.
 */
#include "ui/simulation_page.h"

#include <QAction>
#include <QVBoxLayout>

#include "ui/application_window.h"
#include "ui/page_controller.h"
#include "ui/page_run_driver.h"
#include "ui/simulation_page_view.h"
#include "ui/tolerance_menu.h"

namespace corvane::ui {

SimulationPage::SimulationPage(QWidget* parent, ApplicationWindow* window, RunSession* session) : QWidget(parent) {
    setObjectName(QStringLiteral("SimulationPage"));
    const AppDisplay display = display_of(window);
    view_ = new SimulationPageView(this, display);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->setSpacing(0);
    fill->addWidget(view_);
    controller_ = std::make_unique<PageController>(*view_, display, session);
    connect(&controller_->run_driver(), &PageRunDriver::finished, this, &SimulationPage::run_finished);
    if (window && window->tolerance_menu()) take_tolerance_menu(*window->tolerance_menu());
}

void SimulationPage::take_tolerance_menu(ToleranceMenu& menu) {
    PageController& c = *controller_;
    // The menu takes the page's present tolerance before the connections are made, so this first
    // showing cannot come back as a choice. Afterwards changes travel both ways.
    menu.show_choice(c.integration_tolerance());
    connect(&menu, &ToleranceMenu::chosen, &c, &PageController::set_integration_tolerance);
    connect(&c, &PageController::integration_tolerance_changed, &menu, &ToleranceMenu::show_choice);
    connect(&c, &PageController::outside_settings_enabled, menu.menuAction(), &QAction::setEnabled);
}

// Defined here, where PageController is a complete type, as unique_ptr needs to delete it. Members
// go before the QWidget base deletes its children, so the view still exists while the controller
// is destroyed.
SimulationPage::~SimulationPage() = default;

QWidget* make_simulation_page(QWidget* container, ApplicationWindow* window) {
    auto* page = new SimulationPage(container, window);
    if (window) {
        // These actions capture the page pointer, so the page must be alive whenever one is
        // triggered.
        window->add_menu_action(QStringLiteral("Simulator"), QStringLiteral("Open results folder"),
                                [page] { page->controller().open_results_folder(); });
        window->add_menu_action(QStringLiteral("Simulator"), QStringLiteral("Compare runs\u2026"),
                                [page] { page->controller().run_driver().open_comparison(); });
        window->add_menu_action(QStringLiteral("Simulator"), QStringLiteral("Step test\u2026"),
                                [page] { page->controller().run_driver().open_step_test(); });
    }
    return page;
}

}  // namespace corvane::ui
