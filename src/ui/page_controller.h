#pragma once
// What the simulation page does with its inputs: it keeps every input inside
// the bounds of the chosen simulation mode and system, loads a system's
// defaults, locks what an operation mode fixes, restores the last run's
// settings and starts runs. The controller drives the page's view
// (simulation_page_view.h) and is the PageView through which the run driver
// and the intervention panel reach the page; its state besides the widgets
// is the page model and the run session.

#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>

#include "runs/run_session.h"
#include "runs/run_settings.h"
#include "runs/step_test.h"
#include "ui/display.h"
#include "ui/intervention_panel_hooks.h"
#include "ui/page_model.h"
#include "ui/page_view.h"

namespace corvane {
struct BinarySystem;
}

namespace corvane::ui {

class InterventionPanel;
class PageRunDriver;
class SimulationPageView;

class PageController : public QObject, public PageView {
    Q_OBJECT
public:
    // Answers a yes/no question; true for "Yes".
    using Asker = std::function<bool(const Question& question)>;

    // Drives `view`, whose inputs show the start values. Without a session
    // the controller makes its own, which lives as long as the controller.
    PageController(SimulationPageView& view, const AppDisplay& display, RunSession* session = nullptr);
    // A computing run is stopped and its worker joined first.
    ~PageController() override;

    // ---- behaviours
    void Change_Feed_Tray_Slide(double stages);
    void Change_Sim_Mode(SimulationMode mode);
    void Lab_Simulation();
    void Design_Simulation();
    void Change_System(const QString& system);
    void mode_sel_func(OperationMode mode);
    // The column model picked: the control panel shows for the column with
    // drum, sump and controllers, whose runs take no intervention (they have
    // their events), so the intervention option is closed and off meanwhile.
    void Change_Column_Model(ColumnModel model);
    void Restore_Last_Settings();
    // The integration tolerance every run from the page takes (the
    // Simulator menu's choice); Restore brings back the last run's, an
    // operation mode's continuation keeps the one in force.
    void set_integration_tolerance(IntegrationTolerance t);
    IntegrationTolerance integration_tolerance() const { return tolerance_; }

    // ---- runs
    // The plain run of the "Run Simulation" button.
    void runsim();
    bool run_in_progress() const;

    // ---- PageView, for the run driver and the intervention panel
    RunSettings read_settings() override;
    SimulationMode simulation_mode() const override;
    QString system() const override;
    double simulation_time() override;
    QString simulation_name() override;
    void set_simulation_name(const QString& name) override;
    QString base_path() const override;
    bool ask(const Question& question) const override;
    void show_information(const QString& text, bool yellow) override;
    void show_warning(const QString& text, bool yellow) override;
    void show_refusal(const QString& text, bool name_chose_it) override;
    void clear_refusal() override;
    void set_start_action(const QString& caption, std::function<void()> action) override;
    void set_plain_start_action() override;
    void set_running(bool running, double total_time) override;
    void show_progress(double reached_time, double total_time, bool stopping) override;
    // Enables every input of the page, then disables what the operation mode
    // locks (and everything while a run computes).
    void apply_input_locks() override;
    void show_diagram_texts(const std::vector<DiagramText>& texts) override;
    void show_run_replay(const RunReport& report) override;
    void lock_after_run() override;
    QWidget* panel_parent() override;
    void place_intervention_panel(QWidget* frame, QWidget* note_line, QWidget* warning_2_line,
                                  QWidget* time_line) override;
    void fit_window_to_page() override;

    // ---- hooks and injections
    // The page's own intervention panel serves as the hooks unless replaced.
    void set_intervention_hooks(InterventionPanelHooks* hooks) { hooks_ = hooks; }
    InterventionPanelHooks* intervention_hooks() const { return hooks_; }
    bool intervention_ticked() const;
    // Where the results folders go; the display's base path unless set.
    void set_base_path(const QString& base) { base_path_ = base; }
    // The yes/no dialog (folder question, restore question); a message box
    // with "No" as its default button unless replaced.
    void set_question(Asker asker) { asker_ = std::move(asker); }
    // Shows a folder to the user (the desktop's file manager unless
    // replaced); false when it could not.
    using FolderOpener = std::function<bool(const QString& folder)>;
    void set_folder_opener(FolderOpener opener) { folder_opener_ = std::move(opener); }

    // ---- settings files
    // The page's settings as a run would read them (each input corrected
    // into its bounds), its simulation name and, while the panel is open,
    // the intervention.
    struct PageSettings {
        RunSettings run;
        std::optional<InterventionSettings> intervention;
    };
    PageSettings settings_to_save();
    // Puts settings on the page as the user would: the system and the
    // simulation mode picked (their bounds in force), the stage count typed
    // and confirmed, every other value typed and checked as typing is (a
    // value out of bounds shows its range), the name typed while it can be
    // changed, the intervention panel opened or closed and typed into, the
    // integration tolerance chosen, and the operation mode picked last, so
    // that what it fixes holds.
    void type_settings(const PageSettings& settings);

    // ---- the results folder
    // "Open results folder": the base path's "Results" folder, or the base
    // path before any run made it; a folder that cannot be shown is told on
    // the information line.
    QString results_folder_to_open() const;
    void open_results_folder();

    // ---- state
    RunSession& session() { return *session_; }
    const PageModel& page_model() const { return model_; }
    SimulationMode chosen_Sim_Mode() const { return chosen_Sim_Mode_; }
    const QString& chosen_system_old() const { return chosen_system_old_; }
    OperationMode mode() const { return mode_; }
    PageRunDriver& run_driver() const { return *driver_; }
    InterventionPanel& intervention_panel() const { return *panel_; }

    // The closed-loop column chosen with its temperature loop on, on the
    // tuning's handle and stage, with the tuning's gain and reset time (to
    // four significant digits); the control panel's other settings stay.
    void use_temperature_loop(const TemperatureLoopTuning& tuning);

signals:
    // The tolerance in force changed (chosen, or restored from the last run).
    void integration_tolerance_changed(corvane::IntegrationTolerance t);
    // The settings outside the page (the menu's) may be changed, or not
    // while a run computes.
    void outside_settings_enabled(bool enabled);

private:
    void connect_view();
    // The bound handlers' common body for "Lab Simulation" or "Design
    // Simulation": re-bounds unless that mode is already chosen.
    void rebound_for_choice(SimulationMode sim_mode);
    // Bounds the inputs for a simulation mode and system, the feed tray for
    // the stage count given or, without one, for the count the re-bounded
    // stage input shows; the open intervention panel follows.
    void rebound(SimulationMode sim_mode, const BinarySystem& sys, std::optional<double> stages);
    // Restore and Transient: the bounds of the last run's simulation mode,
    // system and stage count, no value replaced; the last run's system
    // counts as the chosen one.
    void rebound_for_last_run(const RunSettings& last);
    // The column model and, for the column with drum, sump and controllers,
    // the control panel's settings put on the page.
    void show_column_settings(const RunSettings& s);

    // What the operation mode keeps from being changed.
    struct Locks {
        bool sim_mode = false;
        bool system = false;
        bool stages = false;
    };
    // The information line a refusal stands in for, while it stands.
    struct LineBeforeRefusal {
        QString text;
        bool yellow = false;
        bool ends_on_name_edit = false;
    };

    SimulationPageView& view_;
    const AppDisplay display_;
    std::unique_ptr<RunSession> own_session_;
    RunSession* session_ = nullptr;
    PageModel model_;
    std::unique_ptr<PageRunDriver> driver_;
    std::unique_ptr<InterventionPanel> panel_;
    InterventionPanelHooks* hooks_ = nullptr;
    QString base_path_;
    Asker asker_;
    FolderOpener folder_opener_;
    std::optional<LineBeforeRefusal> line_before_refusal_;
    std::function<void()> start_action_;
    Locks locks_;

    SimulationMode chosen_Sim_Mode_ = SimulationMode::Lab;
    QString chosen_system_old_;
    OperationMode mode_ = OperationMode::Startup;
    IntegrationTolerance tolerance_ = RunSettings{}.tolerance;
};

}  // namespace corvane::ui
