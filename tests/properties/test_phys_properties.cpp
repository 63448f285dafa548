/*
 * Checks the pure-component properties and Wilson activity coefficients of both binary systems,
 * then the lookup of a system by its name. The property tests build a ComponentPair from a
 * temperature in degrees Celsius and a system; its methods return a pair of values, component 1
 * first. Reference values are compared to four digits, while boiling points and pressure scaling
 * test relations that the values must obey.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../support/component_pair.h"
#include "properties/component_data.h"
#include "properties/mixture.h"

namespace corvane {
namespace {

// Relative agreement to four significant digits.
void expect_sig4(double actual, double expected, const std::string& what) {
    // The tolerance follows the size of the expected value: 1339 allows about 0.8, 0.01045 about
    // 6e-6. An expected 0 would leave none, so the tables here hold nonzero values.
    EXPECT_NEAR(actual, expected, 6e-4 * std::abs(expected)) << what;
}

// c1 and c2 are the expected values of components 1 and 2, in the order of the pair that evaluate
// returns.
struct PureCase {
    const BinarySystem* sys;
    double T;
    const char* quantity;
    double c1, c2;
};

// Turns the quantity name of a table row into the call of that name, so one loop serves every row
// and the name can also appear in the failure message. A new quantity needs a branch here.
std::pair<double, double> evaluate(const testing::ComponentPair& p, const std::string& q) {
    if (q == "LiqDensity") return p.LiqDensity();
    if (q == "VaporPressure") return p.VaporPressure();
    if (q == "HeatVaporization") return p.HeatVaporization();
    if (q == "LiqViscosity") return p.LiqViscosity();
    if (q == "VapViscosity") return p.VapViscosity();
    if (q == "VapDensity") return p.VapDensity();
    if (q == "HeatCapacityL") return p.HeatCapacityL();
    // The fatal FAIL() contains a plain return and would not compile in a function with a result.
    // This records the failure and goes on with a pair of zeros.
    ADD_FAILURE() << "unknown quantity " << q;
    return {};
}

TEST(PhysProperties, ReferenceValuesOfThePureComponents) {
    const PureCase cases[] = {
        {&ethanol_water_system, 25, "LiqDensity", 787.0, 1012},
        {&ethanol_water_system, 25, "VaporPressure", 65.58, 23.82},
        {&ethanol_water_system, 25, "HeatVaporization", 43.83, 43.77},
        {&ethanol_water_system, 80, "LiqViscosity", 0.4377, 0.3506},
        {&ethanol_water_system, 80, "VapViscosity", 0.01045, 0.01184},
        {&ethanol_water_system, 80, "VapDensity", 1.587, 0.6211},
        {&methanol_isopropanol_system, 25, "LiqDensity", 782.7, 787.2},
        {&methanol_isopropanol_system, 80, "VaporPressure", 1339, 695.0},
        {&methanol_isopropanol_system, 80, "HeatCapacityL", 85.74, 185.8},
    };
    for (const auto& c : cases) {
        const testing::ComponentPair p(c.T, *c.sys);
        const auto [v1, v2] = evaluate(p, c.quantity);
        const std::string what = std::string(c.sys->name) + " " + c.quantity + " at " + std::to_string(c.T);
        expect_sig4(v1, c.c1, what + " component 1");
        expect_sig4(v2, c.c2, what + " component 2");
    }
}

TEST(PhysProperties, VapourPressureReaches760AtTheNormalBoilingPoints) {
    struct Case {
        const BinarySystem* sys;
        bool first;
        // Rounded to two decimals, so up to 0.005 degrees off. Near 760 mmHg water's vapour
        // pressure climbs by about 27 mmHg per degree, which makes that some 0.14 mmHg, within the
        // 0.3 allowed below.
        double Tb;
    } cases[] = {
        {&ethanol_water_system, true, 78.29},
        {&ethanol_water_system, false, 100.00},
        {&methanol_isopropanol_system, true, 64.75},
        {&methanol_isopropanol_system, false, 82.19},
    };
    for (const auto& c : cases) {
        const auto [p1, p2] = testing::ComponentPair(c.Tb, *c.sys).VaporPressure();
        // Just the component whose boiling point this is must reach 760; the other has a different
        // pressure at that temperature.
        EXPECT_NEAR(c.first ? p1 : p2, 760.0, 0.3) << c.sys->name << " Tb " << c.Tb;
    }
}

TEST(PhysProperties, WilsonCoefficients) {
    struct Case {
        const BinarySystem* sys;
        // Mole fraction of component 1. At x = 0 component 2 is pure, so g2 must be 1 and g1 is
        // the value at infinite dilution; at x = 1 the roles swap.
        double x;
        double g1, g2;
    } cases[] = {
        {&ethanol_water_system, 0.0, 7.730, 1.0},         {&ethanol_water_system, 1.0, 1.0, 2.545},
        {&ethanol_water_system, 0.5, 1.225, 1.485},       {&methanol_isopropanol_system, 0.0, 0.9337, 1.0},
        {&methanol_isopropanol_system, 1.0, 1.0, 0.9221},
    };
    for (const auto& c : cases) {
        const auto [g1, g2] = testing::ComponentPair(50.0, *c.sys).Wilson(c.x);
        expect_sig4(g1, c.g1, std::string(c.sys->name) + " gamma1");
        expect_sig4(g2, c.g2, std::string(c.sys->name) + " gamma2");
    }
}

TEST(PhysProperties, VapourDensityDefaultsTo760AndScalesWithPressure) {
    const testing::ComponentPair p(80.0, ethanol_water_system);
    EXPECT_DOUBLE_EQ(p.VapDensity().first, p.VapDensity(760.0).first);
    // 1520 is twice 760, so the density must double: for water at 80 degrees from about 0.6211 to
    // 1.242.
    EXPECT_NEAR(p.VapDensity(1520.0).second, 2.0 * p.VapDensity().second, 1e-12);
}

TEST(SystemMapping, NamesMapToTheirComponentsAndUnknownNamesAreRefused) {
    // Comparing addresses, not values, proves that the system refers to the shared parameter
    // object itself; a copy with equal numbers would fail.
    EXPECT_EQ(&system_by_name("Ethanol-Water System").Comp1_para, &ethanol_para);
    EXPECT_EQ(&system_by_name("Ethanol-Water System").Comp2_para, &water_para);
    EXPECT_EQ(&system_by_name("Methanol-Isopropanol System").Comp1_para, &methanol_para);
    EXPECT_EQ(&system_by_name("Methanol-Isopropanol System").Sys_para, &methanol_isopropanol_para);
    EXPECT_EQ(system_by_name("Methanol-Isopropanol System").Sys_para.MVC, "MeOH");
    // The two lookups differ on an unknown name: find_system returns null, which its caller must
    // test for, while system_by_name throws.
    EXPECT_EQ(find_system("Benzene-Toluene System"), nullptr);
    EXPECT_THROW(system_by_name(""), std::invalid_argument);
}

}  // namespace
}  // namespace corvane
