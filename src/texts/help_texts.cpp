/*
 * Keeps the help wording as string literals and one constant table, and assembles it on request.
 * An input's help joins its fixed meaning with the unit and the bounds the caller passes as text.
 * The abbreviation table serves three readers: label_help searches it once term_of has cut a label
 * down to its term, abbreviations() hands it out whole, and figures_help_text prints it below the
 * description of the figures.
 */
#include "texts/help_texts.h"

#include <array>
#include <cctype>

namespace corvane {

namespace {

// Both views point at string literals, so a returned InputMeaning stays valid; text built at run
// time would need an owning string.
struct InputMeaning {
    std::string_view what;
    std::string_view unit;  // empty: a plain number
};

InputMeaning meaning_of(PageInput input) {
    switch (input) {
        case PageInput::feed_flow: return {"Feed flow rate: the liquid feed pumped into the column per hour.", "L/h"};
        case PageInput::feed_composition:
            return {"Feed composition: the mole fraction of the more volatile component in the feed.", ""};
        case PageInput::feed_temperature:
            return {
                "Feed temperature: the feed as it enters the column; a feed below its boiling point cools the "
                "feed tray and condenses some vapour.",
                "\u00B0C"};
        case PageInput::feed_tray:
            return {
                "Feed tray: the tray the feed enters, counted from the top (tray 1); it must lie above the "
                "reboiler, the last stage.",
                ""};
        case PageInput::reboiler_power:
            return {
                "Reboiler power: the heating power of the reboiler at the bottom of the column, which boils the "
                "vapour that rises through the trays.",
                "kW"};
        case PageInput::reflux:
            return {
                "Reflux ratio: the liquid returned from the condenser to the top tray per unit of distillate "
                "drawn off (L/D). More reflux gives a purer distillate and less of it.",
                ""};
        case PageInput::reboiler_efficiency:
            return {
                "Reboiler efficiency: the share of the reboiler power that boils liquid; the rest is lost as "
                "heat.",
                "%"};
        case PageInput::stages:
            return {"Number of stages: the trays of the column and the reboiler, which counts as the last stage.", ""};
        case PageInput::simulation_time:
            return {"Simulation time: how long the simulated column runs (not how long the computation takes).", "min"};
        case PageInput::intervention_time:
            return {"Intervention time: the simulated time at which the settings after the intervention take over.",
                    "s"};
    }
    // Reached only by a value that matches no case; input_help then gives a blank first line and
    // no unit.
    return {};
}

// The written size has to follow the entries: one too small does not compile, one too large leaves
// empty entries that figures_help_text would print. No term may end in a digit or a blank or
// contain " (", because term_of strips these from a label and the term would not be found.
constexpr std::array<Abbreviation, 29> kAbbreviations{{
    {"L", "liquid flow entering the stage from above (for stage 1 the reflux), mol/s"},
    {"V", "vapour flow leaving the stage, mol/s"},
    {"x", "mole fraction of the more volatile component in the stage's liquid"},
    {"y", "mole fraction of the more volatile component in the vapour leaving the stage"},
    {"tray#", "tray n, counted from the top; the last stage is the reboiler"},
    {"M", "liquid holdup of the tray, mol"},
    {"hFe", "froth height on the tray: the clear-liquid height divided by the froth density, mm"},
    {"hcl", "clear-liquid height: how high the tray's liquid would stand without the vapour bubbling through it, mm"},
    {"phiE", "froth density: the liquid's share of the froth's volume (1 for clear liquid)"},
    {"T", "temperature, \u00B0C"},
    {"P", "pressure, mmHg"},
    {"EmV",
     "Murphree vapour efficiency: how near the vapour leaving a tray comes to equilibrium with the tray's liquid "
     "(1 for the reboiler)"},
    {"xD", "distillate composition: mole fraction of the more volatile component in the top product"},
    {"D", "distillate flow: the top product drawn off, mol/s"},
    {"xB", "bottom product composition: mole fraction of the more volatile component in the bottom product"},
    {"B", "bottom product flow: the liquid drawn from the reboiler, mol/s"},
    {"R", "reflux ratio L/D"},
    {"RP", "reboiler power, kW"},
    {"RP_eff", "reboiler efficiency: the share of the reboiler power that boils liquid, %"},
    {"F", "feed flow rate, L/h"},
    {"zF", "feed composition: mole fraction of the more volatile component in the feed"},
    {"nF", "feed tray, counted from the top"},
    {"TF", "feed temperature, \u00B0C"},
    {"NS", "number of stages: the trays and the reboiler"},
    {"q",
     "feed condition: the share of the feed that joins the liquid flowing down (1 for a feed at its boiling "
     "point)"},
    {"Lo", "reflux: the liquid returned from the reflux drum to the top tray, mol/s (closed-loop column)"},
    {"Qreb", "reboiler duty: the heat the reboiler puts into the sump, kW (closed-loop column)"},
    {"xDrum", "mole fraction of the more volatile component in the reflux drum (closed-loop column)"},
    {"xSump", "mole fraction of the more volatile component in the reboiler sump (closed-loop column)"},
}};

// The label's abbreviation: without a bracketed part (" (EtOH)", " (kW)")
// and a stage or tray number after it ("L3", "tray#4", "Tray# 1").
std::string_view term_of(std::string_view label) {
    // The bracket goes first, since its closing parenthesis would stop the loop below: "L3
    // (mol/s)" becomes "L3" here and "L" after the loop.
    if (const auto bracket = label.find(" ("); bracket != std::string_view::npos) label = label.substr(0, bracket);
    // Takes "1" and then the blank off "Tray# 1". A label of digits alone ends up empty, so the
    // empty test must come before back(). The cast is needed because isdigit is undefined for
    // negative values, which a UTF-8 byte can have where char is signed.
    while (!label.empty() && (std::isdigit(static_cast<unsigned char>(label.back())) || label.back() == ' '))
        label.remove_suffix(1);
    // Still points into the caller's characters and is valid only as long as they are.
    return label;
}

}  // namespace

// The bounds are inserted as given, without a check or reformatting, so the caller decides how
// many decimals they show.
std::string input_help(PageInput input, const BinarySystem& sys, std::string_view min_text, std::string_view max_text) {
    const InputMeaning m = meaning_of(input);
    std::string text(m.what);
    if (input == PageInput::feed_composition) {
        const std::string_view mvc = sys.Sys_para.MVC;
        text += " Here: " + std::string(mvc) + ".";
    }
    text += '\n';
    // Without a unit this part is skipped: for the reflux with "1" and "5" the second line is just
    // "Range now: 1-5."
    if (!m.unit.empty()) text += "Unit: " + std::string(m.unit) + ". ";
    return text + "Range now: " + std::string(min_text) + "-" + std::string(max_text) + ".";
}

// The view points at a literal, so a caller may keep it. The stage limits are plain words and do
// not follow a change of the bounds in code.
std::string_view simulation_mode_help(SimulationMode mode) {
    switch (mode) {
        case SimulationMode::Lab:
            return "Lab Simulation: the laboratory column, up to 10 stages, within the feed and column settings "
                   "each system can be run at.";
        case SimulationMode::Design:
            return "Design Simulation: a column being designed, up to 50 stages, with wider feed and column "
                   "settings.";
    }
    // A value outside the named modes gets an empty view, not an error.
    return {};
}

// The 7 stages are written out here, whereas refused_run_message takes the number from
// BuiltinProfile::Ns; a change of that constant has to be carried over by hand.
std::string_view operation_mode_help(OperationMode mode) {
    switch (mode) {
        case OperationMode::Startup: return "Startup: the column starts up from trays filled with feed liquid.";
        case OperationMode::Transient:
            return "Transient: the run continues from the state the last run ended in, with its system and number "
                   "of stages (before any run: from the built-in steady column of 7 stages).";
        case OperationMode::TransientFromDefault:
            return "Transient from Default: the run starts from the built-in steady column of the system, with 7 "
                   "stages.";
    }
    return {};
}

// The span looks straight into the constant table, so it stays valid for the whole program.
std::span<const Abbreviation> abbreviations() { return kAbbreviations; }

// Terms are compared exactly, case included: "L3" is looked up as "L", while "l3" finds nothing.
// This also keeps "x" and "xD" apart.
std::string label_help(std::string_view label) {
    const std::string_view term = term_of(label);
    // The second test lets the capitalised "Tray#" find the "tray#" entry, the one spelling
    // variant accepted.
    for (const Abbreviation& a : kAbbreviations)
        if (a.term == term || (a.term == "tray#" && term == "Tray#")) return std::string(a.meaning);
    return {};
}

// Adjacent literals are joined without a separator, so a line ends only where "\n" is written, and
// the blank at the end of a piece keeps two words apart.
std::string figures_help_text() {
    std::string text =
        "What the figures show\n"
        "\n"
        "Each run opens three figure windows with the column's state over the simulated time, and a run of the "
        "closed-loop column a fourth with its loops.\n"
        "\n"
        "Distillation Plots # 1\n"
        "  Molar Flow Rate vs. Time: the liquid flow L (solid) and the vapour flow V (dashed) of each stage.\n"
        "  Molar Composition vs. Time: the liquid composition x (solid) and the vapour composition y (dashed) of "
        "each stage.\n"
        "  Liquid Molar Holdup vs. Time: the liquid held on each tray.\n"
        "\n"
        "Distillation Plots # 2\n"
        "  Froth Height and Clear Liquid Height vs. Time: the froth height hFe (solid) and the clear-liquid "
        "height hcl (dashed) of each tray.\n"
        "  Pressure vs. Time and Temperature vs. Time: each stage's, the top tray the lowest.\n"
        "\n"
        "Distillation Plots # 3: the McCabe-Thiele diagram at the end of the run\n"
        "  The equilibrium curve (blue), the diagonal y = x (orange), the feed line or q-line (black) from the "
        "feed composition, and the two operating lines meeting on it: the rectifying line (green) above the "
        "feed, the stripping line (pink) below it. \"Show trays\" in the figure's context menu adds the trays' "
        "compositions at the end of the run and the staircase of ideal stages.\n"
        "\n"
        "Distillation Plots # 4: Control (the closed-loop column)\n"
        "  Drum and Sump Levels vs. Time: the holdups of the reflux drum and the reboiler sump (solid) with their "
        "set points (dashed).\n"
        "  Manipulated Flows and Duty vs. Time: the reflux Lo, the distillate D and the bottoms B, and the "
        "reboiler duty Qreb (dashed, right axis).\n"
        "  Controlled Temperature vs. Time: the tray temperature the temperature loop measures and its set point "
        "(dashed); without that loop, the drum's and the sump's compositions.\n"
        "\n"
        "In every figure window: the wheel zooms, a drag pans, a double-click brings the panel back; a click on "
        "a legend entry hides or shows that stage's series (both line styles); hovering a curve names it; the "
        "context menu saves the view or copies the data. On a column of more than ten stages a colour bar "
        "stands for the legend.\n"
        "\n"
        "On the column picture the run's inputs are written in blue and its outputs in purple.\n"
        "\n"
        "Abbreviations\n";
    // Printed from the table label_help searches, so an entry added there shows up in both. A line
    // reads "  R: reflux ratio L/D".
    for (const Abbreviation& a : kAbbreviations)
        text += "  " + std::string(a.term) + ": " + std::string(a.meaning) + "\n";
    return text;
}

}  // namespace corvane
