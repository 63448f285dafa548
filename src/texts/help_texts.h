#pragma once
// What the simulation page and its figures mean, for a student: the help of
// every input (what it is, its unit and the range in force), of the
// simulation and operation modes and of the page's other controls, the
// abbreviations of the figures and the result tables, and the text of "What
// the figures show". Every front end (the window, the web page) shows these
// same texts.

#include <span>
#include <string>
#include <string_view>

#include "model/operation_mode.h"
#include "properties/component_data.h"
#include "runs/run_inputs.h"
#include "runs/simulation_mode.h"

namespace corvane {

// An input's help, e.g. "Feed flow rate: the liquid feed pumped into the
// column per hour.\nUnit: L/h. Range now: 15-100.", with the bounds in
// force as the input writes them. The feed composition names the system's
// more volatile component.
std::string input_help(PageInput input, const BinarySystem& sys, std::string_view min_text, std::string_view max_text);

// The help of a simulation mode and of an operation mode, by its choice.
std::string_view simulation_mode_help(SimulationMode mode);
std::string_view operation_mode_help(OperationMode mode);

// The help of the page's other controls.
inline constexpr std::string_view kSystemHelp =
    "The binary mixture the column separates. Picking another system loads its usual operating point.";
inline constexpr std::string_view kRestoreHelp =
    "Puts back the settings the last run was made with (simulation mode, system, feed and column settings), "
    "not the program's defaults. The simulation time, the file name and the settings after an intervention "
    "stay as they are.";
inline constexpr std::string_view kInterventionHelp =
    "Changes the feed and column settings once during the run: the panel beside the settings holds the "
    "settings after the intervention and the time it is made at.";
inline constexpr std::string_view kSimulationNameHelp =
    "The name of this session's results folder and workbook: letters A-Z, digits, \"-\" and \"_\", at most "
    "25 characters. Every run of the session is saved there.";

// An abbreviation of the figures and the result tables and what it means.
struct Abbreviation {
    std::string_view term;
    std::string_view meaning;
};
// In the order the figures and tables show them.
std::span<const Abbreviation> abbreviations();

// The meaning of a figure's or table's label: its abbreviation, with a stage
// or tray number after it or the component in brackets ("L3", "tray#4",
// "x (EtOH)", "RP (kW)"); empty for a label without one.
std::string label_help(std::string_view label);

// "What the figures show": the three figure windows and their panels, the
// column diagram's texts and the abbreviations, as plain text.
std::string figures_help_text();

}  // namespace corvane
