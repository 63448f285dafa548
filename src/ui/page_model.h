#pragma once
// The simulation page's state besides its widgets and the run session,
// shared by the page and its intervention panel.

#include <optional>

namespace corvane::ui {

struct PageModel {
    // Each true only while the handler that sets it runs: Restore Settings
    // applying the last run's settings, the "Transient" choice applying the
    // last run's system and stage count, and a change of system re-bounding
    // the inputs. While any is set the bound handlers re-bound even for an
    // unchanged simulation mode; while one of the first two is set they take
    // the system and stage count from the last run and a change of system
    // loads no defaults.
    bool restore_settings_switch = false;
    bool transient_option_switch = false;
    bool change_system_switch = false;

    // The intervention panel is shown.
    bool intervention_shown = false;
    // Where the last intervention run's second phase started, s, for as long
    // as the panel stays shown.
    std::optional<double> intervention_time;
};

}  // namespace corvane::ui
