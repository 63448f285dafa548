/*
 * Turns a set of dropdowns, check boxes, number inputs and one events line into ClosedLoopSettings
 * and back. Construction creates all widgets first and only then sets their enabled state, since
 * that step reaches into nearly every one of them. Later changes pass through
 * configuration_changed, which refreshes gain defaults and units, and end in follow_choices, which
 * derives what takes input from the choices and the enabled_ flag. read_settings and type_settings
 * are the way out and in, and both cover the number inputs by walking kControlInputs.
 */
#include "ui/control_panel.h"

#include <algorithm>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "runs/input_bounds.h"
#include "texts/page_texts.h"
#include "runs/run_events.h"
#include "runs/run_settings.h"
#include "ui/input_widgets.h"
#include "ui/page_layout.h"
#include "ui/qt_text.h"
#include "ui/shown_bounds.h"

namespace corvane::ui {

namespace {

// Where each input sits in its group's grid (control_input_group), in the
// order the panel builds them.
struct ControlPlace {
    ControlInput input;
    int row;
    int column;
};
// Cells repeat because each group has its own grid: drum_set_point and sump_set_point both sit at
// (0, 0). Each input in kControlInputs needs an entry here, since its pointer in inputs_ otherwise
// stays null and read_settings dereferences it.
constexpr ControlPlace kControlPlaces[] = {
    {ControlInput::reflux_flow, 1, 0},      {ControlInput::distillate_flow, 1, 1},
    {ControlInput::bottoms_flow, 1, 2},     {ControlInput::drum_set_point, 0, 0},
    {ControlInput::drum_gain, 0, 1},        {ControlInput::drum_reset, 0, 2},
    {ControlInput::sump_set_point, 0, 0},   {ControlInput::sump_gain, 0, 1},
    {ControlInput::sump_reset, 0, 2},       {ControlInput::temperature_stage, 0, 2},
    {ControlInput::temperature_gain, 1, 0}, {ControlInput::temperature_reset, 1, 1},
    {ControlInput::temperature_lag, 1, 2},  {ControlInput::temperature_set_point, 2, 0},
};

// The panel's entries are narrower than the page's: three stand in a row.
constexpr int kControlEntryChars = 13;

QStringList choice_texts(std::initializer_list<std::string_view> texts) {
    QStringList out;
    for (std::string_view t : texts) out << qstr(t);
    return out;
}

// A number as the input shows it: a count whole, anything else real.
Number shown_number(const ControlInputDefinition& d, double v) { return d.whole ? Number::whole(v) : Number::real(v); }

void place(QGridLayout* g, QWidget* w, int row, int column) { g->addWidget(padded(w, 5, 0, 5, 0), row, column); }

}  // namespace

ControlPanel::ControlPanel(QWidget* parent, int entry_width) : QFrame(parent) {
    setObjectName(QStringLiteral("Control_Main_Frame"));
    // The selector names this object, so the border stays off child widgets that are frames too,
    // such as the labels. The name in it must match the object name set above.
    setStyleSheet(QStringLiteral("QFrame#Control_Main_Frame { border: 1px solid #CCCCCC; }"));
    build(entry_width);
}

QGroupBox* ControlPanel::new_group(const QString& title, int row) {
    auto* box = new QGroupBox(title, this);
    grid_->addWidget(padded(box, 10, 5, 10, 5), row, 0);
    return box;
}

// The box must already have its grid layout, because the cast below is unchecked. The bounds are
// those for the default stage count until follow_stages replaces them.
void ControlPanel::build_input(QGroupBox* box, ControlInput id, int row, int column, int entry_width) {
    const ControlInputDefinition& d = control_input_definition(id);
    const ClosedLoopSettings start;
    // A setting that has no value by default starts at the lower end of its range.
    const double value = control_setting_value(start, id).value_or(d.range.min);
    auto* w = new_bounded_input(box, shown_number(d, value), control_input_range(id, RunSettings{}.Ns), qstr(d.caption),
                                entry_width, qstr(control_input_unit(id, start)));
    // The key's length is passed along because a string view need not end in a null character.
    w->setObjectName(QString::fromLatin1(d.key.data(), static_cast<int>(d.key.size())));
    place(static_cast<QGridLayout*>(box->layout()), w, row, column);
    inputs_[static_cast<std::size_t>(id)] = w;
}

void ControlPanel::build(int entry_width) {
    grid_ = grid_of(this);
    QGroupBox* groups[std::size(kControlGroupTitles)];
    for (std::size_t g = 0; g < std::size(groups); ++g) {
        groups[g] = new_group(qstr(kControlGroupTitles[g]), static_cast<int>(g));
        // Called for the layout it gives the box; the code below fetches it again through
        // layout().
        grid_of(groups[g]);
    }
    // The empty row after the last group takes the spare height, so the groups stay together at
    // the top.
    grid_->setRowStretch(static_cast<int>(std::size(groups)), 1);
    // A requested width of 20 becomes 13, while 10 stays 10. The dropdowns use 13 in either case.
    entry_width = std::min(entry_width, kControlEntryChars);

    auto* config = static_cast<QGridLayout*>(groups[0]->layout());
    // The entries are the to_string texts because shown_choices parses the selected text back; a
    // differently worded entry would not parse and would read as the default.
    top_select_ = new Dropdown(
        groups[0],
        choice_texts({to_string(TopConfiguration::RefluxRatio), to_string(TopConfiguration::RefluxFlow),
                      to_string(TopConfiguration::DistillateFlow)}),
        qstr(kTopConfigurationCaption), kControlEntryChars, [this](const QString&) { configuration_changed(); });
    place(config, top_select_, 0, 0);
    bottom_select_ = new Dropdown(
        groups[0],
        choice_texts({to_string(BottomConfiguration::ReboilerPower), to_string(BottomConfiguration::BottomsFlow)}),
        qstr(kBottomConfigurationCaption), kControlEntryChars, [this](const QString&) { configuration_changed(); });
    place(config, bottom_select_, 0, 1);

    QGroupBox* loop = groups[3];
    auto* temperature = static_cast<QGridLayout*>(loop->layout());
    temperature_on_ = new QCheckBox(qstr(kTemperatureLoopOnCaption), loop);
    temperature_on_->setObjectName(QStringLiteral("temperature-loop"));
    temperature->addWidget(temperature_on_, 0, 0, Qt::AlignCenter);
    handle_select_ = new Dropdown(
        loop, choice_texts({to_string(TemperatureHandle::Duty), to_string(TemperatureHandle::Reflux)}),
        qstr(kTemperatureHandleCaption), kControlEntryChars, [this](const QString&) { configuration_changed(); });
    place(temperature, handle_select_, 0, 1);
    set_point_at_start_ = new QCheckBox(qstr(kTemperatureAtStartCaption), loop);
    // Checked before its signal is connected further down, so follow_choices cannot run while the
    // number inputs are still null.
    set_point_at_start_->setChecked(true);
    // Spans columns 1 and 2 of row 2, beside the temperature set point in column 0.
    temperature->addWidget(set_point_at_start_, 2, 1, 1, 2, Qt::AlignCenter);

    for (const ControlPlace& p : kControlPlaces)
        build_input(groups[control_input_group(p.input)], p.input, p.row, p.column, entry_width);

    QGroupBox* events_box = groups[4];
    auto* events = static_cast<QGridLayout*>(events_box->layout());
    auto* caption = new QLabel(qstr(kEventsCaption), events_box);
    events->addWidget(caption, 0, 0);
    events_entry_ = new QLineEdit(events_box);
    events_entry_->setObjectName(QStringLiteral("events"));
    events_entry_->setPlaceholderText(qstr(kEventsExample));
    events->addWidget(events_entry_, 1, 0);
    events_error_ = new QLabel(QStringLiteral(" "), events_box);
    events_error_->setStyleSheet(QStringLiteral("color: red;"));
    events_error_->setWordWrap(true);
    events->addWidget(events_error_, 2, 0);
    events->setContentsMargins(10, 5, 10, 5);
    connect(events_entry_, &QLineEdit::textChanged, this, &ControlPanel::check_events);

    connect(temperature_on_, &QCheckBox::toggled, this, &ControlPanel::follow_choices);
    connect(set_point_at_start_, &QCheckBox::toggled, this, &ControlPanel::follow_choices);
    const ClosedLoopSettings start;
    // The remembered defaults belong to the same default settings the inputs were filled from.
    // Left at 0.0, they would not match an untouched gain, which would then miss its first change
    // of default.
    shown_sump_gain_default_ = default_sump_gain(start);
    shown_temperature_gain_default_ = default_temperature_gain(start);
    follow_choices();
}

// Fills in only the choices made by dropdown and check box; flows, gains, set points and events
// keep their default values. A text that does not parse leaves that choice at its default.
ClosedLoopSettings ControlPanel::shown_choices() const {
    ClosedLoopSettings c;
    c.top = parse_top_configuration(top_select_->get().toStdString()).value_or(c.top);
    c.bottom = parse_bottom_configuration(bottom_select_->get().toStdString()).value_or(c.bottom);
    c.temperature.on = temperature_on_->isChecked();
    c.temperature.handle = parse_temperature_handle(handle_select_->get().toStdString()).value_or(c.temperature.handle);
    return c;
}

void ControlPanel::configuration_changed() {
    const ClosedLoopSettings c = shown_choices();
    // A gain still at the default of what its loop moved takes the default
    // of what it moves now.
    const auto follow_default = [this](ControlInput id, double& shown, double now) {
        NumberInput* w = input(id);
        // With a remembered default of 2 and a new one of 5, an entry of 2 becomes 5 and an entry
        // of 3 stays. A typed value equal to the old default counts as untouched.
        if (w->get() == shown && shown != now) w->set(Number::real(now));
        // Updated even when the entry was kept, so the next change compares with the default now
        // in force.
        shown = now;
    };
    follow_default(ControlInput::sump_gain, shown_sump_gain_default_, default_sump_gain(c));
    follow_default(ControlInput::temperature_gain, shown_temperature_gain_default_, default_temperature_gain(c));
    for (ControlInput id : {ControlInput::drum_gain, ControlInput::sump_gain, ControlInput::temperature_gain})
        input(id)->update_unit(qstr(control_input_unit(id, c)));
    follow_choices();
}

// Only what the choices use takes input: the flows the configuration sets,
// the temperature loop's inputs while it is on, its set point unless it is
// the stage's temperature at the start.
void ControlPanel::follow_choices() {
    const ClosedLoopSettings c = shown_choices();
    // The number inputs and dropdowns have their own enable and disable, so they are tried first;
    // other widgets use plain setEnabled. A disabled panel overrides every choice through
    // enabled_.
    const auto on = [this](QWidget* w, bool yes) {
        if (auto* n = qobject_cast<NumberInput*>(w))
            (enabled_ && yes) ? n->enable() : n->disable();
        else if (auto* d = qobject_cast<Dropdown*>(w))
            (enabled_ && yes) ? d->enable() : d->disable();
        else
            w->setEnabled(enabled_ && yes);
    };
    on(input(ControlInput::reflux_flow), c.top == TopConfiguration::RefluxFlow);
    on(input(ControlInput::distillate_flow), c.top == TopConfiguration::DistillateFlow);
    on(input(ControlInput::bottoms_flow), c.bottom == BottomConfiguration::BottomsFlow);
    for (ControlInput id : {ControlInput::drum_set_point, ControlInput::drum_gain, ControlInput::drum_reset,
                            ControlInput::sump_set_point, ControlInput::sump_gain, ControlInput::sump_reset})
        on(input(id), true);
    const bool t = c.temperature.on;
    for (ControlInput id : {ControlInput::temperature_stage, ControlInput::temperature_gain,
                            ControlInput::temperature_reset, ControlInput::temperature_lag})
        on(input(id), t);
    on(handle_select_, t);
    on(set_point_at_start_, t);
    on(input(ControlInput::temperature_set_point), t && !set_point_at_start_->isChecked());
    on(top_select_, true);
    on(bottom_select_, true);
    on(temperature_on_, true);
    on(events_entry_, true);
}

void ControlPanel::follow_stages(int Ns) {
    const Range r = control_input_range(ControlInput::temperature_stage, Ns);
    input(ControlInput::temperature_stage)->update_bounds(Number::whole(r.min), Number::whole(r.max));
}

// Keeps the flag and derives each state again, so enabling the panel does not open inputs that the
// current choices leave unused.
void ControlPanel::set_inputs_enabled(bool enabled) {
    enabled_ = enabled;
    follow_choices();
}

// parse_events yields either a fault text or the list of events, so holding a string means the
// entry did not read.
std::string ControlPanel::events_fault() const {
    const auto parsed = parse_events(events_entry_->text().toStdString());
    if (const std::string* fault = std::get_if<std::string>(&parsed)) return *fault;
    return {};
}

void ControlPanel::check_events() {
    const std::string fault = events_fault();
    events_error_->setText(fault.empty() ? QStringLiteral(" ") : QString::fromStdString(fault));
}

ClosedLoopSettings ControlPanel::read_settings() {
    ClosedLoopSettings c = shown_choices();
    for (const ControlInputDefinition& d : kControlInputs) set_control_setting_value(c, d.id, input(d.id)->get());
    // Must follow the loop, which also writes the set point input's number. An empty set point
    // stands for the stage's temperature at the start.
    if (set_point_at_start_->isChecked()) c.temperature.set_point.reset();
    auto parsed = parse_events(events_entry_->text().toStdString());
    // On a fault the events stay as in default settings, and the caller learns of it only through
    // events_fault.
    if (auto* events = std::get_if<std::vector<RunEvent>>(&parsed)) c.events = std::move(*events);
    return c;
}

// The choices go in first and the numbers last. In the other order, a typed gain that happened to
// equal the old default would be replaced by the new configuration's default.
void ControlPanel::type_settings(const ClosedLoopSettings& c) {
    top_select_->set(qstr(to_string(c.top)));
    bottom_select_->set(qstr(to_string(c.bottom)));
    temperature_on_->setChecked(c.temperature.on);
    handle_select_->set(qstr(to_string(c.temperature.handle)));
    set_point_at_start_->setChecked(!c.temperature.set_point.has_value());
    // Called directly because setChecked emits toggled only on a change, and that signal leads to
    // follow_choices alone, not to the gains' units and defaults.
    configuration_changed();
    for (const ControlInputDefinition& d : kControlInputs) {
        const std::optional<double> v = control_setting_value(c, d.id);
        // A setting without a value leaves its input's present text alone, as with the set point
        // when the start temperature is used.
        if (v) input(d.id)->type_text(qstr(input_number_text(*v, !d.whole)));
    }
    events_entry_->setText(qstr(events_text(c.events)));
}

}  // namespace corvane::ui
