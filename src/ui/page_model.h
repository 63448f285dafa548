#pragma once
// The simulation page's state besides its widgets and the run session,
// shared by the page controller and its intervention panel.

#include <optional>

namespace corvane::ui {

struct PageModel {
    // The intervention panel is shown.
    bool intervention_shown = false;
    // Where the last intervention run's second phase started, s, for as long
    // as the panel stays shown.
    std::optional<double> intervention_time;
};

}  // namespace corvane::ui
