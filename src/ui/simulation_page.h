#pragma once
// The simulation page: the column diagram on the left and, on the right, the
// settings block (system, feed, column and simulation settings, the
// intervention check button and the run button) under the information and
// warning lines. The page keeps every input inside the bounds of the chosen
// simulation mode and system, loads a system's defaults, locks what an
// operation mode fixes, restores the last run's settings and starts runs.
//
// Page grid: column 0 holds the simulation-mode selector (row 0) and the
// diagram with the replay and the ownership line under it (row 2); columns 1
// and 2 the information line (row 0), the warning line (row 1) and the
// settings block (row 2); columns 3 and 4 hold the intervention panel while
// it is shown (intervention_panel.h), its frame in row 2, its note line in
// row 7.
//
// The run driver and the intervention panel reach the page only through its
// PageView; the page's own state besides its widgets is its PageModel.

#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QWidget>

#include "runs/input_bounds.h"
#include "runs/run_session.h"
#include "runs/run_settings.h"
#include "ui/display.h"
#include "ui/intervention_panel_hooks.h"
#include "ui/page_model.h"
#include "ui/page_view.h"

class QCheckBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QProgressBar;
class QVBoxLayout;
class QPushButton;

namespace corvane::ui {

class ApplicationWindow;
class D_canvas;
class Dropdown;
class FilenameInput;
class InterventionPanel;
class NumberInput;
class PageRunDriver;
class RunReplay;

class SimulationPage : public QWidget, public PageView {
    Q_OBJECT
public:
    // Answers a yes/no question; true for "Yes".
    using Asker = std::function<bool(const Question& question)>;

    // Builds the whole page at the display values of its window (the
    // default ones without a window). Without a session the page makes its
    // own, which lives as long as the page.
    SimulationPage(QWidget* parent, ApplicationWindow* window, RunSession* session = nullptr);
    ~SimulationPage() override;

    // ---- behaviours
    void Change_Feed_Tray_Slide(double stages);
    void Change_Sim_Mode(const QString& choice);
    void Lab_Simulation();
    void Design_Simulation();
    void Change_System(const QString& system);
    void mode_sel_func(const QString& choice);
    void Restore_Last_Settings();

    // ---- runs
    // The plain run of the "Run Simulation" button.
    void runsim();
    // The run button's caption and action; the intervention panel switches
    // them to its own run and back with set_plain_start_action().
    void set_start_action(const QString& caption, std::function<void()> action) override;
    void set_plain_start_action() override;
    // The settings of the page's controls, each read through its input (so
    // corrected into its bounds); Sim_Name is left at its default, the run
    // driver fills it from the name entry.
    RunSettings read_settings() override;
    bool run_in_progress() const;
    // Enables every input of the page, then disables what the operation mode
    // locks (and everything while a run computes).
    void apply_input_locks() override;

    // ---- the view the run driver and the intervention panel have of the page
    QString simulation_mode() const override;
    QString system() const override;
    double simulation_time() override;
    QString simulation_name() override;
    void set_simulation_name(const QString& name) override;
    void show_information(const QString& text, bool yellow) override;
    void show_warning(const QString& text, bool yellow) override;
    void show_refusal(const QString& text, bool name_chose_it) override;
    void clear_refusal() override;
    void set_running(bool running, double total_time) override;
    void show_progress(double reached_time, double total_time, bool stopping) override;
    void show_diagram_texts(const std::vector<DiagramText>& texts) override;
    void show_run_replay(const RunReport& report) override;
    void lock_after_run() override;
    QWidget* panel_parent() override { return this; }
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
    QString base_path() const override;
    // The yes/no dialog (folder question, restore question); a message box
    // with "No" as its default button unless replaced.
    void set_question(Asker asker) { asker_ = std::move(asker); }
    bool ask(const Question& question) const override;

    // ---- page-level values and controls
    RunSession& session() { return *session_; }
    const PageModel& page_model() const { return model_; }
    const QString& chosen_Sim_Mode() const { return chosen_Sim_Mode_; }
    const QString& chosen_system_old() const { return chosen_system_old_; }
    const QString& mode() const { return mode_; }

    Dropdown* sim_mode_select() const { return sim_mode_select_; }
    Dropdown* sys_select() const { return sys_select_; }
    Dropdown* mode_sel() const { return mode_sel_; }
    NumberInput* QF_slide() const { return QF_slide_; }
    NumberInput* FComp_slide() const { return FComp_slide_; }
    NumberInput* TF_slide() const { return TF_slide_; }
    NumberInput* feed_tray_slide() const { return feed_tray_slide_; }
    NumberInput* RP_slide() const { return RP_slide_; }
    NumberInput* R_slide() const { return R_slide_; }
    NumberInput* Qreb_eff_slide() const { return Qreb_eff_slide_; }
    NumberInput* stages_slide() const { return stages_slide_; }
    NumberInput* tt_slide() const { return tt_slide_; }
    FilenameInput* var_sim_name() const { return var_sim_name_; }
    QCheckBox* c_int() const { return c_int_; }
    QPushButton* restore_button() const { return restore_button_; }
    QPushButton* start_button() const { return start_button_; }
    QPushButton* stop_button() const { return stop_button_; }
    QProgressBar* run_progress() const { return run_progress_; }
    QLabel* Info_Label() const { return Info_Label_; }
    QLabel* Warn_Label_1() const { return Warn_Label_1_; }
    QLabel* ownership_line() const { return ownership_line_; }
    D_canvas* canvas() const { return D_canvas_; }
    RunReplay* replay() const { return replay_; }
    QFrame* settings_block() const { return settings_block_; }
    PageRunDriver& run_driver() const { return *driver_; }
    InterventionPanel& intervention_panel() const { return *panel_; }

    // The ownership line's text.
    static QString ownership_text();

signals:
    // A run has ended on the page: completed, stopped at the folder question
    // or refused by its settings.
    void run_finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The frames of the settings block, filled by the build steps below.
    struct SettingsFrames {
        QFrame* header = nullptr;
        QGroupBox* feed = nullptr;
        QGroupBox* column = nullptr;
        QGroupBox* simulation = nullptr;
        QFrame* run = nullptr;
    };

    // Builds the page, frame by frame, in the order its widgets are created.
    void build();
    void build_diagram();
    void build_status_lines();
    SettingsFrames build_settings_block();
    void build_ownership_line();
    void build_system_header(QFrame* header, int entry_width);
    void build_feed_inputs(QGroupBox* feed_box, int entry_width);
    void build_column_inputs(QGroupBox* column_box, int entry_width);
    void build_simulation_inputs(QGroupBox* sim_box, int entry_width);
    void build_run_frame(QFrame* run_frame);
    void let_return_click_buttons();
    // The bound handlers' common body for "Lab Simulation" or "Design
    // Simulation": re-bounds unless that mode is already chosen.
    void rebound_for_choice(const QString& sim_mode);
    // Bounds the inputs for a simulation mode and system, the feed tray for
    // the stage count given or, without one, for the count the re-bounded
    // stage input shows; the open intervention panel follows.
    void rebound(const QString& sim_mode, const BinarySystem& sys, std::optional<double> stages);
    // Restore and Transient: the bounds of the last run's simulation mode,
    // system and stage count, no value replaced; the last run's system
    // counts as the chosen one.
    void rebound_for_last_run(const LastRunSettings& last);

    struct Locks {
        bool sim_mode = false;
        bool system = false;
        bool stages = false;
    };

    const AppDisplay display_;
    std::unique_ptr<RunSession> own_session_;
    RunSession* session_ = nullptr;
    PageModel model_;
    std::unique_ptr<PageRunDriver> driver_;
    std::unique_ptr<InterventionPanel> panel_;
    InterventionPanelHooks* hooks_ = nullptr;
    QString base_path_;
    Asker asker_;
    // The information line a refusal stands in for, while it stands.
    struct LineBeforeRefusal {
        QString text;
        bool yellow = false;
        bool ends_on_name_edit = false;
    };
    std::optional<LineBeforeRefusal> line_before_refusal_;
    std::function<void()> start_action_;
    Locks locks_;

    QString chosen_Sim_Mode_;
    QString chosen_system_old_;
    QString mode_;

    QGridLayout* grid_ = nullptr;
    QVBoxLayout* diagram_column_ = nullptr;  // canvas, replay, ownership line
    QFrame* settings_block_ = nullptr;
    D_canvas* D_canvas_ = nullptr;
    RunReplay* replay_ = nullptr;
    Dropdown* sim_mode_select_ = nullptr;
    Dropdown* sys_select_ = nullptr;
    Dropdown* mode_sel_ = nullptr;
    NumberInput* QF_slide_ = nullptr;
    NumberInput* FComp_slide_ = nullptr;
    NumberInput* TF_slide_ = nullptr;
    NumberInput* feed_tray_slide_ = nullptr;
    NumberInput* RP_slide_ = nullptr;
    NumberInput* R_slide_ = nullptr;
    NumberInput* Qreb_eff_slide_ = nullptr;
    NumberInput* stages_slide_ = nullptr;
    NumberInput* tt_slide_ = nullptr;
    FilenameInput* var_sim_name_ = nullptr;
    QCheckBox* c_int_ = nullptr;
    QPushButton* restore_button_ = nullptr;
    QPushButton* start_button_ = nullptr;
    QPushButton* stop_button_ = nullptr;
    QProgressBar* run_progress_ = nullptr;
    QLabel* Info_Label_ = nullptr;
    QLabel* Warn_Label_1_ = nullptr;
    QLabel* ownership_line_ = nullptr;
};

// The page factory for ApplicationWindow.
QWidget* make_simulation_page(QWidget* container, ApplicationWindow* controller);

}  // namespace corvane::ui
