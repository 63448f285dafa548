/*
 * Prepares the integration: it converts the operating point to molar and SI-based units, places
 * the feed on its tray, and builds the starting profiles. initial_state picks the profiles by the
 * run's start and packs them into one state vector, with clear_liquid_holdup turning liquid
 * heights into moles. column_parameters comes first, since its geometry sets the active area for
 * those holdups. Apart from the stored profile and the solver memory passed in, nothing is
 * changed.
 */
#include "runs/run_setup.h"

#include <stdexcept>
#include <string>

#include "properties/mixture.h"
#include "runs/builtin_profiles.h"
#include "runs/run_start.h"

namespace corvane {

// With the default 45 L/h the flow is 12.5 mL/s, and 25 kW at 55 % give a duty of 13.75 kW.
FeedConversion convert_feed(const BinarySystem& sys, const OperatingPoint& op) {
    FeedConversion c{};
    c.F_mL = op.F_Lh * 1000.0 / 3600.0;
    c.rouLF = LiqStreamDensity(sys, op.zF, op.TF);
    // mL/s to m3/s, times density for kg/s, divided by kg/mol for mol/s.
    c.F = c.F_mL / 1'000'000.0 * c.rouLF / (calMW(sys, op.zF) / 1000.0);
    c.hLF_mol = LiqStreamEnthalpy(sys, op.zF, op.TF);
    c.Qreb_eff = op.Qreb_eff_set / 100.0;
    c.Qreb = c.Qreb_eff * op.RP;
    return c;
}

ColumnParameters column_parameters(const BinarySystem& sys, int Ns, int nF, const OperatingPoint& op,
                                   const TrayGeometry& geometry, const ColumnNumerics& numerics) {
    if (Ns < 3 || nF < 1 || nF > Ns - 1) throw std::invalid_argument("feed tray outside trays 1..Ns-1");
    const FeedConversion feed = convert_feed(sys, op);
    ColumnParameters p;
    p.system = &sys;
    p.Ns = Ns;
    p.R = op.R;
    // The feed vectors cover the trays without the reboiler. nF counts from 1, so tray 3 fills
    // index 2 and the others stay at zero.
    const auto trays = static_cast<std::size_t>(Ns - 1);
    p.Fm.assign(trays, 0.0);
    p.zFm.assign(trays, 0.0);
    p.hLF.assign(trays, 0.0);
    p.Fm[nF - 1] = feed.F;
    p.zFm[nF - 1] = op.zF;
    p.hLF[nF - 1] = feed.hLF_mol;
    p.Qreb = feed.Qreb;
    p.nF = nF;
    p.TF = op.TF;
    p.zF = op.zF;
    p.F = feed.F;
    p.geometry = geometry;
    p.numerics = numerics;
    return p;
}

double clear_liquid_holdup(const BinarySystem& sys, double x, double T, double hcl_mm, double Aactive) {
    return Aactive * (hcl_mm / 1000.0) * LiqStreamDensity(sys, x, T) / (calMW(sys, x) / 1000.0);
}

namespace {

template <class Range>
std::vector<double> to_vector(const Range& r) {
    return std::vector<double>(r.begin(), r.end());
}

}  // namespace

InitialState initial_state(const BinarySystem& sys, OperationMode mode, int runcounter, int Ns, double zF,
                           const TrayGeometry& geometry, std::optional<SteadyProfile>& steady) {
    InitialState s;
    const RunStart start = run_start(mode, runcounter);
    if (start == RunStart::last_run) {
        if (!steady || steady->Ns != Ns || !steady->is_stored_layout())
            throw std::logic_error("a Transient continuation needs the stored profile of a run with the same stages");
        s.xo = to_vector(steady->x());
        s.Po = to_vector(steady->P());
        s.To = to_vector(steady->T());
        s.hclo = to_vector(steady->hcl());
    } else if (start == RunStart::builtin_profile) {
        if (Ns != BuiltinProfile::Ns)
            throw std::logic_error("the built-in steady profile has " + std::to_string(BuiltinProfile::Ns) + " stages");
        const BuiltinProfile& b = builtin_profile(sys);
        s.xo = to_vector(b.x);
        s.Po = to_vector(b.P);
        s.To = to_vector(b.T);
        s.hclo = to_vector(b.hcl);
        // Lets the caller's profile match the start actually used.
        steady = builtin_steady_profile(b);
    } else {
        s.xo.assign(static_cast<std::size_t>(Ns), zF);
        s.Po.resize(static_cast<std::size_t>(Ns));
        s.To.resize(static_cast<std::size_t>(Ns));
        for (int k = 0; k < Ns; ++k) {
            s.Po[k] = 760.0 + k * kStartupPressureStep;
            s.To[k] = BP(sys, zF, s.Po[k]);
        }
        s.hclo.assign(static_cast<std::size_t>(Ns - 1), geometry.Hweir + 0.95);
    }
    const int trays = Ns - 1;
    // Seven stages give 12 entries; the reboiler has profile values but no entry in the state.
    s.state.resize(2 * static_cast<std::size_t>(trays));
    for (int k = 0; k < trays; ++k) {
        s.state[k] = s.xo[k];
        s.state[trays + k] = clear_liquid_holdup(sys, s.xo[k], s.To[k], s.hclo[k], geometry.Aactive);
    }
    return s;
}

// Of the integration warm start only the pressures are set here; its other values stay.
void reset_solver_memory(SolverMemory& mem, const std::vector<double>& Po) {
    mem.integration.P = Po;
    mem.reset_monitor();
}

}  // namespace corvane
