/*
 * Checks the mixture functions of the two binary systems, ethanol-water and methanol-isopropanol,
 * against tabulated values and against conditions that need no table. The equilibrium tests solve
 * a bubble temperature first and pass it on to the composition and slope functions, so an error in
 * the solve shows up there too. The enthalpy and stream tests call their functions at fixed
 * temperatures instead. Temperatures are in degrees Celsius and pressures in mmHg, except in the
 * heat-capacity integral, which takes kelvin.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../support/mixture_functions.h"
#include "properties/component_data.h"
#include "properties/mixture.h"

namespace corvane {
namespace {

void expect_sig4(double actual, double expected, const std::string& what) {
    // A relative tolerance shrinks to nothing at an expected 0, as for y at x = 0, so that case
    // gets an absolute one.
    if (expected == 0.0) {
        EXPECT_NEAR(actual, 0.0, 1e-9) << what;
    } else {
        // Rounding to four digits shifts a value by at most 5e-4 of itself (1.000 against 1.0005);
        // 6e-4 leaves a little room above that.
        EXPECT_NEAR(actual, expected, 6e-4 * std::abs(expected)) << what;
    }
}

struct EquilibriumCase {
    const BinarySystem* sys;
    double x, bp, y, slope;
};

TEST(Equilibrium, BubblePointsCompositionsAndSlopesAt760) {
    // Ethanol-water boils lower at x = 0.9 (78.173) than at either pure end, so its bubble point
    // does not fall steadily with x. There y = 0.9014 is barely above x.
    const EquilibriumCase cases[] = {
        {&ethanol_water_system, 0.0, 100.00, 0.0, 16.81},
        {&ethanol_water_system, 0.1, 86.010, 0.4450, 1.915},
        {&ethanol_water_system, 0.5, 79.979, 0.6534, 0.6454},
        {&ethanol_water_system, 0.9, 78.173, 0.9014, 0.8902},
        {&ethanol_water_system, 1.0, 78.290, 1.0, 1.0},
        {&methanol_isopropanol_system, 0.0, 82.187, 0.0, 1.776},
        {&methanol_isopropanol_system, 0.5, 72.912, 0.6679, 1.386},
        {&methanol_isopropanol_system, 1.0, 64.751, 1.0, 1.0},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.sys->name) + " x=" + std::to_string(c.x);
        const double T = BP(*c.sys, c.x, 760.0);
        EXPECT_NEAR(T, c.bp, 2e-3) << what;
        // The residual tests the solved temperature itself, free of the table's rounding.
        EXPECT_NEAR(testing::bubble_pressure_residual(*c.sys, T, c.x, 760.0), 0.0, 1e-6) << what;
        expect_sig4(EquilibriumY(*c.sys, c.x, T, 760.0), c.y, what + " y");
        expect_sig4(EQslope_TP(*c.sys, c.x, T, 760.0), c.slope, what + " slope");
        // EquilibriumXY is given no temperature, yet must arrive at the same y.
        expect_sig4(EquilibriumXY(*c.sys, c.x, 760.0), c.y, what + " EquilibriumXY");
    }
}

TEST(Equilibrium, BubblePointConvergesFromFarFirstGuessesAndOtherPressures) {
    for (const BinarySystem* sys : {&ethanol_water_system, &methanol_isopropanol_system}) {
        for (double x : {0.0, 0.03, 0.3, 0.7, 0.97, 1.0}) {
            for (double P : {600.0, 760.0, 800.0}) {
                const double ref = BP(*sys, x, P);
                // The fourth argument replaces the solver's own first guess; starts from -50 to
                // 300 must end at the same root.
                for (double T0 : {-50.0, 20.0, 150.0, 300.0}) {
                    const double T = bubble_temperature(*sys, x, P, T0);
                    EXPECT_NEAR(T, ref, 1e-6) << sys->name << " x=" << x << " P=" << P << " T0=" << T0;
                }
                // Agreement among the guesses would not prove a root, so the residual is checked
                // too, with a tolerance that grows with P.
                EXPECT_NEAR(testing::bubble_pressure_residual(*sys, ref, x, P), 0.0, 1e-6 * P);
            }
        }
    }
}

TEST(Equilibrium, BubblePointIsFiniteSlightlyOutsideTheCompositionRange) {
    // The flow solve may try compositions just outside 0..1.
    for (double x : {-0.01, 1.01}) {
        const double T = BP(ethanol_water_system, x, 760.0);
        EXPECT_TRUE(std::isfinite(T)) << x;
        EXPECT_NEAR(testing::bubble_pressure_residual(ethanol_water_system, T, x, 760.0), 0.0, 1e-6) << x;
    }
}

TEST(Enthalpy, ReferenceStateAndValuesAt80C) {
    for (const BinarySystem* sys : {&ethanol_water_system, &methanol_isopropanol_system}) {
        // Liquid enthalpy is counted from 25 degrees, so it must vanish there whatever the
        // composition.
        for (double x : {0.0, 0.4, 1.0}) EXPECT_NEAR(LiqStreamEnthalpy(*sys, x, 25.0), 0.0, 1e-12);
    }
    expect_sig4(LiqStreamEnthalpy(ethanol_water_system, 0.5, 80.0), 5.541, "EtOH-water hL");
    expect_sig4(testing::vapour_enthalpy(ethanol_water_system, 0.5, 80.0), 45.81, "EtOH-water HV");
    expect_sig4(LiqStreamEnthalpy(methanol_isopropanol_system, 0.5, 80.0), 7.185, "MeOH-IPA hL");
    expect_sig4(testing::vapour_enthalpy(methanol_isopropanol_system, 0.5, 80.0), 44.19, "MeOH-IPA HV");
}

TEST(Enthalpy, ClosedFormIntegralMatchesAQuadrature) {
    // Composite Simpson rule with many panels on the heat-capacity polynomial.
    const auto& p = ethanol_para.CpL;
    const auto cp = [&p](double T) { return p[0] + p[1] * T + p[2] * T * T + p[3] * T * T * T + p[4] * T * T * T * T; };
    const double a = 298.15, b = 371.3;
    const int n = 2000;
    const double h = (b - a) / n;
    double s = cp(a) + cp(b);
    // Simpson weights: 4 at odd points, 2 at even inner ones, 1 at both ends. They need an even n.
    for (int i = 1; i < n; ++i) s += cp(a + i * h) * (i % 2 ? 4.0 : 2.0);
    EXPECT_NEAR(liquid_heat_capacity_integral(ethanol_para, a, b), s * h / 3.0, 1e-7);
}

struct StreamCase {
    const BinarySystem* sys;
    double mw, w, rhoL, rhoG, muL, muG;
};

TEST(StreamProperties, ValuesAtHalfMoleFractionAnd80C) {
    // The columns hang together: 0.71875 * 32.0 = 23 is the first component's mass in a
    // half-and-half mole, and 1.104 * 46.07 / 32.0 gives 1.589, the second vapour density within
    // tolerance.
    const StreamCase cases[] = {
        {&ethanol_water_system, 32.0, 0.71875, 787.7, 1.104, 0.3941, 0.01114},
        {&methanol_isopropanol_system, 46.07, 0.3477, 730.5, 1.590, 0.4175, 0.01037},
    };
    for (const auto& c : cases) {
        const std::string n(c.sys->name);
        expect_sig4(calMW(*c.sys, 0.5), c.mw, n + " calMW");
        expect_sig4(mol_to_mass(*c.sys, 0.5), c.w, n + " mol_to_mass");
        expect_sig4(LiqStreamDensity(*c.sys, 0.5, 80.0), c.rhoL, n + " rhoL");
        expect_sig4(VapStreamDensity(*c.sys, 0.5, 80.0), c.rhoG, n + " rhoG");
        expect_sig4(LiqStreamViscosity(*c.sys, 0.5, 80.0), c.muL, n + " muL");
        expect_sig4(VapStreamViscosity(*c.sys, 0.5, 80.0), c.muG, n + " muG");
    }
}

}  // namespace
}  // namespace corvane
