#include "ui/simulation_page_view.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "properties/component_data.h"
#include "runs/control_inputs.h"
#include "runs/input_bounds.h"
#include "runs/results_paths.h"
#include "runs/run_inputs.h"
#include "runs/run_settings.h"
#include "texts/help_texts.h"
#include "texts/page_texts.h"
#include "ui/application_window.h"
#include "ui/control_panel.h"
#include "ui/d_canvas.h"
#include "ui/diagram_text_drawing.h"
#include "ui/input_help.h"
#include "ui/input_widgets.h"
#include "ui/page_choices.h"
#include "ui/page_layout.h"
#include "ui/qt_text.h"
#include "ui/run_replay.h"
#include "ui/shown_bounds.h"
#include "ui/status_line.h"

namespace corvane::ui {

namespace {

constexpr int kCanvasRightPadding = 10;

// The page opens with a run's start values: ethanol-water in the Lab mode.
const RunSettings& start_values() {
    static const RunSettings start;
    return start;
}

InputBounds start_bounds() { return input_bounds(start_values().sim_mode, system_by_name(start_values().system)); }

QFrame* bordered_frame(QWidget* parent, const QString& name) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    // The same colour with and without focus.
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid #CCCCCC; }").arg(name));
    return frame;
}

}  // namespace

QString SimulationPageView::ownership_text() { return QStringLiteral("\u00A9 Corvane contributors"); }

QString SimulationPageView::composition_caption(const BinarySystem& sys) {
    return qstr(page_input_caption(PageInput::feed_composition, sys).caption);
}

SimulationPageView::SimulationPageView(QWidget* parent, const AppDisplay& display)
    : QWidget(parent), display_(display) {
    setObjectName(QStringLiteral("SimulationPageView"));
    build();
}

void SimulationPageView::build() {
    const int entry_width = display_.scaling.entry_widget_width;

    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(0);

    build_diagram();
    build_status_lines();
    const SettingsFrames frames = build_settings_block();
    build_ownership_line();
    build_system_header(frames.header, entry_width);
    build_feed_inputs(frames.feed, entry_width);
    build_column_inputs(frames.column, entry_width);
    build_simulation_inputs(frames.simulation, entry_width);
    build_run_frame(frames.run);
    build_control_panel();
    let_return_click_buttons();
    add_help();

    // Spare room goes below and right of everything (a stretch inside a
    // spanned row would take the spanning widgets' height as well).
    grid_->setRowStretch(8, 1);
    grid_->setColumnStretch(5, 1);
}

SimulationMode SimulationPageView::simulation_mode() const { return simulation_mode_named(sim_mode_select_->get()); }

void SimulationPageView::show_simulation_mode(SimulationMode mode) { sim_mode_select_->set(mode_text(mode)); }

void SimulationPageView::show_operation_mode(OperationMode mode) { mode_sel_->set(mode_text(mode)); }

// Diagram canvas, white page, and the column picture.
void SimulationPageView::build_diagram() {
    const double picture_scaling_factor = display_.scaling.picture_scaling_factor;
    // The canvas sits beside the settings block, in the one row that holds
    // the block and the intervention panel too (row 7 stays free for the
    // panel's note line): spread over several rows, the heights of the
    // column and of the block would be shared out among the rows each its
    // own way and the page would come out taller than either. Its view
    // reaches into its right padding, so a text centred near the right edge
    // is not clipped in a font a little wider than Arial; the scene stays
    // 390 x 480. The replay of the last run sits right under it.
    auto* diagram = new QWidget(this);
    D_canvas_ = new D_canvas(diagram, picture_scaling_factor);
    D_canvas_->setFixedWidth(D_canvas_->width() + kCanvasRightPadding);
    replay_ = new RunReplay(*D_canvas_, display_.scaling, diagram);
    diagram_column_ = new QVBoxLayout(diagram);
    diagram_column_->setContentsMargins(0, 0, 0, 0);
    diagram_column_->setSpacing(0);
    diagram_column_->addWidget(padded(D_canvas_, 10, 10, 0, 10));
    diagram_column_->addWidget(replay_);
    diagram_column_->addStretch(1);
    grid_->addWidget(diagram, 2, 0, Qt::AlignLeft);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // The column picture, held by the canvas for the page's life: drawn from
    // its SVG source, sharp at any screen pixel ratio; the PNG rendered from
    // it where the source is missing.
    const QSizeF picture_size = QSizeF(kColumnPictureSize) * picture_scaling_factor;
    if (!D_canvas_->add_svg(display_.asset_path(QString::fromLatin1(kColumnPictureSource)),
                            QSizeF(std::round(picture_size.width()), std::round(picture_size.height()))))
        D_canvas_->add_image(
            load_column_picture(display_.asset_path(QString::fromLatin1(kColumnPictureFile)), picture_scaling_factor),
            QString::fromLatin1(kDiagramTag));
}

// Simulation mode, information and warning lines.
void SimulationPageView::build_status_lines() {
    // The simulation mode and, beside it, the column model.
    auto* selectors = new QWidget(this);
    auto* row = new QHBoxLayout(selectors);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    sim_mode_select_ =
        new Dropdown(selectors, {kLabChoice, kDesignChoice}, qstr(kSimulationModeCaption), 15,
                     [this](const QString& choice) { emit sim_mode_chosen(simulation_mode_named(choice)); });
    row->addWidget(sim_mode_select_);
    QStringList models;
    for (ColumnModel m : kColumnModels) models << qstr(to_string(m));
    model_select_ = new Dropdown(selectors, models, qstr(kColumnModelCaption), 26, [this](const QString& choice) {
        emit column_model_chosen(parse_column_model(choice.toStdString()).value_or(ColumnModel::AsBuilt));
    });
    model_select_->setObjectName(QStringLiteral("model_select"));
    row->addWidget(model_select_);
    row->addStretch(1);
    grid_->addWidget(selectors, 0, 0);
    // A refusal and its request take two lines, the longest stop and its
    // hint three, at every scaling.
    Info_Label_ = new_status_line(this, QStringLiteral("Info_Label"), qstr(first_information_text()), 3);
    grid_->addWidget(Info_Label_, 0, 1, 1, 2);
    Warn_Label_1_ = new_status_line(this, QStringLiteral("Warn_Label_1"), qstr(kNoWarningText));
    grid_->addWidget(Warn_Label_1_, 1, 1, 1, 2);
}

// Settings block with its frames.
SimulationPageView::SettingsFrames SimulationPageView::build_settings_block() {
    settings_block_ = bordered_frame(this, QStringLiteral("settingsBlock"));
    grid_->addWidget(padded(settings_block_, 10, 10, 10, 10), 2, 1, 1, 2);
    auto* block = grid_of(settings_block_, 1);
    SettingsFrames frames;
    frames.header = bordered_frame(settings_block_, QStringLiteral("headerFrame"));
    block->addWidget(padded(frames.header, 5, 5, 5, 2), 0, 0);
    frames.feed = new QGroupBox(qstr(kFeedFrameTitle), settings_block_);
    frames.column = new QGroupBox(qstr(kColumnFrameTitle), settings_block_);
    frames.simulation = new QGroupBox(qstr(kSimulationFrameTitle), settings_block_);
    block->addWidget(padded(frames.feed, 5, 2, 5, 2), 1, 0);
    block->addWidget(padded(frames.column, 5, 2, 5, 2), 2, 0);
    block->addWidget(padded(frames.simulation, 5, 2, 5, 2), 3, 0);
    frames.run = bordered_frame(settings_block_, QStringLiteral("runButtonFrame"));
    block->addWidget(padded(frames.run, 5, 5, 5, 5), 6, 0);
    block->setRowStretch(4, 1);
    return frames;
}

// The ownership line closes the diagram's column at the lower left, under
// the replay, so neither covers the other at any scaling.
void SimulationPageView::build_ownership_line() {
    ownership_line_ = new QLabel(ownership_text(), this);
    diagram_column_->addWidget(ownership_line_, 0, Qt::AlignLeft | Qt::AlignBottom);
}

// System selector and the restore button.
void SimulationPageView::build_system_header(QFrame* header, int entry_width) {
    auto* header_grid = grid_of(header);
    sys_select_ = new Dropdown(header, {qstr(kSystemNames[0]), qstr(kSystemNames[1])}, qstr(kSystemCaption),
                               entry_width, [this](const QString& system) { emit system_chosen(system); });
    header_grid->addWidget(padded(sys_select_, 10, 10, 0, 10), 0, 0, Qt::AlignBottom);
    restore_button_ = new QPushButton(qstr(kRestoreCaption), header);
    header_grid->addWidget(padded(restore_button_, 10, 10, 10, 10), 0, 1, Qt::AlignBottom);
    connect(restore_button_, &QPushButton::clicked, this, &SimulationPageView::restore_clicked);
    restore_button_->setEnabled(false);
}

// Where each numeric input of the page sits: its frame and the cell of the
// frame's grid, in the order the page builds them, which is the order Tab
// visits them in. Captions, units, bounds and start values are the core's.
struct SimulationPageView::InputPlace {
    PageInput input;
    InputFrame frame;
    int row;
    int column;
};
const SimulationPageView::InputPlace SimulationPageView::kInputPlaces[] = {
    {PageInput::feed_flow, InputFrame::feed, 0, 0},
    {PageInput::feed_composition, InputFrame::feed, 0, 1},
    {PageInput::feed_temperature, InputFrame::feed, 1, 0},
    {PageInput::feed_tray, InputFrame::feed, 1, 1},
    {PageInput::reboiler_power, InputFrame::column, 0, 0},
    {PageInput::reflux, InputFrame::column, 0, 1},
    {PageInput::reboiler_efficiency, InputFrame::column, 1, 0},
    {PageInput::stages, InputFrame::column, 1, 1},
    {PageInput::simulation_time, InputFrame::simulation, 0, 0},
};

// Builds the numeric inputs of one frame in the order of the table of
// places, puts each in its cell of the frame's grid and indexes it: each
// with the core's caption and unit, its bounds in the page's start mode and
// system and its start value.
void SimulationPageView::build_frame_inputs(InputFrame frame, QWidget* box, QGridLayout* frame_grid, int entry_width) {
    const RunSettings& start = start_values();
    const BinarySystem& sys = system_by_name(start.system);
    const InputBounds b = start_bounds();
    for (const InputPlace& place : kInputPlaces) {
        if (place.frame != frame) continue;
        const InputCaption c = page_input_caption(place.input, sys);
        const Range r = input_range(place.input, b, start.Ns, start.tt);
        auto* input =
            new NumberInput(box, bound_number(setting_value(start, place.input)), bound_number(r.min),
                            bound_number(r.max), qstr(c.caption), entry_width, c.show_bounds, {}, qstr(c.unit_suffix));
        report_when_committed(place.input, input);
        place_input(frame_grid, input, place.row, place.column);
        inputs_.put(place.input, input);
    }
}

// The stage count and the simulation time are reported once in force (left
// or confirmed), since the feed tray and the intervention time are bounded
// by them; the other inputs are read when a run starts.
void SimulationPageView::report_when_committed(PageInput in, NumberInput* input) {
    switch (in) {
        case PageInput::stages:
            connect(input, &NumberInput::committed, this, &SimulationPageView::stage_count_changed);
            return;
        case PageInput::simulation_time:
            connect(input, &NumberInput::committed, this, &SimulationPageView::simulation_time_changed);
            return;
        default: return;
    }
}

// Numeric inputs of the feed frame.
void SimulationPageView::build_feed_inputs(QGroupBox* feed_box, int entry_width) {
    build_frame_inputs(InputFrame::feed, feed_box, grid_of(feed_box), entry_width);
}

// Numeric inputs of the column frame and the operation mode.
void SimulationPageView::build_column_inputs(QGroupBox* column_box, int entry_width) {
    auto* column_grid = grid_of(column_box);
    build_frame_inputs(InputFrame::column, column_box, column_grid, entry_width);

    mode_sel_ = new Dropdown(
        column_box, {kStartupChoice, kTransientChoice, kTransientFromDefaultChoice}, qstr(kOperationModeCaption),
        entry_width - 7, [this](const QString& choice) { emit operation_mode_chosen(operation_mode_named(choice)); });
    column_grid->addWidget(padded(mode_sel_, 0, 0, 0, 10), 3, 0);
}

// Simulation time, intervention check button and file name.
void SimulationPageView::build_simulation_inputs(QGroupBox* sim_box, int entry_width) {
    auto* sim_grid = grid_of(sim_box);
    build_frame_inputs(InputFrame::simulation, sim_box, sim_grid, entry_width);
    c_int_ = new QCheckBox(qstr(kInterventionOptionsCaption), sim_box);
    c_int_->setChecked(false);
    sim_grid->addWidget(c_int_, 0, 1, Qt::AlignCenter);
    connect(c_int_, &QCheckBox::toggled, this, &SimulationPageView::intervention_toggled);
    var_sim_name_ =
        new FilenameInput(sim_box, qstr(kSimulationNameCaption),
                          QString::fromLatin1(kDefaultSimulationName.data(), kDefaultSimulationName.size()),
                          static_cast<int>(kSimulationNameLimit), entry_width, FilenameInput::OnLeaving::keep_marked);
    var_sim_name_->setContentsMargins(10, 0, 10, 0);
    sim_grid->addWidget(var_sim_name_, 2, 0);
    // Another name may choose a folder that does not exist yet: the refusal
    // of the folder the old name chose no longer holds.
    connect(var_sim_name_->entry(), &QLineEdit::textEdited, this, &SimulationPageView::name_edited);
}

// The run button, and the progress bar and stop button shown instead of it
// while a run computes.
void SimulationPageView::build_run_frame(QFrame* run_frame) {
    auto* run_grid = grid_of(run_frame);
    start_button_ = new QPushButton(qstr(kRunCaption), run_frame);
    run_grid->addWidget(padded(start_button_, 10, 10, 10, 10), 0, 0, 1, 2);
    connect(start_button_, &QPushButton::clicked, this, &SimulationPageView::start_clicked);
    run_progress_ = new QProgressBar(run_frame);
    run_progress_->setObjectName(QStringLiteral("runProgress"));
    run_progress_->setTextVisible(true);
    run_grid->addWidget(padded(run_progress_, 10, 10, 5, 10), 1, 0);
    stop_button_ = new QPushButton(qstr(kStopCaption), run_frame);
    connect(stop_button_, &QPushButton::clicked, this, &SimulationPageView::stop_clicked);
    run_grid->addWidget(padded(stop_button_, 0, 10, 10, 10), 1, 1);
    run_grid->setColumnStretch(0, 1);
    run_progress_->parentWidget()->hide();
    stop_button_->parentWidget()->hide();
}

// The control panel, hidden until the column with drum, sump and
// controllers is chosen; it takes the intervention panel's place.
void SimulationPageView::build_control_panel() {
    control_panel_ = new ControlPanel(this, display_.scaling.entry_widget_width);
    grid_->addWidget(control_panel_, 2, 3, 1, 2);
    control_panel_->hide();
}

ColumnModel SimulationPageView::column_model() const {
    return parse_column_model(model_select_->get().toStdString()).value_or(ColumnModel::AsBuilt);
}

void SimulationPageView::show_column_model(ColumnModel model) { model_select_->set(qstr(to_string(model))); }

void SimulationPageView::show_control_panel(bool shown) {
    if (control_panel_->isHidden() != shown) return;  // already so
    control_panel_->setVisible(shown);
    fit_window_to_page();
}

// The student's help on every control: what it is, and for the inputs
// their unit and the range in force.
void SimulationPageView::add_help() {
    for (const InputPlace& place : kInputPlaces)
        add_input_help(inputs_[place.input], place.input, [this] { return sys_select_->get(); });
    add_simulation_mode_help(sim_mode_select_);
    add_operation_mode_help(mode_sel_);
    sys_select_->combo_box()->setToolTip(wrapping_tooltip(qstr(kSystemHelp)));
    restore_button_->setToolTip(wrapping_tooltip(qstr(kRestoreHelp)));
    c_int_->setToolTip(wrapping_tooltip(qstr(kInterventionHelp)));
    var_sim_name_->entry()->setToolTip(wrapping_tooltip(qstr(kSimulationNameHelp)));
}

// Return on a focused button does what a click does.
void SimulationPageView::let_return_click_buttons() {
    for (QWidget* w : {static_cast<QWidget*>(restore_button_), static_cast<QWidget*>(start_button_),
                       static_cast<QWidget*>(c_int_), static_cast<QWidget*>(stop_button_)})
        w->installEventFilter(this);
}

bool SimulationPageView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (auto* button = qobject_cast<QAbstractButton*>(watched); button && button->isEnabled()) {
                button->click();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ------------------------------------------------------------ what the view shows

void SimulationPageView::enable(const Enabled& e) {
    for (const InputPlace& place : kInputPlaces) {
        NumberInput* input = inputs_[place.input];
        const bool on = place.input == PageInput::stages ? e.stages : e.inputs;
        on ? input->enable() : input->disable();
    }
    e.sim_mode ? sim_mode_select_->enable() : sim_mode_select_->disable();
    e.system ? sys_select_->enable() : sys_select_->disable();
    e.inputs ? mode_sel_->enable() : mode_sel_->disable();
    e.inputs ? model_select_->enable() : model_select_->disable();
    var_sim_name_->entry()->setEnabled(e.name);
    c_int_->setEnabled(e.inputs && e.intervention);
    restore_button_->setEnabled(e.restore);
    start_button_->setEnabled(e.inputs);
}

void SimulationPageView::set_start_caption(const QString& caption) { start_button_->setText(caption); }

void SimulationPageView::set_running(bool running, double total_time) {
    replay_->set_computing(running);
    // What goes away is hidden before what comes is shown: showing a widget
    // lays out its window at once, and the two rows together would grow it.
    QWidget* start_row = start_button_->parentWidget();
    const std::initializer_list<QWidget*> progress_row{run_progress_->parentWidget(), stop_button_->parentWidget()};
    if (running) start_row->setVisible(false);
    for (QWidget* w : progress_row) w->setVisible(running);
    if (!running) start_row->setVisible(true);
    stop_button_->setEnabled(running);
    if (running) {
        run_progress_->setRange(0, static_cast<int>(total_time));
        run_progress_->setValue(0);
    }
}

void SimulationPageView::show_progress(double reached_time, double total_time, bool stopping) {
    if (stopping) {
        stop_button_->setEnabled(false);
        run_progress_->setFormat(QStringLiteral("Stopping at %1 s ...").arg(static_cast<int>(reached_time)));
        return;
    }
    const double t = std::min(reached_time, total_time);
    run_progress_->setValue(static_cast<int>(t));
    if (reached_time >= total_time)
        run_progress_->setFormat(QStringLiteral("Evaluating the results ..."));
    else
        run_progress_->setFormat(
            QStringLiteral("Simulated time: %1 s of %2 s").arg(static_cast<int>(t)).arg(static_cast<int>(total_time)));
}

void SimulationPageView::show_diagram_texts(const std::vector<DiagramText>& texts) {
    remove_diagram_texts(*D_canvas_);
    draw_diagram_texts(*D_canvas_, texts, display_.scaling);
}

void SimulationPageView::show_run_replay(const RunReport& report) { replay_->load(report); }

void SimulationPageView::place_intervention_panel(QWidget* frame, QWidget* note_line, QWidget* warning_2_line,
                                                  QWidget* time_line) {
    grid_->addWidget(frame, 2, 3, 1, 2);
    grid_->addWidget(note_line, 7, 3, 1, 2);
    grid_->addWidget(warning_2_line, 1, 3, 1, 2);
    grid_->addWidget(time_line, 0, 3, 1, 2);
}

void SimulationPageView::fit_window_to_page() {
    // The layouts from the page up to the window are redone first, or the
    // window would keep the minimum size they gave it with the panel.
    QWidget* top = window();
    if (!top->isVisible() || top->isMaximized() || top->isFullScreen()) return;
    for (QWidget* w = this; w; w = w->parentWidget()) {
        if (QLayout* layout = w->layout()) {
            layout->invalidate();
            layout->activate();
        }
    }
    if (auto* main_window = qobject_cast<ApplicationWindow*>(top))
        main_window->fit_to_content();
    else
        top->adjustSize();
}

}  // namespace corvane::ui
