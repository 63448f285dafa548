#include "ui/intervention_panel.h"

#include <QRegularExpression>

#include <QGridLayout>

#include "properties/component_data.h"
#include "runs/input_bounds.h"
#include "runs/page_texts.h"
#include "runs/run_session.h"
#include "ui/mode_choice.h"
#include "ui/page_layout.h"
#include "ui/qt_text.h"
#include "ui/shown_bounds.h"
#include "ui/status_line.h"
#include "ui/system_choice.h"

namespace corvane::ui {

namespace {

const QString kInterventionRunCaption = QStringLiteral("Run Simulation with Intervention");

constexpr int kNoteWidthChars = 70;

// An after-value's caption and unit, as every front end shows them.
QString panel_caption(const BinarySystem& sys, const QString& sim_mode, PageInput in) {
    return qstr(intervention_input_caption(in, sys, simulation_mode_named(sim_mode)).caption);
}
QString panel_unit(const BinarySystem& sys, const QString& sim_mode, PageInput in) {
    return qstr(intervention_input_caption(in, sys, simulation_mode_named(sim_mode)).unit_suffix);
}

// A named numeric input with the bounds of `r`, shown as its caption shows them.
NumberInput* bounded_input(QWidget* parent, const char* name, Number value, const Range& r, const QString& caption,
                           int entry_width, const QString& unit = {}) {
    NumberInput* w = new_bounded_input(parent, value, r, caption, entry_width, unit);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

}  // namespace

InterventionPanel::InterventionPanel(PageView& page, PageModel& model, PageRunDriver& driver,
                                     const DisplayScaling& scaling)
    : page_(page), model_(model), driver_(driver), entry_width_(scaling.entry_widget_width) {}

// ------------------------------------------------------------ showing and hiding

void InterventionPanel::intervene_option(bool ticked) {
    if (ticked && !is_shown()) show_panel();
    else if (!ticked && is_shown()) hide_panel();
}

// What the panel opens with: bounds, captions and border follow the mode and
// system of this moment.
struct InterventionPanel::Opening {
    const BinarySystem& sys;
    InputBounds bounds;
    const SystemDefaults& defaults;
    bool lab_methanol;
    int entry_width;
    // The simulated time, min, as the page shows it now: the latest
    // intervention time is the end of the run.
    double tt;
};

void InterventionPanel::show_panel() {
    model_.intervention_shown = true;
    const Opening o = opening();
    build_frames(o.lab_methanol);
    build_feed_inputs(o);
    build_column_inputs(o);
    open_with_system_defaults(o.defaults);
    build_lines();
    page_.place_intervention_panel(frame_box_, Note_Label_1_, Warn_Label_2_, Info_Label_int_);

    for (QWidget* w : {static_cast<QWidget*>(frame_box_), static_cast<QWidget*>(Note_Label_1_),
                       static_cast<QWidget*>(Warn_Label_2_), static_cast<QWidget*>(Info_Label_int_)})
        w->show();

    page_.set_start_action(kInterventionRunCaption, [this] { runsim_int(); });
    // The window widens for the panel, as far as the screen allows.
    page_.fit_window_to_page();
}

InterventionPanel::Opening InterventionPanel::opening() const {
    const QString sim_mode = page_.simulation_mode();
    const BinarySystem& sys = system_named(page_.system());
    return Opening{.sys = sys,
                   .bounds = input_bounds(simulation_mode_named(sim_mode), sys),
                   .defaults = system_defaults(sys),
                   .lab_methanol = simulation_mode_named(sim_mode) == SimulationMode::Lab &&
                                   sys.name == kMethanolIsopropanolSystem,
                   .entry_width = entry_width_,
                   .tt = page_.simulation_time()};
}

// The outer frame right of the settings block, with the feed and column frames.
void InterventionPanel::build_frames(bool lab_methanol) {
    QWidget* page = page_.panel_parent();
    Intervention_Main_Frame_ = new QFrame(page);
    Intervention_Main_Frame_->setObjectName(QStringLiteral("Intervention_Main_Frame"));
    // The same colour with and without focus.
    Intervention_Main_Frame_->setStyleSheet(QStringLiteral("QFrame#Intervention_Main_Frame { border: 1px solid %1; }")
                                                .arg(lab_methanol ? kBorderLabMethanol : kBorderOther));
    frame_box_ = padded(page, Intervention_Main_Frame_, 10, 5, 10, 5);

    auto* panel_grid = grid_of(Intervention_Main_Frame_);
    Feed_Int_Set_Frame_ = new QGroupBox(QStringLiteral("Feed Settings after Intervention"));
    Feed_Int_Set_Frame_->setObjectName(QStringLiteral("Feed_Int_Set_Frame"));
    panel_grid->addWidget(padded(Intervention_Main_Frame_, Feed_Int_Set_Frame_, 10, 10, 10, 10), 0, 0, 2, 2);
    Col_Int_Set_Frame_ = new QGroupBox(QStringLiteral("Column Settings after Intervention"));
    Col_Int_Set_Frame_->setObjectName(QStringLiteral("Col_Int_Set_Frame"));
    panel_grid->addWidget(padded(Intervention_Main_Frame_, Col_Int_Set_Frame_, 10, 10, 10, 10), 2, 0, 2, 2);
    panel_grid->setRowStretch(4, 1);
}

// Feed flow, composition and temperature after the intervention; none of the
// panel's inputs has a change handler.
void InterventionPanel::build_feed_inputs(const Opening& o) {
    auto* feed_grid = grid_of(Feed_Int_Set_Frame_);
    const SystemDefaults& d = o.defaults;
    const InputBounds& b = o.bounds;
    QF_slide_int_ = bounded_input(Feed_Int_Set_Frame_, "QF_slide_int", d.F_Lh, b.F_Lh,
                                  panel_caption(o.sys, page_.simulation_mode(), PageInput::feed_flow), o.entry_width, panel_unit(o.sys, page_.simulation_mode(), PageInput::feed_flow));
    place_input(feed_grid, QF_slide_int_, 0, 0);
    FComp_slide_int_ = bounded_input(Feed_Int_Set_Frame_, "FComp_slide_int", d.zF, b.zF,
                                     panel_caption(o.sys, page_.simulation_mode(), PageInput::feed_composition), o.entry_width);
    place_input(feed_grid, FComp_slide_int_, 0, 1);
    TF_slide_int_ = bounded_input(Feed_Int_Set_Frame_, "TF_slide_int", d.TF, b.TF,
                                  panel_caption(o.sys, page_.simulation_mode(), PageInput::feed_temperature), o.entry_width,
                                  panel_unit(o.sys, page_.simulation_mode(), PageInput::feed_temperature));
    place_input(feed_grid, TF_slide_int_, 1, 0);
}

// Reboiler power, reflux ratio and reboiler efficiency after the
// intervention, and the intervention time.
void InterventionPanel::build_column_inputs(const Opening& o) {
    auto* column_grid = grid_of(Col_Int_Set_Frame_);
    const SystemDefaults& d = o.defaults;
    const InputBounds& b = o.bounds;
    RP_slide_int_ = bounded_input(Col_Int_Set_Frame_, "RP_slide_int", d.RP, b.RP, panel_caption(o.sys, page_.simulation_mode(), PageInput::reboiler_power),
                                  o.entry_width, panel_unit(o.sys, page_.simulation_mode(), PageInput::reboiler_power));
    place_input(column_grid, RP_slide_int_, 0, 0);
    R_slide_int_ = bounded_input(Col_Int_Set_Frame_, "R_slide_int", d.R, b.R, panel_caption(o.sys, page_.simulation_mode(), PageInput::reflux),
                                 o.entry_width);
    place_input(column_grid, R_slide_int_, 0, 1);
    Qreb_eff_slide_int_ = bounded_input(Col_Int_Set_Frame_, "Qreb_eff_slide_int", Number::whole(d.Qreb_eff_set),
                                        b.Qreb_eff_set, panel_caption(o.sys, page_.simulation_mode(), PageInput::reboiler_efficiency), o.entry_width,
                                        panel_unit(o.sys, page_.simulation_mode(), PageInput::reboiler_efficiency));
    place_input(column_grid, Qreb_eff_slide_int_, 1, 0);
    const Range time = InputBounds::intervention_time(o.tt);
    Int_t_set_ = new NumberInput(Col_Int_Set_Frame_, Number::whole(InputBounds::kEarliestInterventionTime), Number::whole(time.min),
                                 Number::real(time.max), panel_caption(o.sys, page_.simulation_mode(), PageInput::intervention_time), o.entry_width, true);
    Int_t_set_->setObjectName(QStringLiteral("Int_t_set"));
    place_input(column_grid, Int_t_set_, 1, 1);
}

// Opening values: the system's defaults, not the page's current values.
void InterventionPanel::open_with_system_defaults(const SystemDefaults& d) {
    R_slide_int_->update_default(d.R);
    RP_slide_int_->update_default(d.RP);
    FComp_slide_int_->update_default(d.zF);
    QF_slide_int_->update_default(d.F_Lh);
    TF_slide_int_->update_default(d.TF);
    Int_t_set_->set(Number::whole(InputBounds::kEarliestInterventionTime));
    wanted_t_I_ = shown_t_I_ = InputBounds::kEarliestInterventionTime;
    wanted_is_real_ = false;
    Qreb_eff_slide_int_->set(Number::whole(d.Qreb_eff_set));
}

// The lines: a blank note under the panel, Warning 1 on the page's warning
// line, Warning 2 and the intervention time above the panel.
void InterventionPanel::build_lines() {
    QWidget* page = page_.panel_parent();
    Note_Label_1_ = new QLabel(QStringLiteral(" "), page);
    Note_Label_1_->setObjectName(QStringLiteral("Note_Label_1"));
    Note_Label_1_->setMinimumWidth(Note_Label_1_->fontMetrics().horizontalAdvance(QLatin1Char('0')) *
                                   kNoteWidthChars);
    page_.show_warning(qstr(kNoWarning1Text), false);
    Warn_Label_2_ = new_status_line(page, QStringLiteral("Warn_Label_2"), qstr(kNoWarning2Text));
    Info_Label_int_ = new_status_line(page, QStringLiteral("Info_Label_int"), qstr(intervention_time_text(0)));
}

void InterventionPanel::hide_panel() {
    model_.intervention_shown = false;
    model_.intervention_time.reset();

    // Deleting a widget takes it out of the page's grid.
    delete Warn_Label_2_.data();
    delete frame_box_.data();  // the outer frame with everything in it
    delete Note_Label_1_.data();
    delete Info_Label_int_.data();

    page_.show_warning(qstr(kNoWarningText), false);
    page_.set_plain_start_action();
    // The window grew for the panel; it fits the plain page again.
    page_.fit_window_to_page();
}

// ------------------------------------------------------------ page behaviours

void InterventionPanel::simulation_time_changed(double tt) {
    if (!is_shown()) return;
    // The intervention time must lie within the run. Typing a new simulation
    // time passes through shorter ones ("15" over "10" reads 1 first), so the
    // time the user asked for is remembered and given back, as far as the
    // new end of the run allows, instead of staying clamped.
    const double now = Int_t_set_->get();
    if (now != shown_t_I_) {  // the user set another time since
        wanted_t_I_ = now;
        // Written with a point or an exponent, it is a real number.
        wanted_is_real_ = Int_t_set_->text().contains(QRegularExpression(QStringLiteral("[.eE]")));
    }
    const Range time = InputBounds::intervention_time(tt);
    Int_t_set_->update_bounds(Number::whole(time.min), Number::real(time.max));
    const Number end = Int_t_set_->maximum();
    if (wanted_t_I_ >= end.value) {
        Int_t_set_->set(end);
    } else if (Int_t_set_->get() != wanted_t_I_) {
        Int_t_set_->set(wanted_is_real_ ? Number::real(wanted_t_I_) : Number::whole(wanted_t_I_));
    }
    shown_t_I_ = Int_t_set_->get();
}

void InterventionPanel::apply_bounds(const InputBounds& b, const QString& composition_caption) {
    if (!is_shown()) return;
    set_bounds(R_slide_int_, b.R);
    set_bounds(RP_slide_int_, b.RP);
    set_bounds(FComp_slide_int_, b.zF);
    FComp_slide_int_->update_label(composition_caption);
    set_bounds(QF_slide_int_, b.F_Lh);
    set_bounds(TF_slide_int_, b.TF);
}

void InterventionPanel::apply_system_defaults(const SystemDefaults& d) {
    if (!is_shown()) return;
    // As on the page: new defaults for the three, values for the rest; the
    // intervention time keeps its value.
    R_slide_int_->update_default(d.R);
    RP_slide_int_->update_default(d.RP);
    FComp_slide_int_->update_default(d.zF);
    QF_slide_int_->set(Number::whole(d.F_Lh));
    TF_slide_int_->set(Number::real(d.TF));
    Qreb_eff_slide_int_->set(Number::whole(d.Qreb_eff_set));
}

void InterventionPanel::set_inputs_enabled(bool enabled) {
    if (!is_shown()) return;
    for (NumberInput* w : {QF_slide_int(), FComp_slide_int(), TF_slide_int(), RP_slide_int(), R_slide_int(),
                           Qreb_eff_slide_int(), Int_t_set()})
        enabled ? w->enable() : w->disable();
}

// ------------------------------------------------------------ the run

void InterventionPanel::runsim_int() { driver_.start(intervention_flow()); }

PageRunDriver::Flow InterventionPanel::intervention_flow() {
    PageRunDriver::Flow flow;
    flow.intervention = [this](const RunSettings& settings) -> std::optional<InterventionSettings> {
        InterventionSettings iv;
        if (is_shown()) {
            // The intervention time must lie within the run that is about to
            // start, whatever the simulation-time entry showed while typing.
            simulation_time_changed(settings.tt);
            iv.after.F_Lh = QF_slide_int_->get();
            iv.after.zF = FComp_slide_int_->get();
            iv.after.TF = TF_slide_int_->get();
            iv.after.R = R_slide_int_->get();
            iv.after.RP = RP_slide_int_->get();
            iv.after.Qreb_eff_set = Qreb_eff_slide_int_->get();
            iv.t_I = Int_t_set_->get();
        } else {
            // Not reachable from the page (the run button runs the plain run
            // while the panel is hidden); the page's settings throughout.
            iv.after = settings.operating_point();
        }
        return iv;
    };
    flow.show_warnings = [this](const RunReport& report) {
        if (report.warnings.first)
            page_.show_warning(qstr(kWarning1Text), true);
        else
            page_.show_warning(qstr(kNoWarning1Text), false);
        if (!Warn_Label_2_ || !report.intervention) return;
        if (report.warnings.second)
            show_line(Warn_Label_2_, qstr(kWarning2Text), true);
        else
            show_line(Warn_Label_2_, qstr(kNoWarning2Text), false);
    };
    flow.after_info = [this](const RunReport& report) {
        if (!Info_Label_int_ || !report.intervention) return;
        model_.intervention_time = report.intervention->t2;
        const int t2 = static_cast<int>(std::trunc(report.intervention->t2));
        show_line(Info_Label_int_, qstr(intervention_time_text(t2)), false);
    };
    return flow;
}

}  // namespace corvane::ui
