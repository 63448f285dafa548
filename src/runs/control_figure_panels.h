#pragma once
// The fourth result figure of a run of the column with a reflux drum, a
// reboiler sump and their controllers, "Control", described once for every
// front end that draws it: its panels (title and axis labels) and their
// curves (name, line, colour, axis, and the values drawn). The window's
// figure and the web page's draw from this description.

#include <string>
#include <string_view>
#include <vector>

#include "model/column_control.h"
#include "model/drum_sump_profile.h"

namespace corvane {

inline constexpr std::string_view kControlFigureTitle = "Control";

struct ControlCurve {
    std::string_view name;    // the legend's: "drum", "drum set point", "Lo", "measured", ...
    // The series column holding the same values: a closed-loop column of the
    // series file ("MDrum (mol)") or a series field's name ("D", "B").
    std::string_view series;
    double (*value)(const DrumSumpValues& row);
    bool dashed;
    int colour;       // index into the figures' series colours
    bool right_axis;  // drawn against the panel's right axis (the duty)
};

struct ControlFigurePanel {
    std::string title;
    std::string x_label;
    std::string y_label;
    std::string right_label;  // empty: no right axis
    std::vector<ControlCurve> curves;
};

// The three panels, left to right: the drum and sump levels with their set
// points; the manipulated flows (reflux, distillate, bottoms) with the duty
// on the right axis; the controlled temperature with its set point, or with
// the temperature loop off the drum's and the sump's compositions.
std::vector<ControlFigurePanel> control_figure_panels(const ColumnControl& control, int Ns);

}  // namespace corvane
