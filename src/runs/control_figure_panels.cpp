/*
 * Builds the panels of the control figure as plain data: titles, axis labels and curves, where a
 * curve carries a function that picks its value out of one record. No results are read here;
 * whoever draws the figure calls these functions on the run's records. The controller settings
 * decide the third panel and, with the stage count, its axis label, so they must be those the run
 * was made with.
 */
#include "runs/control_figure_panels.h"

namespace corvane {

namespace {

using Row = const DrumSumpValues&;

constexpr std::string_view kTimeLabel = "Time (s)";

// Where the temperature loop's stage sits: "Reboiler" or "Tray# 4".
std::string stage_name(int stage, int Ns) {
    // Stages count from 1 at the top, so the last one, Ns, is the reboiler: with Ns = 12, stage 12
    // reads "Reboiler" and stage 4 "Tray# 4". A stage of 0 has no meaning here; drum_sump_setup
    // replaces it first.
    return stage == Ns ? std::string("Reboiler") : "Tray# " + std::to_string(stage);
}

}  // namespace

std::vector<ControlFigurePanel> control_figure_panels(const ColumnControl& k, int Ns) {
    std::vector<ControlFigurePanel> panels;
    panels.push_back({"Drum and Sump Levels vs. Time",
                      std::string(kTimeLabel),
                      "Holdup (mol)",
                      "",
                      {{"drum", "MDrum (mol)", [](Row v) { return v.MD; }, false, 4, false},
                       {"drum set point", "drum level set point (mol)", [](Row v) { return v.drum_set_point; }, true, 4, false},
                       {"sump", "MSump (mol)", [](Row v) { return v.MB; }, false, 5, false},
                       {"sump set point", "sump level set point (mol)", [](Row v) { return v.sump_set_point; }, true, 5, false}}});
    // The duty is in kW and shares no scale with the flows, so it is the one curve here that
    // carries the right-axis flag.
    panels.push_back({"Manipulated Flows and Duty vs. Time",
                      std::string(kTimeLabel),
                      "Molar Flow Rate (mol/s)",
                      "Duty (kW)",
                      {{"Lo", "Lo (mol/s)", [](Row v) { return v.inputs.Lo; }, false, 0, false},
                       {"D", "D", [](Row v) { return v.inputs.D; }, false, 1, false},
                       {"B", "B", [](Row v) { return v.inputs.B; }, false, 2, false},
                       {"Qreb", "Qreb (kW)", [](Row v) { return v.inputs.Qreb; }, true, 7, true}}});
    if (k.temperature.on) {
        panels.push_back({"Controlled Temperature vs. Time",
                          std::string(kTimeLabel),
                          stage_name(k.temperature.stage, Ns) + " Temperature (\u00B0C)",
                          "",
                          {{"measured", "temperature measured (degC)", [](Row v) { return v.T_measured; }, false, 5, false},
                           {"set point", "temperature set point (degC)", [](Row v) { return v.temperature_set_point; }, true, 7,
                            false}}});
    } else {
        panels.push_back({"Drum and Sump Compositions vs. Time",
                          std::string(kTimeLabel),
                          "Molar Composition",
                          "",
                          {{"xDrum", "xDrum", [](Row v) { return v.xD; }, false, 4, false},
                           {"xSump", "xSump", [](Row v) { return v.xB; }, false, 5, false}}});
    }
    return panels;
}

}  // namespace corvane
