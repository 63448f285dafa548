#pragma once
// The simulation page's widgets: the column diagram on the left and, on the
// right, the settings block (system, feed, column and simulation settings,
// the intervention check button and the run button) under the information
// and warning lines. The view builds and lays them out, shows what it is
// told to show and reports what the user does through its signals; what
// follows from an input is the page controller's (page_controller.h).
//
// Page grid: column 0 holds the simulation-mode selector (row 0) and the
// diagram with the replay and the ownership line under it (row 2); columns 1
// and 2 the information line (row 0), the warning line (row 1) and the
// settings block (row 2); columns 3 and 4 hold the intervention panel while
// it is shown (intervention_panel.h), its frame in row 2, its note line in
// row 7.

#include <vector>

#include <QString>
#include <QWidget>

#include "model/operation_mode.h"
#include "runs/closed_loop_settings.h"
#include "runs/simulation_mode.h"
#include "ui/display.h"
#include "ui/page_inputs.h"

class QCheckBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace corvane {
struct BinarySystem;
struct DiagramText;
struct RunReport;
}  // namespace corvane

namespace corvane::ui {

class ControlPanel;
class D_canvas;
class Dropdown;
class FilenameInput;
class NumberInput;
class RunReplay;

class SimulationPageView : public QWidget {
    Q_OBJECT
public:
    // Builds every widget of the page with the page's start values, at the
    // display's scaling and with its column picture.
    SimulationPageView(QWidget* parent, const AppDisplay& display);

    // The ownership line's text.
    static QString ownership_text();
    // The feed composition input's caption for a system.
    static QString composition_caption(const BinarySystem& sys);

    // ---- what the view shows
    // Which inputs take input; the rest are disabled.
    struct Enabled {
        bool inputs = true;  // the numeric inputs but the stage count, the operation mode,
                             // the intervention check button and the run button
        bool stages = true;
        bool sim_mode = true;
        bool system = true;
        bool name = true;
        bool restore = true;
        bool intervention = true;  // the intervention check button, with the inputs
    };
    void enable(const Enabled& enabled);
    void set_start_caption(const QString& caption);
    // While a run computes a progress bar over its simulated time (s) and
    // the stop button stand in place of the run button.
    void set_running(bool running, double total_time);
    // The simulated time reached; stopping: the integration is being ended
    // there and the stop button is off.
    void show_progress(double reached_time, double total_time, bool stopping);
    // A completed run's texts replace the previous run's on the diagram.
    void show_diagram_texts(const std::vector<DiagramText>& texts);
    // A completed run's replay on the diagram replaces the previous run's.
    void show_run_replay(const RunReport& report);
    // Puts the intervention panel's frame right of the settings block with
    // its note line under it, and its Warning 2 and intervention-time lines
    // right of the warning and information lines.
    void place_intervention_panel(QWidget* frame, QWidget* note_line, QWidget* warning_2_line, QWidget* time_line);
    // Once the panel is gone, a window that grew for it fits the page again.
    void fit_window_to_page();
    // The modes the selectors show, read from and written as their texts.
    SimulationMode simulation_mode() const;
    void show_simulation_mode(SimulationMode mode);
    void show_operation_mode(OperationMode mode);
    ColumnModel column_model() const;
    void show_column_model(ColumnModel model);
    // The control panel stands where the intervention panel would, while the
    // column with drum, sump and controllers is chosen.
    void show_control_panel(bool shown);

    // ---- the widgets
    Dropdown* sim_mode_select() const { return sim_mode_select_; }
    Dropdown* sys_select() const { return sys_select_; }
    Dropdown* mode_sel() const { return mode_sel_; }
    Dropdown* model_select() const { return model_select_; }
    ControlPanel* control_panel() const { return control_panel_; }
    NumberInput* QF_slide() const { return inputs_[PageInput::feed_flow]; }
    NumberInput* FComp_slide() const { return inputs_[PageInput::feed_composition]; }
    NumberInput* TF_slide() const { return inputs_[PageInput::feed_temperature]; }
    NumberInput* feed_tray_slide() const { return inputs_[PageInput::feed_tray]; }
    NumberInput* RP_slide() const { return inputs_[PageInput::reboiler_power]; }
    NumberInput* R_slide() const { return inputs_[PageInput::reflux]; }
    NumberInput* Qreb_eff_slide() const { return inputs_[PageInput::reboiler_efficiency]; }
    NumberInput* stages_slide() const { return inputs_[PageInput::stages]; }
    NumberInput* tt_slide() const { return inputs_[PageInput::simulation_time]; }
    // The numeric inputs above by the input each shows.
    const PageInputs& inputs() const { return inputs_; }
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

signals:
    // The user's picks and edits, as they happen.
    void sim_mode_chosen(corvane::SimulationMode mode);
    void system_chosen(const QString& system);
    void operation_mode_chosen(corvane::OperationMode mode);
    void column_model_chosen(corvane::ColumnModel model);
    // The stage count, and the simulation time (min), in force: the entry
    // left or confirmed, its text corrected into the bounds.
    void stage_count_changed(double stages);
    void simulation_time_changed(double tt);
    void intervention_toggled(bool ticked);
    void name_edited();
    void restore_clicked();
    void start_clicked();
    void stop_clicked();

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
    void build_control_panel();
    void let_return_click_buttons();
    void add_help();

    // The settings block's frames that hold numeric inputs, and where in
    // them each input sits (the table is in the source).
    enum class InputFrame { feed, column, simulation };
    struct InputPlace;
    static const InputPlace kInputPlaces[];
    // One frame's numeric inputs, built, placed and indexed in table order.
    void build_frame_inputs(InputFrame frame, QWidget* box, QGridLayout* frame_grid, int entry_width);
    // What the page reports of an input once its value is in force; nothing
    // for most.
    void report_when_committed(PageInput in, NumberInput* input);

    const AppDisplay display_;

    QGridLayout* grid_ = nullptr;
    QVBoxLayout* diagram_column_ = nullptr;  // canvas, replay, ownership line
    QFrame* settings_block_ = nullptr;
    D_canvas* D_canvas_ = nullptr;
    RunReplay* replay_ = nullptr;
    Dropdown* sim_mode_select_ = nullptr;
    Dropdown* sys_select_ = nullptr;
    Dropdown* mode_sel_ = nullptr;
    Dropdown* model_select_ = nullptr;
    ControlPanel* control_panel_ = nullptr;
    PageInputs inputs_;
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

}  // namespace corvane::ui
