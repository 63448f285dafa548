#pragma once
// The bounds of every run input by simulation mode and system, and each
// system's defaults. The page, the batch program and the web edition read
// them input by input through runs/run_inputs.h or field by field here.

#include "properties/component_data.h"
#include "runs/run_settings.h"

namespace corvane {

struct Range {
    double min;
    double max;
    double clamp(double v) const { return v < min ? min : (v > max ? max : v); }
    bool contains(double v) const { return v >= min && v <= max; }
};

struct InputBounds {
    Range Ns;            // number of stages
    Range R;             // reflux ratio
    Range RP;            // reboiler power, kW
    Range zF;            // feed mole fraction
    Range F_Lh;          // feed flow, L/h
    Range TF;            // feed temperature, degC
    Range Qreb_eff_set;  // reboiler efficiency, %
    Range tt;            // simulated time, min
    // Feed tray: 2 .. Ns-1 for the stage count in force.
    static Range feed_tray(int Ns) { return {2.0, static_cast<double>(Ns - 1)}; }
    // Intervention time, s: from 10 s to the end of a run of tt minutes.
    static Range intervention_time(double tt) { return {kEarliestInterventionTime, run_end_time(tt)}; }
    // The earliest intervention time, s; the intervention panel also opens with it.
    static constexpr double kEarliestInterventionTime = 10.0;
};

// Bounds for the simulation mode and the given system.
InputBounds input_bounds(SimulationMode sim_mode, const BinarySystem& sys);

// What the page loads when a system is chosen: its default operating point
// and column. The intervention panel opens with the same operating point.
struct SystemDefaults : OperatingPoint {
    int Ns = 7;
    int feed_tray = 3;
};

const SystemDefaults& system_defaults(const BinarySystem& sys);

// What an intervention switches to unless told otherwise, as the
// intervention panel opens: the system's default operating point at the
// earliest intervention time.
inline InterventionSettings intervention_start_values(const BinarySystem& sys) {
    return {system_defaults(sys), InputBounds::kEarliestInterventionTime};
}

}  // namespace corvane
