#pragma once
// The student's help on the page's and the intervention panel's controls:
// the core's texts as tooltips, each input's naming its unit and the range
// in force, each selector's entries what they choose.

#include <functional>

#include <QString>

#include "runs/run_inputs.h"

namespace corvane::ui {

class Dropdown;
class NumberInput;

// Gives the input its tooltip; `system` tells the system selected when the
// tooltip is rebuilt (the feed composition names its component).
void add_input_help(NumberInput* input, PageInput which, std::function<QString()> system);

// The tooltips of the "Simulation Mode" and "Operation Mode" selectors'
// choices.
void add_simulation_mode_help(Dropdown* sim_mode_select);
void add_operation_mode_help(Dropdown* mode_sel);

}  // namespace corvane::ui
