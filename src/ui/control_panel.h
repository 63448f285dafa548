#pragma once
// The control panel of the simulation page, shown while the column model is
// the one with a reflux drum, a reboiler sump and their controllers: what
// the top and the bottom set (and the set flows), the drum and sump level
// loops, the tray-temperature loop and the run's timed events. It stands
// where the intervention panel would (a run of this column has its events
// instead of an intervention). Captions, units, bounds and defaults are the
// core's (runs/control_inputs.h); the events read as the batch program's
// --events (runs/run_events.h).

#include <array>
#include <cstddef>
#include <string>

#include <QFrame>

#include "runs/closed_loop_settings.h"
#include "runs/control_inputs.h"

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace corvane::ui {

class Dropdown;
class NumberInput;

class ControlPanel : public QFrame {
    Q_OBJECT
public:
    ControlPanel(QWidget* parent, int entry_width);

    // The settings as the panel holds them, each input corrected into its
    // bounds; the events as the entry reads (none when they do not read:
    // events_fault tells why).
    ClosedLoopSettings read_settings();
    // Why the events entry does not read, or empty.
    std::string events_fault() const;
    // Settings put on the panel as the user would type them.
    void type_settings(const ClosedLoopSettings& c);
    void set_inputs_enabled(bool enabled);
    // The bounds that follow the stage count in force (the temperature
    // loop's stage: 0 to Ns).
    void follow_stages(int Ns);

    // ---- the widgets
    Dropdown* top_select() const { return top_select_; }
    Dropdown* bottom_select() const { return bottom_select_; }
    Dropdown* handle_select() const { return handle_select_; }
    QCheckBox* temperature_on() const { return temperature_on_; }
    QCheckBox* set_point_at_start() const { return set_point_at_start_; }
    NumberInput* input(ControlInput id) const { return inputs_[static_cast<std::size_t>(id)]; }
    QLineEdit* events_entry() const { return events_entry_; }
    QLabel* events_error() const { return events_error_; }

private:
    void build(int entry_width);
    QGroupBox* new_group(const QString& title, int row);
    void build_input(QGroupBox* box, ControlInput id, int row, int column, int entry_width);
    // The configuration picked: the gains' units and defaults follow what
    // their loops move; only the flows the configuration sets take input.
    void configuration_changed();
    void check_events();
    void follow_choices();

    ClosedLoopSettings shown_choices() const;

    bool enabled_ = true;
    Dropdown* top_select_ = nullptr;
    Dropdown* bottom_select_ = nullptr;
    Dropdown* handle_select_ = nullptr;
    QCheckBox* temperature_on_ = nullptr;
    QCheckBox* set_point_at_start_ = nullptr;
    std::array<NumberInput*, std::size(kControlInputs)> inputs_{};
    QLineEdit* events_entry_ = nullptr;
    QLabel* events_error_ = nullptr;
    QGridLayout* grid_ = nullptr;
    // The gains' defaults as last shown, so a configuration change replaces
    // only a default the user kept.
    double shown_sump_gain_default_ = 0.0;
    double shown_temperature_gain_default_ = 0.0;
};

}  // namespace corvane::ui
