#pragma once
// The settings of one run, as the page (or the batch program) gives them,
// and the after-intervention settings of an intervention run.

#include <string>

#include "model/operation_mode.h"
#include "properties/component_data.h"
#include "runs/closed_loop_settings.h"
#include "runs/integration_tolerance.h"
#include "runs/run_time.h"
#include "runs/simulation_mode.h"

namespace corvane {

// The operating values that an intervention can change. Defaults are the
// page's start values.
struct OperatingPoint {
    double F_Lh = 45;          // feed flow, L/h
    double zF = 0.15;          // feed mole fraction of the more volatile component
    double TF = 25;            // feed temperature, degC
    double R = 1;              // reflux ratio
    double RP = 25;            // reboiler power, kW
    double Qreb_eff_set = 55;  // reboiler efficiency, %
};

// A run's operating point with the column and the run around it. Defaults
// are the page's start values.
struct RunSettings : OperatingPoint {
    std::string Sim_Name = "Data";
    std::string system = std::string(kEthanolWaterSystem);
    SimulationMode sim_mode = SimulationMode::Lab;
    OperationMode mode = OperationMode::Startup;
    int feed_tray = 3;
    int Ns = 7;
    double tt = 10;  // simulated time, min
    IntegrationTolerance tolerance = IntegrationTolerance::Precise;
    ColumnModel model = ColumnModel::AsBuilt;
    ClosedLoopSettings closed_loop;  // read when model is DrumSump

    const OperatingPoint& operating_point() const { return *this; }
    double end_time() const { return run_end_time(tt); }  // s
};

// The after-intervention settings and the intervention time.
struct InterventionSettings {
    OperatingPoint after;
    double t_I = 60;  // intervention time, s
};

}  // namespace corvane
