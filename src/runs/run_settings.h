#pragma once
// The settings of one run, as the page (or the batch program) gives them,
// and the after-intervention settings of an intervention run.

#include <string>

#include "model/operation_mode.h"
#include "properties/component_data.h"
#include "runs/simulation_mode.h"

namespace corvane {

// The operating values that an intervention can change.
struct OperatingPoint {
    double F_Lh;          // feed flow, L/h
    double zF;            // feed mole fraction of the more volatile component
    double TF;            // feed temperature, degC
    double R;             // reflux ratio
    double RP;            // reboiler power, kW
    double Qreb_eff_set;  // reboiler efficiency, %
};

// Defaults are the page's start values.
struct RunSettings {
    std::string Sim_Name = "Data";
    std::string system = std::string(kEthanolWaterSystem);
    SimulationMode sim_mode = SimulationMode::Lab;
    OperationMode mode = OperationMode::Startup;
    double F_Lh = 45;
    double zF = 0.15;
    double TF = 25;
    int feed_tray = 3;
    double R = 1;
    int Ns = 7;
    double tt = 10;  // simulated time, min
    double RP = 25;
    double Qreb_eff_set = 55;

    OperatingPoint operating_point() const { return {F_Lh, zF, TF, R, RP, Qreb_eff_set}; }
};

// The after-intervention settings and the intervention time.
struct InterventionSettings {
    OperatingPoint after;
    double t_I = 60;  // intervention time, s
};

}  // namespace corvane
