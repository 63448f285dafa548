/*
 * Turns the page's choices into input bounds, default values and locks, and passes runs to the run
 * driver. View signals reach handlers here; a change of mode or system goes through rebound(), and
 * the choice then in force is remembered so that picking it again does nothing. Locks set by the
 * operation mode are combined with the running state in apply_input_locks(). Order matters
 * throughout: bounds come before the values they limit, and the stage count before the feed tray.
 */
#include "ui/page_controller.h"

#include <cmath>

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>
#include <QMessageBox>
#include <QPushButton>

#include "properties/component_data.h"
#include "runs/input_bounds.h"
#include "texts/page_texts.h"
#include "runs/run_inputs.h"
#include "runs/run_start.h"
#include "runs/run_overview.h"
#include "ui/control_panel.h"
#include "ui/input_widgets.h"
#include "ui/intervention_panel.h"
#include "ui/page_choices.h"
#include "ui/page_inputs.h"
#include "ui/page_run_driver.h"
#include "ui/qt_text.h"
#include "ui/shown_bounds.h"
#include "ui/simulation_page_view.h"
#include "ui/status_line.h"

namespace corvane::ui {

// The remembered system starts as ethanol–water, so choosing that one first counts as no change
// and loads no defaults.
PageController::PageController(SimulationPageView& view, const AppDisplay& display, RunSession* session)
    : view_(view), display_(display), chosen_system_old_(qstr(kEthanolWaterSystem)) {
    // A session passed in stays the caller's and is only pointed to; without one the controller
    // creates and owns its own.
    if (!session) {
        own_session_ = std::make_unique<RunSession>();
        session = own_session_.get();
    }
    session_ = session;
    // The driver comes before the panel, whose constructor is given a reference to it, and both
    // exist before any signal is connected.
    driver_ = std::make_unique<PageRunDriver>(*this, *session_);
    panel_ = std::make_unique<InterventionPanel>(*this, model_, *driver_, display_.scaling);
    hooks_ = panel_.get();
    connect_view();
    connect(driver_.get(), &PageRunDriver::temperature_loop_tuned, this, &PageController::use_temperature_loop);
    set_plain_start_action();
    // Where the results go, when not beside the program: said once, until
    // the first run writes the line.
    if (!display_.base_note.isEmpty()) show_line(view_.Info_Label(), display_.base_note, false);
}

QString PageController::results_folder_to_open() const {
    const QDir base(base_path());
    // For a base folder /data this gives /data/Results when that exists, and /data itself when it
    // does not.
    return base.exists(QStringLiteral("Results")) ? base.filePath(QStringLiteral("Results")) : base.path();
}

void PageController::open_results_folder() {
    const QString folder = results_folder_to_open();
    // An opener that has been set replaces the desktop service. Either way only a false result is
    // reported to the user.
    const bool opened =
        folder_opener_ ? folder_opener_(folder) : QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    if (!opened)
        show_information(QStringLiteral("The folder %1 could not be opened.").arg(QDir::toNativeSeparators(folder)),
                         true);
}

PageController::~PageController() {
    // The worker uses the session; it must end before the session does.
    if (driver_) driver_->shutdown();
}

void PageController::connect_view() {
    connect(&view_, &SimulationPageView::sim_mode_chosen, this, &PageController::Change_Sim_Mode);
    connect(&view_, &SimulationPageView::system_chosen, this, &PageController::Change_System);
    connect(&view_, &SimulationPageView::operation_mode_chosen, this, &PageController::mode_sel_func);
    connect(&view_, &SimulationPageView::column_model_chosen, this, &PageController::Change_Column_Model);
    connect(&view_, &SimulationPageView::stage_count_changed, this, &PageController::Change_Feed_Tray_Slide);
    connect(&view_, &SimulationPageView::simulation_time_changed, this, [this](double tt) {
        if (hooks_) hooks_->simulation_time_changed(tt);
    });
    connect(&view_, &SimulationPageView::intervention_toggled, this, [this](bool ticked) {
        if (hooks_) hooks_->intervene_option(ticked);
    });
    connect(&view_, &SimulationPageView::name_edited, this, [this] {
        // Typing in the name field takes back a refusal only when the name caused it; other
        // refusals stay in the line.
        if (line_before_refusal_ && line_before_refusal_->ends_on_name_edit) clear_refusal();
    });
    connect(&view_, &SimulationPageView::restore_clicked, this, &PageController::Restore_Last_Settings);
    // The action is looked up at the click, not at connection time, so set_start_action() can
    // replace it without reconnecting.
    connect(&view_, &SimulationPageView::start_clicked, this, [this] {
        if (start_action_) start_action_();
    });
    connect(&view_, &SimulationPageView::stop_clicked, driver_.get(), &PageRunDriver::request_stop);
}

QString PageController::base_path() const { return base_path_.isEmpty() ? display_.main_path : base_path_; }

// Only an explicit Yes gives true. No is both the default and the escape button, so Return on the
// untouched box, Escape and closing it all decline.
bool PageController::ask(const Question& question) const {
    if (asker_) return asker_(question);
    QMessageBox box(QMessageBox::Question, question.title, question.text, QMessageBox::Yes | QMessageBox::No, &view_);
    box.setInformativeText(question.informative);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool PageController::intervention_ticked() const { return view_.c_int()->isChecked(); }

// ------------------------------------------------------------ behaviours

void PageController::Change_Feed_Tray_Slide(double stages) {
    // A fractional count is cut, not rounded: 12.7 stages count as 12.
    const int Ns = static_cast<int>(std::trunc(stages));
    NumberInput* feed_tray = view_.feed_tray_slide();
    // Only the upper bound follows the stage count; the minimum is passed back unchanged. Whoever
    // changes the stage count has to call this before setting a feed tray.
    feed_tray->update_bounds(feed_tray->minimum(), Number::whole(InputBounds::feed_tray(Ns).max));
    view_.control_panel()->follow_stages(Ns);
}

void PageController::Change_Sim_Mode(SimulationMode mode) {
    // There is no default case, so a compiler that checks enum switches can point here when a mode
    // is added.
    switch (mode) {
        case SimulationMode::Lab: Lab_Simulation(); return;
        case SimulationMode::Design: Design_Simulation(); return;
    }
}

void PageController::Lab_Simulation() { rebound_for_choice(SimulationMode::Lab); }
void PageController::Design_Simulation() { rebound_for_choice(SimulationMode::Design); }

void PageController::rebound_for_choice(SimulationMode sim_mode) {
    // Choosing the mode already in force leaves bounds and inputs alone.
    if (chosen_Sim_Mode_ == sim_mode) return;
    rebound(sim_mode, system_named(view_.sys_select()->get()), std::nullopt);
}

// Applies the bounds of a mode and system without loading defaults. The stage input is bounded
// first because the feed tray's bound is derived from the count. A caller that knows the count
// passes it, as for a last run, since the input may still hold another one at that moment.
void PageController::rebound(SimulationMode sim_mode, const BinarySystem& sys, std::optional<double> stages) {
    const InputBounds b = input_bounds(sim_mode, sys);
    set_bounds(view_.stages_slide(), b.Ns);
    // The stage count read once the stage input is re-bounded, unless given.
    Change_Feed_Tray_Slide(stages ? *stages : view_.stages_slide()->get());
    const QString composition_caption = SimulationPageView::composition_caption(sys);
    bound_operating_inputs(view_.inputs(), b, composition_caption);
    // A hidden panel is not told about the new bounds here.
    if (hooks_ && intervention_ticked()) hooks_->apply_bounds(b, composition_caption);

    // Recorded at the end, so that rebound_for_choice() can skip the same mode next time.
    chosen_Sim_Mode_ = sim_mode;
}

void PageController::Change_System(const QString& system) {
    // Picking the current system again must not replace values the user has edited with its
    // defaults.
    if (system == chosen_system_old_) return;
    // The user picked another system: its bounds in the chosen simulation
    // mode, then its defaults.
    rebound(view_.simulation_mode(), system_named(view_.sys_select()->get()), std::nullopt);
    // The defaults come from the argument but the bounds above from the selector, so a caller in
    // the program sets the selector to the same system first, as type_settings() does.
    const SystemDefaults& d = system_defaults(system_named(system));
    load_operating_defaults(view_.inputs(), d);
    // Count, then the tray's bound, then the tray: otherwise the new feed tray would be set
    // against the old system's stage count.
    view_.stages_slide()->set(d.Ns);
    Change_Feed_Tray_Slide(d.Ns);
    view_.feed_tray_slide()->set(d.feed_tray);
    if (hooks_ && intervention_ticked()) hooks_->apply_system_defaults(d);
    chosen_system_old_ = system;
}

void PageController::rebound_for_last_run(const RunSettings& last) {
    // The last run's simulation mode, system and stage count bound the
    // inputs; no value is replaced.
    rebound(last.sim_mode, system_named(qstr(last.system)), last.Ns);
    // Marks the system as current, so that a later pick of the same one does not load its defaults
    // over the restored values.
    chosen_system_old_ = qstr(last.system);
}

void PageController::mode_sel_func(OperationMode mode) {
    mode_ = mode;
    // Locks are worked out afresh for each mode, so leaving a mode that locks inputs frees them
    // again.
    locks_ = {};
    // The mode, the number of completed runs and the last run decide whether anything is fixed: a
    // whole last run, only a stage count, or nothing.
    const StartFixes fixes = start_fixes(mode, session_->app.runcounter, session_->last_run);
    if (const RunSettings* last = fixes.last_run) {
        // Continue from the last run's profile: its system and stage count.
        view_.sys_select()->set(qstr(last->system));
        rebound_for_last_run(*last);
        view_.show_simulation_mode(last->sim_mode);
        // Set after the re-bounding above, so the count meets the last run's own limits.
        view_.stages_slide()->set(last->Ns);
        // The simulation mode is locked too: its bounds could otherwise clamp
        // the stage count away from the stored profile's.
        locks_ = {true, true, true};
    } else if (fixes.Ns) {
        // From the built-in profile, with its stage count.
        view_.stages_slide()->set(*fixes.Ns);
        Change_Feed_Tray_Slide(*fixes.Ns);
        locks_.stages = true;
    }
    // Also needed when nothing is locked, to release what the previous mode had locked.
    apply_input_locks();
}

void PageController::Change_Column_Model(ColumnModel model) {
    const bool closed_loop = model == ColumnModel::DrumSump;
    // The closed-loop column and the intervention exclude each other. The tick is removed here,
    // and apply_input_locks() then disables the check button until the as-built column is chosen
    // again.
    if (closed_loop && intervention_ticked()) view_.c_int()->setChecked(false);
    view_.show_control_panel(closed_loop);
    apply_input_locks();
}

void PageController::Restore_Last_Settings() {
    // Without a completed run there is nothing to restore, and the question is not asked.
    if (!session_->last_run) return;
    if (!ask({QStringLiteral("Restore Option"),
              QStringLiteral("Restore Settings From Last Run?\n"
                             "Simulation Mode, System, Feed Settings, and Column Settings Will ALL be Restored!\n"
                             "Settings after Intervention Will NOT be Restored!"),
              {}}))
        return;

    // A copy, so the values stay fixed while the steps below change the page.
    const RunSettings last = *session_->last_run;
    view_.show_operation_mode(last.mode);
    // The operation mode goes first because it resets the locks and may itself set the system and
    // stage count. The last run's values are then written over whatever it left.
    mode_sel_func(last.mode);
    view_.sys_select()->set(qstr(last.system));
    rebound_for_last_run(last);
    view_.show_simulation_mode(last.sim_mode);
    show_operating_point(view_.inputs(), last);
    view_.stages_slide()->set(last.Ns);
    // Renews the feed tray's bound for the restored count before the tray is set on the next line.
    Change_Feed_Tray_Slide(last.Ns);
    view_.feed_tray_slide()->set(last.feed_tray);
    set_integration_tolerance(last.tolerance);
    show_column_settings(last);
}

void PageController::show_column_settings(const RunSettings& s) {
    // The selector is set and the change handled separately, so the panel and the locks follow in
    // any case. Closed-loop values are typed in only for the drum and sump model; otherwise the
    // control panel keeps what it holds.
    view_.show_column_model(s.model);
    Change_Column_Model(s.model);
    if (s.model == ColumnModel::DrumSump) view_.control_panel()->type_settings(s.closed_loop);
}

void PageController::use_temperature_loop(const TemperatureLoopTuning& tuning) {
    view_.show_column_model(ColumnModel::DrumSump);
    Change_Column_Model(ColumnModel::DrumSump);
    // Starts from what the panel holds, so only the temperature loop's switch, handle, stage, gain
    // and reset time are replaced; other loops and events keep their settings.
    ClosedLoopSettings c = view_.control_panel()->read_settings();
    c.temperature.on = true;
    c.temperature.handle = tuning.handle;
    c.temperature.stage = tuning.stage;
    // As a user would type them: four significant digits.
    c.temperature.gain = std::stod(overview_number(tuning.gain));
    c.temperature.reset_time = std::stod(overview_number(tuning.reset_time));
    view_.control_panel()->type_settings(c);
}

void PageController::set_integration_tolerance(IntegrationTolerance t) {
    // An unchanged value emits no signal, so a listener that sets the same tolerance back cannot
    // start a loop.
    if (t == tolerance_) return;
    tolerance_ = t;
    emit integration_tolerance_changed(t);
}

// ------------------------------------------------------------ settings files

PageController::PageSettings PageController::settings_to_save() {
    PageSettings out;
    out.run = read_settings();
    // read_settings() leaves the name out, so it is added here, taken as it stands in the field
    // without the check that get() makes.
    out.run.Sim_Name = view_.var_sim_name()->text().toStdString();
    // Stays empty while the check button is not ticked, which type_settings() later reads as an
    // intervention to be switched off.
    if (hooks_ && intervention_ticked()) out.intervention = hooks_->shown_settings();
    return out;
}

void PageController::type_settings(const PageSettings& settings) {
    const RunSettings& s = settings.run;
    // Every entry takes the file's value, also where the page's operation
    // mode kept the last run's (a Transient page locks the stage count):
    // the file's operation mode, picked last, locks what it keeps.
    locks_ = {};
    apply_input_locks();
    // Bounds first: the system (its defaults load as on a pick), then the
    // simulation mode; the operation mode is picked last.
    view_.sys_select()->set(qstr(s.system));
    // Does nothing when the file's system is already in force; the values are overwritten below
    // either way.
    Change_System(qstr(s.system));
    view_.show_simulation_mode(s.sim_mode);
    Change_Sim_Mode(s.sim_mode);
    // Writes a value in the form its input uses, so whole-number inputs get no decimal part.
    const auto typed = [](double v, const InputDefinition& def) { return qstr(input_number_text(v, !def.whole)); };
    // The stage count in force before the feed tray is typed within its bound.
    const InputDefinition& stages = input_definition(PageInput::stages);
    // The stages go before the loop, which then skips them. A disabled stage entry keeps its
    // count.
    if (view_.stages_slide()->entry()->isEnabled()) view_.stages_slide()->type_text(typed(s.Ns, stages), true);
    for (const InputDefinition& def : kInputDefinitions) {
        if (!is_run_setting(def.id) || def.id == PageInput::stages) continue;
        view_.inputs()[def.id]->type_text(typed(setting_value(s, def.id), def));
    }
    // After the first completed run the name is locked, and the file's name is then ignored.
    if (view_.var_sim_name()->entry()->isEnabled()) {
        view_.var_sim_name()->set(qstr(s.Sim_Name));
        view_.var_sim_name()->get();  // checked and marked as typing is
    }
    // The column model comes before the intervention, because choosing the closed-loop column
    // removes the tick.
    show_column_settings(s);
    // Toggled only when it differs from the file. Ticking opens the panel, which has to be open
    // before the file's values can be typed into it.
    if (settings.intervention.has_value() != intervention_ticked())
        view_.c_int()->setChecked(settings.intervention.has_value());
    if (hooks_ && settings.intervention) hooks_->type_settings(*settings.intervention);
    set_integration_tolerance(s.tolerance);
    view_.show_operation_mode(s.mode);
    // Applied last because it may lock the system, mode and stage count, and for a mode that
    // continues from the last run it puts that run's values in their place.
    mode_sel_func(s.mode);
}

// ------------------------------------------------------------ runs

void PageController::runsim() {
    // Events that do not read refuse the run before anything else is asked.
    if (view_.column_model() == ColumnModel::DrumSump) {
        if (const std::string fault = view_.control_panel()->events_fault(); !fault.empty()) {
            show_refusal(qstr(events_refusal_text(fault)), false);
            return;
        }
    }
    driver_->start(PageRunDriver::plain_flow());
}

// Caption and action change together, so the button does what it says.
void PageController::set_start_action(const QString& caption, std::function<void()> action) {
    view_.set_start_caption(caption);
    start_action_ = std::move(action);
}

void PageController::set_plain_start_action() {
    set_start_action(qstr(kRunCaption), [this] { runsim(); });
}

bool PageController::run_in_progress() const { return driver_ && driver_->busy(); }

RunSettings PageController::read_settings() {
    RunSettings s;
    s.system = view_.sys_select()->get().toStdString();
    s.sim_mode = view_.simulation_mode();
    // Driven by the input table: an input that counts as a run setting is read here without a line
    // of its own. The simulation name is not part of it.
    for (const InputDefinition& def : kInputDefinitions)
        if (is_run_setting(def.id)) set_setting_value(s, def.id, view_.inputs()[def.id]->get());
    s.mode = mode_;
    s.tolerance = tolerance_;
    s.model = view_.column_model();
    // Only the returned copy gets the Precise tolerance. The user's choice in tolerance_ is kept
    // and applies again once the as-built column is chosen.
    if (s.model == ColumnModel::DrumSump) {
        s.closed_loop = view_.control_panel()->read_settings();
        // The closed-loop column integrates with the Precise tolerance, as the batch program runs it.
        s.tolerance = IntegrationTolerance::Precise;
    }
    return s;
}

// The one place that combines the running state with the locks. When idle and only the stages are
// locked, system, mode and the other inputs are enabled and the stage count is not; during a run
// they are all disabled. It has to be called again whenever a lock, the column model or the
// running state changes.
void PageController::apply_input_locks() {
    const bool idle = !run_in_progress();
    SimulationPageView::Enabled enabled;
    enabled.inputs = idle;
    enabled.stages = idle && !locks_.stages;
    enabled.sim_mode = idle && !locks_.sim_mode;
    enabled.system = idle && !locks_.system;
    // The name is locked for good after the first completed run.
    enabled.name = idle && session_->app.runcounter == 0;
    enabled.restore = idle && session_->last_run.has_value();
    // Depends on the column model alone, so the check button stays usable while an as-built run is
    // in progress.
    enabled.intervention = view_.column_model() == ColumnModel::AsBuilt;
    view_.enable(enabled);
    view_.control_panel()->set_inputs_enabled(idle);
    emit outside_settings_enabled(idle);
    // Unlike the bounds and defaults, this reaches the panel whether or not the intervention is
    // ticked.
    if (hooks_) hooks_->set_inputs_enabled(idle);
}

// ------------------------------------------------------------ the page view

SimulationMode PageController::simulation_mode() const { return view_.simulation_mode(); }

QString PageController::system() const { return view_.sys_select()->get(); }

double PageController::simulation_time() { return view_.tt_slide()->get(); }

QString PageController::simulation_name() { return view_.var_sim_name()->get(); }

void PageController::set_simulation_name(const QString& name) { view_.var_sim_name()->set(name); }

void PageController::show_information(const QString& text, bool yellow) {
    // An ordinary message ends the refusal: without this, a later name edit could bring an older
    // line back over the new one.
    line_before_refusal_.reset();
    show_line(view_.Info_Label(), text, yellow);
}

void PageController::show_refusal(const QString& text, bool name_chose_it) {
    // A second refusal in a row still gives way to the line before the first.
    if (!line_before_refusal_)
        line_before_refusal_ =
            LineBeforeRefusal{view_.Info_Label()->text(), shown_on_yellow(view_.Info_Label()), false};
    // The latest refusal decides. If a refusal about the name is followed by one about something
    // else, editing the name no longer clears the line.
    line_before_refusal_->ends_on_name_edit = name_chose_it;
    show_line(view_.Info_Label(), text, true);
}

void PageController::clear_refusal() {
    if (!line_before_refusal_) return;
    // Copied before the reset, which destroys the stored text.
    const LineBeforeRefusal before = *line_before_refusal_;
    line_before_refusal_.reset();
    show_line(view_.Info_Label(), before.text, before.yellow);
}

// Has a line of its own, so warnings neither end a refusal nor get replaced when one is cleared.
void PageController::show_warning(const QString& text, bool yellow) { show_line(view_.Warn_Label_1(), text, yellow); }

void PageController::set_running(bool running, double total_time) { view_.set_running(running, total_time); }

void PageController::show_progress(double reached_time, double total_time, bool stopping) {
    view_.show_progress(reached_time, total_time, stopping);
}

void PageController::show_diagram_texts(const std::vector<DiagramText>& texts) { view_.show_diagram_texts(texts); }

void PageController::show_run_replay(const RunReport& report) { view_.show_run_replay(report); }

void PageController::lock_after_run() {
    // Takes effect at once; apply_input_locks() keeps the name locked afterwards because the run
    // counter is no longer zero.
    view_.var_sim_name()->disable();
    view_.restore_button()->setEnabled(true);
}

QWidget* PageController::panel_parent() { return &view_; }

void PageController::place_intervention_panel(QWidget* frame, QWidget* note_line, QWidget* warning_2_line,
                                              QWidget* time_line) {
    view_.place_intervention_panel(frame, note_line, warning_2_line, time_line);
}

void PageController::fit_window_to_page() { view_.fit_window_to_page(); }

}  // namespace corvane::ui
