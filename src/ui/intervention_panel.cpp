#include "ui/intervention_panel.h"

#include <QRegularExpression>

#include <QGridLayout>

#include "properties/component_data.h"
#include "runs/input_bounds.h"
#include "runs/run_session.h"
#include "texts/page_texts.h"
#include "ui/input_help.h"
#include "ui/page_choices.h"
#include "ui/page_inputs.h"
#include "ui/page_layout.h"
#include "ui/qt_text.h"
#include "ui/shown_bounds.h"
#include "ui/status_line.h"

namespace corvane::ui {

namespace {

constexpr int kNoteWidthChars = 70;

// Where each after-value sits: in the feed frame or the column frame, at a
// row and column of its grid; in the order the panel builds them.
struct PanelPlace {
    PageInput input;
    const char* name;
    bool in_feed_frame;
    int row;
    int column;
};
constexpr PanelPlace kPanelPlaces[] = {
    {PageInput::feed_flow, "QF_slide_int", true, 0, 0},
    {PageInput::feed_composition, "FComp_slide_int", true, 0, 1},
    {PageInput::feed_temperature, "TF_slide_int", true, 1, 0},
    {PageInput::reboiler_power, "RP_slide_int", false, 0, 0},
    {PageInput::reflux, "R_slide_int", false, 0, 1},
    {PageInput::reboiler_efficiency, "Qreb_eff_slide_int", false, 1, 0},
};

// The value an after-value opens with: the system's default, the reboiler
// efficiency's as a whole number.
Number opening_value(PageInput in, const SystemDefaults& d) {
    const double v = input_default(in, d);
    return in == PageInput::reboiler_efficiency ? Number::whole(v) : Number::real(v);
}

}  // namespace

InterventionPanel::InterventionPanel(PageView& page, PageModel& model, PageRunDriver& driver,
                                     const DisplayScaling& scaling)
    : page_(page), model_(model), driver_(driver), entry_width_(scaling.entry_widget_width) {}

// ------------------------------------------------------------ showing and hiding

void InterventionPanel::intervene_option(bool ticked) {
    if (ticked && !is_shown())
        show_panel();
    else if (!ticked && is_shown())
        hide_panel();
}

// What the panel opens with: bounds, captions and border follow the mode and
// system of this moment.
struct InterventionPanel::Opening {
    const BinarySystem& sys;
    SimulationMode sim_mode;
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
    build_inputs(o);
    open_with_system_defaults(o.defaults);
    build_lines();
    page_.place_intervention_panel(frame_box_, Note_Label_1_, Warn_Label_2_, Info_Label_int_);

    for (QWidget* w : {static_cast<QWidget*>(frame_box_), static_cast<QWidget*>(Note_Label_1_),
                       static_cast<QWidget*>(Warn_Label_2_), static_cast<QWidget*>(Info_Label_int_)})
        w->show();

    page_.set_start_action(qstr(kInterventionRunCaption), [this] { runsim_int(); });
    // The window widens for the panel, as far as the screen allows.
    page_.fit_window_to_page();
}

InterventionPanel::Opening InterventionPanel::opening() const {
    const SimulationMode sim_mode = page_.simulation_mode();
    const BinarySystem& sys = system_named(page_.system());
    return Opening{.sys = sys,
                   .sim_mode = sim_mode,
                   .bounds = input_bounds(sim_mode, sys),
                   .defaults = system_defaults(sys),
                   .lab_methanol = sim_mode == SimulationMode::Lab && sys.name == kMethanolIsopropanolSystem,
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
    Feed_Int_Set_Frame_ = new QGroupBox(qstr(kFeedAfterFrameTitle));
    Feed_Int_Set_Frame_->setObjectName(QStringLiteral("Feed_Int_Set_Frame"));
    panel_grid->addWidget(padded(Intervention_Main_Frame_, Feed_Int_Set_Frame_, 10, 10, 10, 10), 0, 0, 2, 2);
    Col_Int_Set_Frame_ = new QGroupBox(qstr(kColumnAfterFrameTitle));
    Col_Int_Set_Frame_->setObjectName(QStringLiteral("Col_Int_Set_Frame"));
    panel_grid->addWidget(padded(Intervention_Main_Frame_, Col_Int_Set_Frame_, 10, 10, 10, 10), 2, 0, 2, 2);
    panel_grid->setRowStretch(4, 1);
}

// The after-values in their frames, then the intervention time; none of the
// panel's inputs has a change handler.
void InterventionPanel::build_inputs(const Opening& o) {
    auto* feed_grid = grid_of(Feed_Int_Set_Frame_);
    auto* column_grid = grid_of(Col_Int_Set_Frame_);
    for (const PanelPlace& place : kPanelPlaces) {
        QGroupBox* frame = place.in_feed_frame ? Feed_Int_Set_Frame_.data() : Col_Int_Set_Frame_.data();
        const InputCaption c = intervention_input_caption(place.input, o.sys, o.sim_mode);
        NumberInput* w = new_bounded_input(frame, opening_value(place.input, o.defaults),
                                           input_range(place.input, o.bounds, 0, o.tt), qstr(c.caption), o.entry_width,
                                           qstr(c.unit_suffix));
        w->setObjectName(QString::fromLatin1(place.name));
        place_input(place.in_feed_frame ? feed_grid : column_grid, w, place.row, place.column);
        inputs_.put(place.input, w);
    }
    const Range time = input_range(PageInput::intervention_time, o.bounds, 0, o.tt);
    Int_t_set_ = new NumberInput(
        Col_Int_Set_Frame_, Number::whole(input_default(PageInput::intervention_time, o.defaults)),
        Number::whole(time.min), Number::real(time.max),
        qstr(intervention_input_caption(PageInput::intervention_time, o.sys, o.sim_mode).caption), o.entry_width, true);
    Int_t_set_->setObjectName(QStringLiteral("Int_t_set"));
    place_input(column_grid, Int_t_set_, 1, 1);
    inputs_.put(PageInput::intervention_time, Int_t_set_);
    for (const InputDefinition& def : kInputDefinitions)
        if (NumberInput* w = inputs_[def.id]) add_input_help(w, def.id, [this] { return page_.system(); });
}

// Opening values: the system's defaults, not the page's current values.
void InterventionPanel::open_with_system_defaults(const SystemDefaults& d) {
    for (const PanelPlace& place : kPanelPlaces) {
        if (place.input == PageInput::reboiler_efficiency) continue;
        inputs_[place.input]->update_default(input_default(place.input, d));
    }
    Int_t_set_->set(Number::whole(InputBounds::kEarliestInterventionTime));
    wanted_t_I_ = shown_t_I_ = InputBounds::kEarliestInterventionTime;
    wanted_is_real_ = false;
    inputs_[PageInput::reboiler_efficiency]->set(opening_value(PageInput::reboiler_efficiency, d));
}

// The lines: a blank note under the panel, Warning 1 on the page's warning
// line, Warning 2 and the intervention time above the panel.
void InterventionPanel::build_lines() {
    QWidget* page = page_.panel_parent();
    Note_Label_1_ = new QLabel(QStringLiteral(" "), page);
    Note_Label_1_->setObjectName(QStringLiteral("Note_Label_1"));
    Note_Label_1_->setMinimumWidth(Note_Label_1_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * kNoteWidthChars);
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
    // The intervention time must lie within the run. A shorter run pulls it
    // in; the time the user asked for is remembered and given back, as far
    // as a longer run allows, instead of staying clamped.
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
    bound_operating_inputs(inputs_, b, composition_caption);
}

void InterventionPanel::apply_system_defaults(const SystemDefaults& d) {
    if (!is_shown()) return;
    // As on the page: new defaults for the three, values for the rest; the
    // intervention time keeps its value.
    load_operating_defaults(inputs_, d);
}

void InterventionPanel::set_inputs_enabled(bool enabled) {
    if (!is_shown()) return;
    for (const InputDefinition& def : kInputDefinitions)
        if (NumberInput* w = inputs_[def.id]) enabled ? w->enable() : w->disable();
}

std::optional<InterventionSettings> InterventionPanel::shown_settings() {
    if (!is_shown()) return std::nullopt;
    InterventionSettings iv;
    iv.after = read_operating_point(inputs_);
    iv.t_I = Int_t_set_->get();
    return iv;
}

void InterventionPanel::type_settings(const InterventionSettings& iv) {
    if (!is_shown()) return;
    for (const InputDefinition& def : kInputDefinitions)
        if (def.operating) inputs_[def.id]->type_text(qstr(input_number_text(iv.after.*def.operating, true)));
    Int_t_set_->type_text(qstr(input_number_text(iv.t_I, true)));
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
            iv.after = read_operating_point(inputs_);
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
