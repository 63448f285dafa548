#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "model/hydraulics.h"
#include "properties/mixture.h"

namespace corvane {
namespace {

// Relative agreement to the five significant digits the worked tray lists.
void expect_sig5(double actual, double expected, const std::string& what) {
    // Rounding to five digits is off by at most half a unit in the last place, 5e-5 relative for a
    // value near 1.0000, so 6e-5 accepts a correctly rounded figure with little to spare.
    EXPECT_NEAR(actual, expected, 6e-5 * std::abs(expected)) << what;
}

// The worked tray: tray 3 of the built-in ethanol-water profile.
struct WorkedTray {
    double x = 0.24052763, T = 82.66172558, P = 762.38401397, y = 0.534327;
    double V = 0.28567763, L = 0.73390785, M = 4.22176;
    TrayLiquid liquid() const { return {M, x, T, P}; }
    TrayVapour vapour() const { return {V, y}; }
};

// A froth of clear-liquid height hcl (mm) and density phiE over a liquid of
// density rouL and molar mass MWL: what the weir outflow reads.
TrayFroth froth_of(double hcl, double phiE, double rouL, double MWL) {
    TrayFroth f{};
    f.hcl = hcl;
    f.phiE = phiE;
    f.rouL = rouL;
    f.MWL = MWL;
    return f;
}

TEST(TrayHydraulics, WorkedTrayGivesEveryListedValue) {
    const WorkedTray w;
    const TrayHydraulics hyd(ethanol_water_system, TrayGeometry{});
    const TrayEfficiency e = hyd.efficiency(w.liquid(), w.vapour(), w.L);
    const TrayFroth f = hyd.froth(w.liquid(), w.vapour());
    const WeirOutflow o = hyd.weir_outflow(f);
    const TrayPressureDrop d = hyd.pressure_drop(w.liquid(), w.vapour());

    const struct {
        const char* name;
        double actual, expected;
    } cases[] = {
        {"rouL", f.rouL, 844.88},
        {"rouG", f.rouG, 1.1325},
        {"Ng", e.Ng, 1.2298},
        {"NL", e.NL, 3.6496},
        {"m", e.m, 0.75812},
        {"S", e.S, 0.29510},
        {"Nog", e.Nog, 1.1186},
        {"EmV", e.EmV, 0.67326},
        {"QV", f.QV, 0.0083148},
        {"hcl", f.hcl, 9.1059},
        {"uA", f.uA, 0.61259},
        {"phiE", f.phiE, 0.67274},
        {"hFe", f.hFe, 13.536},
        {"how", o.how, 3.5355},
        {"Lcal", o.Lcal, 0.73284},
        {"uH", d.uH, 7.1067},
        {"Cv", hyd.slot_coefficient(), 0.71023},
        {"hH", d.hH, 10.574},
        {"ht", d.ht, 19.680},
        {"delP", d.delP, 1.2234},
        {"C", hyd.weir_coefficient(), 611.664},
    };
    for (const auto& c : cases) expect_sig5(c.actual, c.expected, c.name);
    // Its clear liquid (9.106 mm) stays below the 10 mm weir.
    EXPECT_EQ(hyd.startup_weir_outflow(w.liquid()), 0.0);
}

TEST(TrayHydraulics, WeirCrestLimits) {
    const TrayHydraulics hyd(ethanol_water_system, TrayGeometry{});
    const WorkedTray w;
    const double rouL = LiqStreamDensity(ethanol_water_system, w.x, w.T);
    const double MWL = calMW(ethanol_water_system, w.x) / 1000.0;
    // Froth exactly at the crest overflows through the formula, with zero flow.
    const WeirOutflow at = hyd.weir_outflow(froth_of(5.0, 0.5, rouL, MWL));
    EXPECT_EQ(at.how, 0.0);
    EXPECT_EQ(at.Lcal, 0.0);
    EXPECT_EQ(hyd.weir_outflow(froth_of(4.9, 0.5, rouL, MWL)).Lcal, 0.0);
    EXPECT_GT(hyd.weir_outflow(froth_of(5.1, 0.5, rouL, MWL)).Lcal, 0.0);

    // The start-up estimate needs clear liquid strictly above the weir.
    const auto holdup_for = [&](double hcl_mm) { return hcl_mm / 1000.0 * TrayGeometry{}.Aactive * rouL / MWL; };
    EXPECT_EQ(hyd.startup_weir_outflow({holdup_for(9.999), w.x, w.T, w.P}), 0.0);
    EXPECT_GT(hyd.startup_weir_outflow({holdup_for(10.95), w.x, w.T, w.P}), 0.0);
}

// The liquid-phase transfer units from the sixth power of the gas-phase
// units' viscosity factor give pow's to rounding, over the trays' range of
// compositions and temperatures of both systems; the other terms are the same.
TEST(TrayHydraulics, LiquidUnitsFromSharedPowerMatchPowToRounding) {
    for (const BinarySystem* sys : {&ethanol_water_system, &methanol_isopropanol_system}) {
        const TrayHydraulics by_pow(*sys, TrayGeometry{});
        const TrayHydraulics shared(*sys, TrayGeometry{}, ColumnNumerics{.liquid_units_from_shared_power = true});
        for (double x : {0.0, 0.02, 0.3, 0.7, 1.0}) {
            const double P = 770.0;
            const TrayLiquid liquid{3.0, x, BP(*sys, x, P), P};
            const EfficiencyLiquidTerms a = by_pow.efficiency_liquid_terms(liquid);
            const EfficiencyLiquidTerms b = shared.efficiency_liquid_terms(liquid);
            EXPECT_EQ(a.visL_factor, b.visL_factor);
            EXPECT_EQ(a.m, b.m);
            EXPECT_NEAR(b.NL, a.NL, 2e-15 * a.NL) << sys->name << " x " << x;
        }
    }
}

// The weir formula's power as h * sqrt(h) gives pow's outflow to rounding,
// from just over the crest to a deep crest, and no flow at or below it.
TEST(TrayHydraulics, WeirPowerBySquareRootMatchesPowToRounding) {
    const TrayHydraulics by_pow(ethanol_water_system, TrayGeometry{});
    const TrayHydraulics by_root(ethanol_water_system, TrayGeometry{},
                                 ColumnNumerics{.weir_power_by_square_root = true});
    const WorkedTray w;
    const double rouL = LiqStreamDensity(ethanol_water_system, w.x, w.T);
    const double MWL = calMW(ethanol_water_system, w.x) / 1000.0;
    for (double hcl : {4.9, 5.0, 5.0001, 5.1, 7.3, 9.1059, 12.0, 25.0, 60.0}) {
        SCOPED_TRACE(hcl);
        const TrayFroth f = froth_of(hcl, 0.6, rouL, MWL);
        const WeirOutflow a = by_pow.weir_outflow(f), b = by_root.weir_outflow(f);
        EXPECT_EQ(a.how, b.how);
        if (a.Lcal == 0.0)
            EXPECT_EQ(b.Lcal, 0.0);
        else
            EXPECT_NEAR(b.Lcal, a.Lcal, 4e-16 * a.Lcal);
    }
}

TEST(TrayHydraulics, NoFlowLimitsFollowIeeeArithmetic) {
    const TrayHydraulics hyd(ethanol_water_system, TrayGeometry{});
    const WorkedTray w;
    // No liquid leaving, some vapour: infinite stripping factor, no efficiency.
    const TrayEfficiency dry = hyd.efficiency(w.liquid(), w.vapour(), 0.0);
    EXPECT_EQ(dry.S, std::numeric_limits<double>::infinity());
    EXPECT_EQ(dry.EmV, 0.0);
    // No vapour: clear liquid is the froth, no slot head.
    const TrayFroth still = hyd.froth(w.liquid(), {0.0, w.y});
    EXPECT_EQ(still.uA, 0.0);
    EXPECT_EQ(still.phiE, 1.0);
    EXPECT_EQ(still.hFe, still.hcl);
    const TrayPressureDrop d = hyd.pressure_drop(w.liquid(), {0.0, w.y});
    EXPECT_EQ(d.hH, 0.0);
    EXPECT_EQ(d.ht, d.hcl);
}

TEST(TrayHydraulics, PressureProfileCarriesEachTrayDropToEveryStageBelow) {
    const TrayHydraulics hyd(ethanol_water_system, TrayGeometry{});
    const WorkedTray w;
    constexpr int Ns = 4;
    const double V[Ns] = {w.V, 0.0, 2 * w.V, 9.0};  // the reboiler's vapour is not used
    const double y[Ns] = {w.y, w.y, w.y, 0.0};
    const double M[Ns - 1] = {w.M, 2 * w.M, w.M};
    const double x[Ns - 1] = {w.x, w.x, w.x};
    const double T[Ns - 1] = {w.T, w.T, w.T};
    const double P[Ns] = {770.0, 771.0, 772.0, 773.0};
    double Pn[Ns];
    const TrayArrays trays{.M = M, .x = x, .T = T, .P = P, .V = V, .y = y};
    hyd.pressure_profile(Ns, trays, Pn);
    EXPECT_EQ(Pn[0], 760.0);
    for (int n = 0; n < Ns - 1; ++n) {
        const double drop = hyd.pressure_drop({M[n], x[n], T[n], P[n]}, {V[n], y[n]}).delP;
        EXPECT_GT(drop, 0.0);
        EXPECT_NEAR(Pn[n + 1] - Pn[n], drop, 1e-10) << "tray " << n + 1;
    }
}

}  // namespace
}  // namespace corvane
