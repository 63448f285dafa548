#pragma once
// Everything the state equations and the profile evaluation need to know
// about one phase of a run: the bound system, the column, the feed (as
// vectors over trays 1..Ns-1, zero except on the feed tray), the duty and
// the tray geometry, and how its equations round.

#include <vector>

#include "model/column_numerics.h"
#include "model/tray_geometry.h"
#include "properties/component_data.h"

namespace corvane {

struct ColumnParameters {
    const BinarySystem* system = &ethanol_water_system;
    int Ns = 7;               // stages, reboiler included
    double R = 2.87;          // reflux ratio
    std::vector<double> zFm;  // feed composition by tray, Ns-1 values
    std::vector<double> Fm;   // feed flow by tray, mol/s, Ns-1 values
    std::vector<double> hLF;  // feed liquid enthalpy by tray, kJ/mol, Ns-1 values
    double Qreb = 0.0;        // reboiler duty, kW
    int nF = 3;               // feed tray, 1-based
    double TF = 25.0;         // feed temperature, degC
    double zF = 0.15;         // feed composition
    double F = 0.0;           // feed flow, mol/s
    TrayGeometry geometry;
    ColumnNumerics numerics;  // how the flow solves and the weir formula round
};

}  // namespace corvane
