#pragma once
// Columns and states shared by the model tests.

#include <cmath>
#include <string>
#include <vector>

#include "model/column_parameters.h"
#include "model/flow_system.h"
#include "runs/builtin_profiles.h"
#include "model/solver_memory.h"
#include "properties/mixture.h"

namespace corvane::testing {

inline constexpr double kStartupPressureStep = 0.7500616827041697;  // mmHg per stage (100 Pa)

// The laboratory column: feed in L/h, reboiler power in kW at an efficiency in %.
inline ColumnParameters lab_column(const BinarySystem& sys = ethanol_water_system, int Ns = 7, int nF = 3,
                                   double F_Lh = 45.0, double zF = 0.15, double TF = 25.0, double R = 2.87,
                                   double RP = 21.1, double eff = 55.0) {
    ColumnParameters p;
    p.system = &sys;
    p.Ns = Ns;
    p.R = R;
    p.nF = nF;
    p.TF = TF;
    p.zF = zF;
    const double F_mL = F_Lh * 1000.0 / 3600.0;
    const double rouLF = LiqStreamDensity(sys, zF, TF);
    p.F = F_mL / 1e6 * rouLF / (calMW(sys, zF) / 1000.0);
    p.Qreb = eff / 100.0 * RP;
    p.zFm.assign(static_cast<std::size_t>(Ns - 1), 0.0);
    p.Fm.assign(static_cast<std::size_t>(Ns - 1), 0.0);
    p.hLF.assign(static_cast<std::size_t>(Ns - 1), 0.0);
    p.zFm[static_cast<std::size_t>(nF - 1)] = zF;
    p.Fm[static_cast<std::size_t>(nF - 1)] = p.F;
    p.hLF[static_cast<std::size_t>(nF - 1)] = LiqStreamEnthalpy(sys, zF, TF);
    return p;
}

inline std::vector<double> startup_pressures(int Ns) {
    std::vector<double> P(static_cast<std::size_t>(Ns));
    for (int k = 0; k < Ns; ++k) P[static_cast<std::size_t>(k)] = 760.0 + k * kStartupPressureStep;
    return P;
}

// Holdup of clear liquid of height hcl (mm) on the active area.
inline double clear_liquid_holdup(const ColumnParameters& p, double x, double T, double hcl) {
    const BinarySystem& sys = *p.system;
    return p.geometry.Aactive * (hcl / 1000.0) * LiqStreamDensity(sys, x, T) / (calMW(sys, x) / 1000.0);
}

// Start-up state: feed liquid on every tray, clear liquid 0.95 mm above the weir.
inline std::vector<double> startup_state(const ColumnParameters& p) {
    const int N = p.Ns;
    const auto P = startup_pressures(N);
    std::vector<double> Var(static_cast<std::size_t>(2 * (N - 1)));
    for (int k = 0; k < N - 1; ++k) {
        const double T = BP(*p.system, p.zF, P[static_cast<std::size_t>(k)]);
        Var[static_cast<std::size_t>(k)] = p.zF;
        Var[static_cast<std::size_t>(N - 1 + k)] = clear_liquid_holdup(p, p.zF, T, p.geometry.Hweir + 0.95);
    }
    return Var;
}

// Memory as a run driver leaves it just before integrating from Po.
inline SolverMemory fresh_memory(const std::vector<double>& Po) {
    SolverMemory mem;
    mem.integration.P = Po;
    mem.evaluation.P = Po;
    mem.reset_monitor();
    mem.stalled_evaluations = 0;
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
