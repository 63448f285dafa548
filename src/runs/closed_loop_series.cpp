/*
 * Describes the extra series columns of a closed-loop run as pairs of a name and a function that
 * reads one value from a row. closed_loop_columns picks the list from the control configuration,
 * and closed_loop_named_columns applies each function to every vessel row. Which input counts as a
 * loop's output depends on the configuration, so the name's unit and the function must follow the
 * same choice.
 */
#include "runs/closed_loop_series.h"

namespace corvane {

namespace {

using Control = const ColumnControl&;
using Row = const DrumSumpValues&;

// What each loop moves, as a configuration has it.
double drum_output(Control k, Row v) { return k.top == TopConfiguration::DistillateFlow ? v.inputs.Lo : v.inputs.D; }
// With the bottoms flow set, the level can only be held through the duty; otherwise the loop moves
// the bottoms flow itself.
double sump_output(Control k, Row v) {
    return k.bottom == BottomConfiguration::BottomsFlow ? v.inputs.Qreb : v.inputs.B;
}
// The handle decides first; the top configuration matters only when the loop moves the reflux, as
// a ratio or as a flow.
double temperature_output(Control k, Row v) {
    if (k.temperature.handle == TemperatureHandle::Duty) return v.inputs.Qreb;
    return k.top == TopConfiguration::RefluxRatio ? v.inputs.R : v.inputs.Lo;
}

// An empty unit leaves the bare name, as for a ratio; unit must not be null.
std::string with_unit(const std::string& name, const char* unit) { return *unit ? name + " (" + unit + ")" : name; }

}  // namespace

std::vector<ClosedLoopColumn> closed_loop_columns(const ColumnControl& k) {
    // The functions are plain pointers, so the lambdas cannot capture and get the configuration as
    // an argument. The drum output is in mol/s in either case, since both the reflux and the
    // distillate are flows.
    std::vector<ClosedLoopColumn> c{
        {"xDrum", [](Control, Row v) { return v.xD; }},
        {"MDrum (mol)", [](Control, Row v) { return v.MD; }},
        {"xSump", [](Control, Row v) { return v.xB; }},
        {"MSump (mol)", [](Control, Row v) { return v.MB; }},
        {"Lo (mol/s)", [](Control, Row v) { return v.inputs.Lo; }},
        {"R", [](Control, Row v) { return v.inputs.R; }},
        {"Qreb (kW)", [](Control, Row v) { return v.inputs.Qreb; }},
        {"drum level measured (mol)", [](Control, Row v) { return v.MD; }},
        {"drum level set point (mol)", [](Control, Row v) { return v.drum_set_point; }},
        {with_unit("drum level output", "mol/s"), drum_output},
        {"sump level measured (mol)", [](Control, Row v) { return v.MB; }},
        {"sump level set point (mol)", [](Control, Row v) { return v.sump_set_point; }},
        {with_unit("sump level output", k.bottom == BottomConfiguration::BottomsFlow ? "kW" : "mol/s"), sump_output},
    };
    if (!k.temperature.on) return c;
    // Mirrors the branches of temperature_output; a change in one needs the same change in the
    // other, or the heading shows the wrong unit.
    const char* unit = k.temperature.handle == TemperatureHandle::Duty ? "kW"
                       : k.top == TopConfiguration::RefluxRatio        ? ""
                                                                       : "mol/s";
    c.push_back({"temperature measured (degC)", [](Control, Row v) { return v.T_measured; }});
    c.push_back({"temperature set point (degC)", [](Control, Row v) { return v.temperature_set_point; }});
    c.push_back({with_unit("temperature output", unit), temperature_output});
    return c;
}

std::vector<NamedColumn> closed_loop_named_columns(const ClosedLoopReport& report) {
    std::vector<NamedColumn> out;
    for (const ClosedLoopColumn& c : closed_loop_columns(report.control)) {
        NamedColumn column{c.name, {}};
        column.values.reserve(report.vessels.size());
        // One value per vessel row, in row order, keeps the columns aligned with the series.
        for (const DrumSumpValues& row : report.vessels) column.values.push_back(c.value(report.control, row));
        out.push_back(std::move(column));
    }
    return out;
}

}  // namespace corvane
