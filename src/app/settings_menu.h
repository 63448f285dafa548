#pragma once
// "Save settings..." and "Open settings..." in the window's Simulator menu:
// the simulation page's settings (and its intervention's) as a scenario file
// of the batch program, one run, read back as "corvane-batch --scenario"
// reads it and put on the page as if typed.

namespace corvane::ui {
class ApplicationWindow;
class SimulationPage;
}  // namespace corvane::ui

namespace corvane {

void add_settings_menu(ui::ApplicationWindow& window, ui::SimulationPage& page);

}  // namespace corvane
