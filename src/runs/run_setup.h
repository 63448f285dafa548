#pragma once
// From run settings to what the integration starts from: unit conversions,
// feed vectors, the initial column profiles of the operation mode, the
// initial holdups and the initial column state.

#include <optional>
#include <vector>

#include "model/column_parameters.h"
#include "model/operation_mode.h"
#include "model/solver_memory.h"
#include "model/steady_profile.h"
#include "model/tray_geometry.h"
#include "runs/run_settings.h"

namespace corvane {

// Feed flow and duty derived from an operating point.
struct FeedConversion {
    double F_mL;      // feed flow, mL/s
    double rouLF;     // feed liquid density, kg/m3
    double F;         // feed molar flow, mol/s
    double hLF_mol;   // feed molar enthalpy, kJ/mol
    double Qreb_eff;  // reboiler efficiency as a fraction
    double Qreb;      // reboiler duty, kW
};

FeedConversion convert_feed(const BinarySystem& sys, const OperatingPoint& op);

// Column parameters of one phase: the feed enters tray nF alone.
ColumnParameters column_parameters(const BinarySystem& sys, int Ns, int nF, const OperatingPoint& op,
                                   const TrayGeometry& geometry = {}, const ColumnNumerics& numerics = {});

// Holdup of clear liquid of height hcl (mm) on the active area, mol.
double clear_liquid_holdup(const BinarySystem& sys, double x, double T, double hcl_mm, double Aactive);

// Initial profiles by stage (hclo by tray) and the initial column state
// (compositions, then holdups, of trays 1..Ns-1).
struct InitialState {
    std::vector<double> xo, Po, To, hclo;
    std::vector<double> state;
};

// Pressure rise per stage of the start-up profile: 100 Pa in mmHg.
inline constexpr double kStartupPressureStep = 0.7500616827041697;

// Builds the initial state of a run. "Transient" after a completed run
// continues from the stored profile `steady` (which must have Ns stages);
// "Transient" before any run and "Transient from Default" start from the
// built-in profile and replace `steady` by it; "Startup" fills every stage
// with feed liquid 0.95 mm above the weir and leaves `steady` alone.
// Throws std::logic_error when a continuation has no matching stored profile.
InitialState initial_state(const BinarySystem& sys, OperationMode mode, int runcounter, int Ns, double zF,
                           const TrayGeometry& geometry, std::optional<SteadyProfile>& steady);

// Resets of the solver memory before the integration of a run.
void reset_solver_memory(SolverMemory& mem, const std::vector<double>& Po);

}  // namespace corvane
