#pragma once
// Columns and states shared by the model tests, built by the run set-up
// (src/runs/run_setup.h) as a run builds them.

#include <optional>
#include <string>
#include <vector>

#include "model/column_parameters.h"
#include "model/flow_system.h"
#include "model/operation_mode.h"
#include "model/solver_memory.h"
#include "model/steady_profile.h"
#include "properties/mixture.h"
#include "runs/builtin_profiles.h"
#include "runs/run_settings.h"
#include "runs/run_setup.h"

namespace corvane::testing {

// The laboratory column: feed in L/h, reboiler power in kW at an efficiency
// in %, converted as a run converts them.
inline ColumnParameters lab_column(const BinarySystem& sys = ethanol_water_system, int Ns = 7, int nF = 3,
                                   double F_Lh = 45.0, double zF = 0.15, double TF = 25.0, double R = 2.87,
                                   double RP = 21.1, double eff = 55.0) {
    const OperatingPoint op{.F_Lh = F_Lh, .zF = zF, .TF = TF, .R = R, .RP = RP, .Qreb_eff_set = eff};
    return column_parameters(sys, Ns, nF, op);
}

// The start-up state of a run: feed liquid on every tray, clear liquid
// 0.95 mm above the weir.
inline InitialState startup(const ColumnParameters& p) {
    std::optional<SteadyProfile> no_stored_profile;
    return initial_state(*p.system, OperationMode::Startup, 0, p.Ns, p.zF, p.geometry, no_stored_profile);
}

// The start-up pressures by stage (they depend on the stage count alone).
inline std::vector<double> startup_pressures(int Ns) { return startup(lab_column(ethanol_water_system, Ns, 1)).Po; }

inline std::vector<double> startup_state(const ColumnParameters& p) { return startup(p).state; }

// Holdup of clear liquid of height hcl (mm) on the active area.
inline double clear_liquid_holdup(const ColumnParameters& p, double x, double T, double hcl) {
    return corvane::clear_liquid_holdup(*p.system, x, T, hcl, p.geometry.Aactive);
}

// Memory as a run driver leaves it just before integrating from Po, with
// the pressures a profile evaluation reads set to Po as well.
inline SolverMemory fresh_memory(const std::vector<double>& Po) {
    SolverMemory mem;
    reset_solver_memory(mem, Po);
    mem.evaluation.P = Po;
    return mem;
}

// The instant of the built-in ethanol-water profile, cut to Ns stages (the
// trays keep the built-in rows of trays 1..Ns-1): compositions, bubble
// temperatures, holdups from the clear-liquid heights, pressures. Returns a
// first guess from the built-in flows.
inline std::vector<double> load_builtin_instant(FlowSystem& S, double hcl_scale = 1.0) {
    const BuiltinProfile& b = ethanol_water_profile;
    const ColumnParameters& p = S.parameters();
    const int N = S.Ns();
    for (int k = 0; k < N; ++k) S.P[k] = b.P[static_cast<std::size_t>(k)];
    for (int k = 0; k < N - 1; ++k) {
        const auto i = static_cast<std::size_t>(k);
        S.x[i] = b.x[i];
        S.T[i] = BP(*p.system, S.x[i], S.P[i]);
        S.yeq[i] = EquilibriumY(*p.system, S.x[i], S.T[i], S.P[i]);
        S.M[i] = clear_liquid_holdup(p, b.x[i], b.T[i], hcl_scale * b.hcl[i]);
    }
    const FlowSolution fs{N};
    std::vector<double> A(fs.size());
    for (int k = 0; k < N - 1; ++k) {
        const auto i = static_cast<std::size_t>(k);
        A[fs.L() + i] = b.L[i];
        A[fs.V() + i] = b.V[i];
        A[fs.y() + i] = b.y[i];
    }
    A[fs.L() + N - 1] = b.L[6];
    A[fs.V() + N - 1] = b.V[6];
    A[fs.y() + N - 1] = b.y[6];
    A[fs.xB()] = b.x[6];
    A[fs.D()] = b.D;
    return A;
}

// Console that keeps every line.
struct LineLog {
    std::vector<std::string> lines;
    auto sink() {
        return [this](std::string_view l) { lines.emplace_back(l); };
    }
    bool contains(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

}  // namespace corvane::testing
