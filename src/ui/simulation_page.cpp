#include "ui/simulation_page.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "properties/component_data.h"
#include "runs/page_texts.h"
#include "runs/results_paths.h"
#include "runs/run_start.h"
#include "ui/application_window.h"
#include "ui/d_canvas.h"
#include "ui/diagram_texts.h"
#include "ui/display.h"
#include "ui/input_widgets.h"
#include "ui/intervention_panel.h"
#include "ui/mode_choice.h"
#include "ui/page_layout.h"
#include "ui/page_run_driver.h"
#include "ui/qt_text.h"
#include "ui/run_replay.h"
#include "ui/shown_bounds.h"
#include "ui/status_line.h"
#include "ui/system_choice.h"

namespace corvane::ui {

namespace {

const QString kLab = mode_text(SimulationMode::Lab);
const QString kDesign = mode_text(SimulationMode::Design);
const QString kStartup = mode_text(OperationMode::Startup);
const QString kTransient = mode_text(OperationMode::Transient);
const QString kTransientFromDefault = mode_text(OperationMode::TransientFromDefault);
const QString kPlainRunCaption = QStringLiteral("Run Simulation");

constexpr int kCanvasRightPadding = 10;

// The page opens with a run's start values: ethanol-water in the Lab mode.
const RunSettings& start_values() {
    static const RunSettings start;
    return start;
}

InputBounds start_bounds() { return input_bounds(start_values().sim_mode, system_by_name(start_values().system)); }

QString composition_caption(const BinarySystem& sys) {
    return qstr(page_input_caption(PageInput::feed_composition, sys).caption);
}

// A page input's caption and unit, as every front end shows them.
QString caption_of(PageInput in) { return qstr(page_input_caption(in, system_by_name(start_values().system)).caption); }
QString unit_of(PageInput in) {
    return qstr(page_input_caption(in, system_by_name(start_values().system)).unit_suffix);
}

QFrame* bordered_frame(QWidget* parent, const QString& name) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    // The same colour with and without focus.
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid #CCCCCC; }").arg(name));
    return frame;
}

}  // namespace

QString SimulationPage::ownership_text() { return QStringLiteral("\u00A9 Corvane contributors"); }

SimulationPage::SimulationPage(QWidget* parent, ApplicationWindow* /*controller*/, RunSession* session)
    : QWidget(parent) {
    setObjectName(QStringLiteral("SimulationPage"));
    if (!session) {
        own_session_ = std::make_unique<RunSession>();
        session = own_session_.get();
    }
    session_ = session;
    build();
    driver_ = std::make_unique<PageRunDriver>(*this, *session_);
    connect(stop_button_, &QPushButton::clicked, driver_.get(), &PageRunDriver::request_stop);
    connect(driver_.get(), &PageRunDriver::finished, this, &SimulationPage::run_finished);
    panel_ = std::make_unique<InterventionPanel>(*this, model_, *driver_);
    hooks_ = panel_.get();
    set_plain_start_action();
}

SimulationPage::~SimulationPage() {
    // The worker uses the session; it must end before the session does.
    if (driver_) driver_->shutdown();
}

void SimulationPage::build() {
    const DisplayScaling& scaling = app_display().scaling;
    const int entry_width = scaling.entry_widget_width;

    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(0);

    build_diagram(scaling.picture_scaling_factor);
    build_status_lines();
    const SettingsFrames frames = build_settings_block();
    build_ownership_line();
    build_system_header(frames.header, entry_width);
    build_feed_inputs(frames.feed, entry_width);
    build_column_inputs(frames.column, entry_width);
    build_simulation_inputs(frames.simulation, entry_width);
    build_run_frame(frames.run);
    let_return_click_buttons();

    // Spare room goes below and right of everything (a stretch inside a
    // spanned row would take the spanning widgets' height as well).
    grid_->setRowStretch(8, 1);
    grid_->setColumnStretch(5, 1);
}

// Diagram canvas, white page, and the column picture.
void SimulationPage::build_diagram(double picture_scaling_factor) {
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
    replay_ = new RunReplay(*D_canvas_, picture_scaling_factor, diagram);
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
    if (!D_canvas_->add_svg(asset_path(QString::fromLatin1(kColumnPictureSource)),
                            QSizeF(std::round(picture_size.width()), std::round(picture_size.height()))))
        D_canvas_->add_image(load_column_picture(asset_path(QString::fromLatin1(kColumnPictureFile)),
                                                 picture_scaling_factor),
                             QString::fromLatin1(kDiagramTag));
}

// Simulation mode, information and warning lines.
void SimulationPage::build_status_lines() {
    chosen_Sim_Mode_ = kLab;
    sim_mode_select_ = new Dropdown(this, {kLab, kDesign}, QStringLiteral("Simulation Mode"), 15,
                                    [this](const QString& choice) { Change_Sim_Mode(choice); });
    grid_->addWidget(sim_mode_select_, 0, 0);
    Info_Label_ = new_status_line(this, QStringLiteral("Info_Label"),
                                  qstr(first_information_text()));
    grid_->addWidget(Info_Label_, 0, 1, 1, 2);
    Warn_Label_1_ = new_status_line(this, QStringLiteral("Warn_Label_1"), qstr(kNoWarningText));
    grid_->addWidget(Warn_Label_1_, 1, 1, 1, 2);
}

// Settings block with its frames.
SimulationPage::SettingsFrames SimulationPage::build_settings_block() {
    settings_block_ = bordered_frame(this, QStringLiteral("settingsBlock"));
    grid_->addWidget(padded(settings_block_, 10, 10, 10, 10), 2, 1, 1, 2);
    auto* block = grid_of(settings_block_, 1);
    SettingsFrames frames;
    frames.header = bordered_frame(settings_block_, QStringLiteral("headerFrame"));
    block->addWidget(padded(frames.header, 5, 5, 5, 2), 0, 0);
    frames.feed = new QGroupBox(QStringLiteral("Feed Settings"), settings_block_);
    frames.column = new QGroupBox(QStringLiteral("Column Settings"), settings_block_);
    frames.simulation = new QGroupBox(QStringLiteral("Simulation Settings"), settings_block_);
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
void SimulationPage::build_ownership_line() {
    ownership_line_ = new QLabel(ownership_text(), this);
    diagram_column_->addWidget(ownership_line_, 0, Qt::AlignLeft | Qt::AlignBottom);
}

// System selector and the restore button.
void SimulationPage::build_system_header(QFrame* header, int entry_width) {
    chosen_system_old_ = qstr(kEthanolWaterSystem);
    auto* header_grid = grid_of(header);
    sys_select_ = new Dropdown(header, {qstr(kSystemNames[0]), qstr(kSystemNames[1])},
                               QStringLiteral("Binary Distillation System"), entry_width,
                               [this](const QString& system) { Change_System(system); });
    header_grid->addWidget(padded(sys_select_, 10, 10, 0, 10), 0, 0, Qt::AlignBottom);
    restore_button_ = new QPushButton(QStringLiteral("Restore Settings"), header);
    header_grid->addWidget(padded(restore_button_, 10, 10, 10, 10), 0, 1, Qt::AlignBottom);
    connect(restore_button_, &QPushButton::clicked, this, [this] { Restore_Last_Settings(); });
    restore_button_->setEnabled(false);
}

// Numeric inputs of the feed frame, in table order.
void SimulationPage::build_feed_inputs(QGroupBox* feed_box, int entry_width) {
    const RunSettings& start = start_values();
    const InputBounds b = start_bounds();
    auto* feed_grid = grid_of(feed_box);
    QF_slide_ = new_bounded_input(feed_box, bound_number(start.F_Lh), b.F_Lh, caption_of(PageInput::feed_flow),
                                  entry_width, unit_of(PageInput::feed_flow));
    place_input(feed_grid, QF_slide_, 0, 0);
    FComp_slide_ = new_bounded_input(feed_box, bound_number(start.zF), b.zF,
                                     composition_caption(system_by_name(start.system)), entry_width);
    place_input(feed_grid, FComp_slide_, 0, 1);
    TF_slide_ = new_bounded_input(feed_box, bound_number(start.TF), b.TF, caption_of(PageInput::feed_temperature),
                                  entry_width, unit_of(PageInput::feed_temperature));
    place_input(feed_grid, TF_slide_, 1, 0);
    feed_tray_slide_ = new_bounded_input(feed_box, start.feed_tray, InputBounds::feed_tray(start.Ns),
                                         caption_of(PageInput::feed_tray), entry_width);
    place_input(feed_grid, feed_tray_slide_, 1, 1);
}

// Numeric inputs of the column frame, in table order, and the operation mode.
void SimulationPage::build_column_inputs(QGroupBox* column_box, int entry_width) {
    const RunSettings& start = start_values();
    const InputBounds b = start_bounds();
    auto* column_grid = grid_of(column_box);
    RP_slide_ = new_bounded_input(column_box, bound_number(start.RP), b.RP, caption_of(PageInput::reboiler_power),
                                  entry_width, unit_of(PageInput::reboiler_power));
    place_input(column_grid, RP_slide_, 0, 0);
    R_slide_ = new_bounded_input(column_box, bound_number(start.R), b.R, caption_of(PageInput::reflux), entry_width);
    place_input(column_grid, R_slide_, 0, 1);
    Qreb_eff_slide_ = new_bounded_input(column_box, bound_number(start.Qreb_eff_set), b.Qreb_eff_set,
                                        caption_of(PageInput::reboiler_efficiency), entry_width,
                                        unit_of(PageInput::reboiler_efficiency));
    place_input(column_grid, Qreb_eff_slide_, 1, 0);
    stages_slide_ = new_bounded_input(column_box, start.Ns, b.Ns, caption_of(PageInput::stages), entry_width, {},
                                      [this](double stages) { Change_Feed_Tray_Slide(stages); });
    place_input(column_grid, stages_slide_, 1, 1);
    // The count the entry is corrected to on leaving bounds the feed tray too.
    connect(stages_slide_, &NumberInput::left, this, [this](double stages) { Change_Feed_Tray_Slide(stages); });

    mode_ = kStartup;
    mode_sel_ = new Dropdown(column_box, {kStartup, kTransient, kTransientFromDefault},
                             QStringLiteral("Operation Mode"), entry_width - 7,
                             [this](const QString& choice) { mode_sel_func(choice); });
    column_grid->addWidget(padded(mode_sel_, 0, 0, 0, 10), 3, 0);
}

// Simulation time, intervention check button and file name.
void SimulationPage::build_simulation_inputs(QGroupBox* sim_box, int entry_width) {
    auto* sim_grid = grid_of(sim_box);
    const Range tt_bounds = start_bounds().tt;
    tt_slide_ = new NumberInput(sim_box, bound_number(start_values().tt), bound_number(tt_bounds.min),
                                bound_number(tt_bounds.max), caption_of(PageInput::simulation_time), entry_width,
                                false, [this](double tt) {
                                    if (hooks_) hooks_->simulation_time_changed(tt);
                                });
    place_input(sim_grid, tt_slide_, 0, 0);
    c_int_ = new QCheckBox(QStringLiteral("Intervention Options"), sim_box);
    c_int_->setChecked(false);
    sim_grid->addWidget(c_int_, 0, 1, Qt::AlignCenter);
    connect(c_int_, &QCheckBox::toggled, this, [this](bool ticked) {
        if (hooks_) hooks_->intervene_option(ticked);
    });
    var_sim_name_ = new FilenameInput(sim_box, QStringLiteral("Enter Simulation File Name"),
                                      QString::fromLatin1(kDefaultSimulationName.data(),
                                                          kDefaultSimulationName.size()),
                                      static_cast<int>(kSimulationNameLimit), entry_width);
    var_sim_name_->setContentsMargins(10, 0, 10, 0);
    sim_grid->addWidget(var_sim_name_, 2, 0);
    // Another name may choose a folder that does not exist yet: the refusal
    // of the folder the old name chose no longer holds.
    connect(var_sim_name_->entry(), &QLineEdit::textEdited, this, [this] {
        if (line_before_refusal_ && line_before_refusal_->ends_on_name_edit) clear_refusal();
    });
}

// The run button, and the progress bar and stop button shown instead of it
// while a run computes.
void SimulationPage::build_run_frame(QFrame* run_frame) {
    auto* run_grid = grid_of(run_frame);
    start_button_ = new QPushButton(kPlainRunCaption, run_frame);
    run_grid->addWidget(padded(start_button_, 10, 10, 10, 10), 0, 0, 1, 2);
    connect(start_button_, &QPushButton::clicked, this, [this] {
        if (start_action_) start_action_();
    });
    run_progress_ = new QProgressBar(run_frame);
    run_progress_->setObjectName(QStringLiteral("runProgress"));
    run_progress_->setTextVisible(true);
    run_grid->addWidget(padded(run_progress_, 10, 10, 5, 10), 1, 0);
    stop_button_ = new QPushButton(QStringLiteral("Stop"), run_frame);
    run_grid->addWidget(padded(stop_button_, 0, 10, 10, 10), 1, 1);
    run_grid->setColumnStretch(0, 1);
    run_progress_->parentWidget()->hide();
    stop_button_->parentWidget()->hide();
}

// Return on a focused button does what a click does.
void SimulationPage::let_return_click_buttons() {
    for (QWidget* w : {static_cast<QWidget*>(restore_button_), static_cast<QWidget*>(start_button_),
                       static_cast<QWidget*>(c_int_), static_cast<QWidget*>(stop_button_)})
        w->installEventFilter(this);
}

bool SimulationPage::eventFilter(QObject* watched, QEvent* event) {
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

QString SimulationPage::base_path() const {
    return base_path_.isEmpty() ? app_display().main_path : base_path_;
}

bool SimulationPage::ask(const Question& question) const {
    if (asker_) return asker_(question);
    QMessageBox box(QMessageBox::Question, question.title, question.text, QMessageBox::Yes | QMessageBox::No,
                    const_cast<SimulationPage*>(this));
    box.setInformativeText(question.informative);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool SimulationPage::intervention_ticked() const { return c_int_->isChecked(); }

bool SimulationPage::any_switch() const {
    return model_.restore_settings_switch || model_.transient_option_switch || model_.change_system_switch;
}

// ------------------------------------------------------------ behaviours

void SimulationPage::Change_Feed_Tray_Slide(double stages) {
    const int Ns = static_cast<int>(std::trunc(stages));
    feed_tray_slide_->update_bounds(feed_tray_slide_->minimum(),
                                    Number::whole(InputBounds::feed_tray(Ns).max));
}

void SimulationPage::Change_Sim_Mode(const QString& choice) {
    if (choice == kLab) Lab_Simulation();
    else if (choice == kDesign) Design_Simulation();
}

void SimulationPage::Lab_Simulation() { rebound_for(kLab); }
void SimulationPage::Design_Simulation() { rebound_for(kDesign); }

void SimulationPage::rebound_for(const QString& sim_mode) {
    if (chosen_Sim_Mode_ == sim_mode && !any_switch()) return;

    const bool from_last_run =
        (model_.restore_settings_switch || model_.transient_option_switch) && session_->last_run.has_value();
    const BinarySystem& sys =
        system_named(from_last_run ? qstr(session_->last_run->system) : sys_select_->get());
    const InputBounds b = input_bounds(simulation_mode_named(sim_mode), sys);

    set_bounds(stages_slide_, b.Ns);
    Change_Feed_Tray_Slide(from_last_run ? session_->last_run->Ns : stages_slide_->get());
    set_bounds(R_slide_, b.R);
    set_bounds(RP_slide_, b.RP);
    set_bounds(FComp_slide_, b.zF);
    FComp_slide_->update_label(composition_caption(sys));
    set_bounds(QF_slide_, b.F_Lh);
    set_bounds(TF_slide_, b.TF);
    if (hooks_ && intervention_ticked()) hooks_->apply_bounds(b, composition_caption(sys));

    chosen_Sim_Mode_ = sim_mode;
}

void SimulationPage::Change_System(const QString& system) {
    const bool from_last_run = model_.restore_settings_switch || model_.transient_option_switch;
    if (system == chosen_system_old_ && !from_last_run) return;

    model_.change_system_switch = true;
    if (!from_last_run) {
        // The user picked another system: its bounds, then its defaults.
        Change_Sim_Mode(sim_mode_select_->get());
        const SystemDefaults& d = system_defaults(system_named(system));
        R_slide_->update_default(d.R);
        RP_slide_->update_default(d.RP);
        FComp_slide_->update_default(d.zF);
        QF_slide_->set(Number::whole(d.F_Lh));
        TF_slide_->set(Number::real(d.TF));
        stages_slide_->set(d.Ns);
        Change_Feed_Tray_Slide(d.Ns);
        feed_tray_slide_->set(d.feed_tray);
        Qreb_eff_slide_->set(Number::whole(d.Qreb_eff_set));
        if (hooks_ && intervention_ticked()) hooks_->apply_system_defaults(d);
    } else if (session_->last_run) {
        // Restore or Transient: the last run's bounds, no value replaced.
        Change_Sim_Mode(mode_text(session_->last_run->sim_mode));
    }
    model_.change_system_switch = false;
    chosen_system_old_ = system;
}

void SimulationPage::mode_sel_func(const QString& choice) {
    mode_ = choice;
    locks_ = {};
    const StartFixes fixes = start_fixes(operation_mode_named(choice), session_->app.runcounter, session_->last_run);
    if (const RunSettings* last = fixes.last_run) {
        // Continue from the last run's profile: its system and stage count.
        model_.transient_option_switch = true;
        sys_select_->set(qstr(last->system));
        Change_System(qstr(last->system));
        sim_mode_select_->set(mode_text(last->sim_mode));
        stages_slide_->set(last->Ns);
        model_.transient_option_switch = false;
        // The simulation mode is locked too: its bounds could otherwise clamp
        // the stage count away from the stored profile's.
        locks_ = {true, true, true};
    } else if (fixes.Ns) {
        // From the built-in profile, with its stage count.
        stages_slide_->set(*fixes.Ns);
        Change_Feed_Tray_Slide(*fixes.Ns);
        locks_.stages = true;
    }
    apply_input_locks();
}

void SimulationPage::Restore_Last_Settings() {
    if (!session_->last_run) return;
    if (!ask({QStringLiteral("Restore Option"),
              QStringLiteral("Restore Settings From Last Run?\n"
                             "Simulation Mode, System, Feed Settings, and Column Settings Will ALL be Restored!\n"
                             "Settings after Intervention Will NOT be Restored!"),
              {}}))
        return;

    const RunSettings last = *session_->last_run;
    model_.restore_settings_switch = true;
    const QString last_mode = mode_text(last.mode);
    mode_sel_->set(last_mode);
    mode_sel_func(last_mode);
    sys_select_->set(qstr(last.system));
    Change_System(qstr(last.system));
    sim_mode_select_->set(mode_text(last.sim_mode));
    QF_slide_->set(Number::real(last.F_Lh));
    FComp_slide_->set(Number::real(last.zF));
    TF_slide_->set(Number::real(last.TF));
    RP_slide_->set(Number::real(last.RP));
    Qreb_eff_slide_->set(Number::real(last.Qreb_eff_set));
    R_slide_->set(Number::real(last.R));
    stages_slide_->set(last.Ns);
    Change_Feed_Tray_Slide(last.Ns);
    feed_tray_slide_->set(last.feed_tray);
    model_.restore_settings_switch = false;
}

// ------------------------------------------------------------ runs

void SimulationPage::runsim() { driver_->start(PageRunDriver::plain_flow()); }

void SimulationPage::set_start_action(const QString& caption, std::function<void()> action) {
    start_button_->setText(caption);
    start_action_ = std::move(action);
}

void SimulationPage::set_plain_start_action() {
    set_start_action(kPlainRunCaption, [this] { runsim(); });
}

bool SimulationPage::run_in_progress() const { return driver_ && driver_->busy(); }

RunSettings SimulationPage::read_settings() {
    RunSettings s;
    s.system = sys_select_->get().toStdString();
    s.sim_mode = simulation_mode_named(sim_mode_select_->get());
    s.F_Lh = QF_slide_->get();
    s.zF = FComp_slide_->get();
    s.TF = TF_slide_->get();
    s.feed_tray = static_cast<int>(std::trunc(feed_tray_slide_->get()));
    s.R = R_slide_->get();
    s.Ns = static_cast<int>(std::trunc(stages_slide_->get()));
    s.tt = tt_slide_->get();
    s.RP = RP_slide_->get();
    s.Qreb_eff_set = Qreb_eff_slide_->get();
    s.mode = operation_mode_named(mode_);
    return s;
}

void SimulationPage::apply_input_locks() {
    const bool idle = !run_in_progress();
    for (NumberInput* input : {QF_slide_, FComp_slide_, TF_slide_, feed_tray_slide_, RP_slide_, R_slide_,
                               Qreb_eff_slide_, tt_slide_}) {
        idle ? input->enable() : input->disable();
    }
    idle && !locks_.stages ? stages_slide_->enable() : stages_slide_->disable();
    idle && !locks_.sim_mode ? sim_mode_select_->enable() : sim_mode_select_->disable();
    idle && !locks_.system ? sys_select_->enable() : sys_select_->disable();
    idle ? mode_sel_->enable() : mode_sel_->disable();
    // The name is locked for good after the first completed run.
    var_sim_name_->entry()->setEnabled(idle && session_->app.runcounter == 0);
    c_int_->setEnabled(idle);
    restore_button_->setEnabled(idle && session_->last_run.has_value());
    start_button_->setEnabled(idle);
    if (hooks_) hooks_->set_inputs_enabled(idle);
}

// ------------------------------------------------------------ the view

QString SimulationPage::simulation_mode() const { return sim_mode_select_->get(); }

QString SimulationPage::system() const { return sys_select_->get(); }

double SimulationPage::simulation_time() { return tt_slide_->get(); }

QString SimulationPage::simulation_name() { return var_sim_name_->get(); }

void SimulationPage::set_simulation_name(const QString& name) { var_sim_name_->set(name); }

void SimulationPage::show_information(const QString& text, bool yellow) {
    line_before_refusal_.reset();
    show_line(Info_Label_, text, yellow);
}

void SimulationPage::show_refusal(const QString& text, bool name_chose_it) {
    // A second refusal in a row still gives way to the line before the first.
    if (!line_before_refusal_)
        line_before_refusal_ = LineBeforeRefusal{Info_Label_->text(), shown_on_yellow(Info_Label_), false};
    line_before_refusal_->ends_on_name_edit = name_chose_it;
    show_line(Info_Label_, text, true);
}

void SimulationPage::clear_refusal() {
    if (!line_before_refusal_) return;
    const LineBeforeRefusal before = *line_before_refusal_;
    line_before_refusal_.reset();
    show_line(Info_Label_, before.text, before.yellow);
}

void SimulationPage::show_warning(const QString& text, bool yellow) { show_line(Warn_Label_1_, text, yellow); }

void SimulationPage::set_running(bool running, double total_time) {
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

void SimulationPage::show_progress(double reached_time, double total_time, bool stopping) {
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
        run_progress_->setFormat(QStringLiteral("Simulated time: %1 s of %2 s")
                                     .arg(static_cast<int>(t))
                                     .arg(static_cast<int>(total_time)));
}

void SimulationPage::show_diagram_texts(const std::vector<DiagramText>& texts) {
    remove_diagram_texts(*D_canvas_);
    draw_diagram_texts(*D_canvas_, texts, app_display().scaling.picture_scaling_factor);
}

void SimulationPage::show_run_replay(const RunReport& report) { replay_->load(report); }

void SimulationPage::lock_after_run() {
    var_sim_name_->disable();
    restore_button_->setEnabled(true);
}

void SimulationPage::place_intervention_panel(QWidget* frame, QWidget* note_line, QWidget* warning_2_line,
                                              QWidget* time_line) {
    grid_->addWidget(frame, 2, 3, 1, 2);
    grid_->addWidget(note_line, 7, 3, 1, 2);
    grid_->addWidget(warning_2_line, 1, 3, 1, 2);
    grid_->addWidget(time_line, 0, 3, 1, 2);
}

void SimulationPage::fit_window_to_page() {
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

QWidget* make_simulation_page(QWidget* container, ApplicationWindow* controller) {
    return new SimulationPage(container, controller);
}

}  // namespace corvane::ui
