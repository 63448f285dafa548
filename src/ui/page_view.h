#pragma once
// What the run driver and the intervention panel ask of the simulation page:
// its settings and simulation name, its information and warning lines, the
// run button or the progress of a computing run, the run's texts on the
// diagram, the locks before, during and after a run, and the place of the
// intervention panel. The page controller implements it; neither the driver
// nor the panel reaches the page's widgets.

#include <functional>
#include <vector>

#include <QString>

#include "runs/run_settings.h"
#include "runs/simulation_mode.h"

class QWidget;

namespace corvane {
struct DiagramText;
struct RunReport;
}  // namespace corvane

namespace corvane::ui {

// A yes/no question: its title, the question itself and, under it, what the
// answer decides (may be empty). "No" is the default answer, so a stray
// Return never discards anything.
struct Question {
    QString title;
    QString text;
    QString informative;
};

class PageView {
public:
    virtual ~PageView() = default;

    // ---- settings
    // The settings of the page's controls, each read through its input (so
    // corrected into its bounds); Sim_Name is left at its default.
    virtual RunSettings read_settings() = 0;
    // The chosen simulation mode and system, and the simulated time (min)
    // read through its input; no other input is read.
    virtual SimulationMode simulation_mode() const = 0;
    virtual QString system() const = 0;
    virtual double simulation_time() = 0;
    // The name entry's text, checked and marked as it is read; and written.
    virtual QString simulation_name() = 0;
    virtual void set_simulation_name(const QString& name) = 0;
    // Where the results folders go.
    virtual QString base_path() const = 0;
    // Asks the user; true for "Yes".
    virtual bool ask(const Question& question) const = 0;

    // ---- lines
    virtual void show_information(const QString& text, bool yellow) = 0;
    virtual void show_warning(const QString& text, bool yellow) = 0;
    // Why a run did not start, in yellow in place of the information line.
    // It stands until the next run starts or, when the simulation name chose
    // what refused it (an existing folder), until the name is edited; then
    // the line shows again what it showed before.
    virtual void show_refusal(const QString& text, bool name_chose_it) = 0;
    virtual void clear_refusal() = 0;

    // ---- runs
    // The run button's caption and action.
    virtual void set_start_action(const QString& caption, std::function<void()> action) = 0;
    // The plain run's caption and action.
    virtual void set_plain_start_action() = 0;
    // While a run computes a progress bar over its simulated time (s) and
    // the stop button stand in place of the run button.
    virtual void set_running(bool running, double total_time) = 0;
    // The simulated time reached; stopping: the integration is being ended
    // there and the stop button is off.
    virtual void show_progress(double reached_time, double total_time, bool stopping) = 0;
    // Enables the page's inputs but what the operation mode locks, or none
    // while a run computes.
    virtual void apply_input_locks() = 0;
    // A completed run: its texts replace the previous run's on the diagram.
    virtual void show_diagram_texts(const std::vector<DiagramText>& texts) = 0;
    // A completed run: its replay on the diagram replaces the previous run's.
    virtual void show_run_replay(const RunReport& report) = 0;
    // After a completed run the name entry is locked for good and the last
    // run's settings can be restored.
    virtual void lock_after_run() = 0;

    // ---- the intervention panel's place
    // The widget the panel's frames and lines are made on.
    virtual QWidget* panel_parent() = 0;
    // Puts the panel's frame right of the settings block with its note line
    // under it, and its Warning 2 and intervention-time lines right of the
    // page's warning and information lines.
    virtual void place_intervention_panel(QWidget* frame, QWidget* note_line, QWidget* warning_2_line,
                                          QWidget* time_line) = 0;
    // Once the panel is gone, a window that grew for it fits the page again.
    virtual void fit_window_to_page() = 0;
};

}  // namespace corvane::ui
