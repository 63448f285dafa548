/*
 * Checks the values a run is built from before integration: the converted feed, the per-tray feed
 * vectors, the derived tray areas, the first state vector and the cleared solver memory. The
 * function initial_state picks its starting profile from the operation mode and the completed-run
 * count. It works on an optional SteadyProfile owned by the caller: a start-up leaves it empty, a
 * built-in start fills it, and a continuation needs it filled beforehand for the same stage count.
 * The state holds Ns - 1 compositions followed by Ns - 1 holdups.
 */
#include <gtest/gtest.h>

#include "properties/mixture.h"
#include "runs/builtin_profiles.h"
#include "runs/run_setup.h"

namespace corvane {
namespace {

// In order: feed in L/h, feed fraction, feed temperature in degC, reflux ratio, reboiler power in
// kW and reboiler efficiency in percent. So 45 L/h becomes 45000 / 3600 = 12.5 mL/s.
const OperatingPoint kDefaultPoint{45, 0.15, 25, 2.87, 21.1, 55};

TEST(FeedConversion, UnitsAndFeedVectorsOnTray3) {
    const FeedConversion c = convert_feed(ethanol_water_system, kDefaultPoint);
    EXPECT_DOUBLE_EQ(c.F_mL, 12.5);
    EXPECT_NEAR(c.Qreb, 0.55 * 21.1, 1e-12);
    EXPECT_NEAR(c.rouLF, LiqStreamDensity(ethanol_water_system, 0.15, 25), 1e-12);
    EXPECT_NEAR(c.F, 12.5e-6 * c.rouLF / (calMW(ethanol_water_system, 0.15) / 1000), 1e-15);

    const ColumnParameters p = column_parameters(ethanol_water_system, 7, 3, kDefaultPoint);
    // Tray 3 is index 2. The vectors have Ns - 1 = 6 entries, so the last stage has no place for a
    // feed and feed tray 7 is refused below.
    const std::vector<double> expected_Fm{0, 0, c.F, 0, 0, 0};
    EXPECT_EQ(p.Fm, expected_Fm);
    EXPECT_EQ(p.zFm, (std::vector<double>{0, 0, 0.15, 0, 0, 0}));
    EXPECT_EQ(p.hLF, (std::vector<double>{0, 0, c.hLF_mol, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(p.Qreb, c.Qreb);
    EXPECT_THROW(column_parameters(ethanol_water_system, 7, 7, kDefaultPoint), std::invalid_argument);
}

TEST(TrayGeometryValues, DerivedAreas) {
    const TrayGeometry g;
    EXPECT_NEAR(g.Lw, 72.5708, 1e-4);
    EXPECT_NEAR(g.Plate, 17087.32, 1e-2);
    EXPECT_NEAR(g.OA, 13573.22, 1e-2);
    // OA divided by 1e6, from mm2 to m2.
    EXPECT_NEAR(g.Aactive, 0.0135732, 1e-7);
    EXPECT_NEAR(g.FOA, 0.0862, 1e-4);
}

TEST(InitialState, StartupWithFiveStages) {
    std::optional<SteadyProfile> steady;
    const InitialState s = initial_state(ethanol_water_system, OperationMode::Startup, 0, 5, 0.15, {}, steady);
    // Pressure rises by about 0.75006 per stage, so the fifth is at 760 + 4 * 0.75006, and each
    // stage starts at the feed's boiling point for its own pressure.
    const double Po[] = {760, 760.75006, 761.50012, 762.25019, 763.00025};
    ASSERT_EQ(s.Po.size(), 5u);
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(s.Po[k], Po[k], 1e-5);
        EXPECT_NEAR(s.To[k], BP(ethanol_water_system, 0.15, s.Po[k]), 1e-12);
        EXPECT_DOUBLE_EQ(s.xo[k], 0.15);
    }
    EXPECT_EQ(s.hclo, std::vector<double>(4, 10.95));
    ASSERT_EQ(s.state.size(), 8u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_DOUBLE_EQ(s.state[k], 0.15);
        EXPECT_NEAR(s.state[4 + k],
                    clear_liquid_holdup(ethanol_water_system, 0.15, s.To[k], 10.95, TrayGeometry{}.Aactive), 1e-12);
    }
    EXPECT_FALSE(steady.has_value());
}

TEST(InitialState, TransientFromDefaultBuildsTheBuiltInProfile) {
    for (const BinarySystem* sys : {&ethanol_water_system, &methanol_isopropanol_system}) {
        // Transient with no completed run has nothing to continue from, so it must give the same
        // start as TransientFromDefault does even after three runs.
        for (auto [mode, runcounter] :
             {std::pair{OperationMode::TransientFromDefault, 3}, std::pair{OperationMode::Transient, 0}}) {
            std::optional<SteadyProfile> steady;
            const InitialState s = initial_state(*sys, mode, runcounter, 7, 0.3, {}, steady);
            const BuiltinProfile& b = builtin_profile(*sys);
            ASSERT_TRUE(steady.has_value());
            // 37 is 5 * 7 + 2: the values end with the temperatures, which begin at 4 * 7 + 2 =
            // 30, so index 36 is the last stage's.
            EXPECT_EQ(steady->values.size(), 37u);
            EXPECT_DOUBLE_EQ(steady->Lo(), b.Lo);
            EXPECT_DOUBLE_EQ(steady->values[36], b.T[6]);
            EXPECT_EQ(s.Po, std::vector<double>(b.P.begin(), b.P.end()));
            ASSERT_EQ(s.state.size(), 12u);
            for (int k = 0; k < 6; ++k) {
                EXPECT_DOUBLE_EQ(s.state[k], b.x[k]);
                EXPECT_NEAR(s.state[6 + k], clear_liquid_holdup(*sys, b.x[k], b.T[k], b.hcl[k], TrayGeometry{}.Aactive),
                            1e-12);
            }
        }
    }
    // Ethanol-water tray 3 of the built-in profile holds about 4.22 mol.
    std::optional<SteadyProfile> steady;
    const InitialState s =
        initial_state(ethanol_water_system, OperationMode::TransientFromDefault, 0, 7, 0.15, {}, steady);
    EXPECT_NEAR(s.state[6 + 2], 4.22176, 2e-4);
}

TEST(InitialState, TransientAfterARunContinuesFromTheStoredProfile) {
    const int Ns = 5;
    SteadyProfile stored;
    stored.Ns = Ns;
    stored.values.resize(SteadyProfile::stored_size(Ns));
    // Filler that differs at each index, so a wrong offset shows; the first five values, 0.00 to
    // 0.04, are read back as compositions.
    for (std::size_t i = 0; i < stored.values.size(); ++i) stored.values[i] = 0.01 * static_cast<double>(i);
    for (int k = 0; k < Ns; ++k) {
        // With Ns = 5 the temperatures take indices 22 to 26, the pressures 27 to 31 and the clear
        // liquid, one entry fewer, 32 to 35.
        stored.values[4 * Ns + 2 + k] = 80.0 + k;   // temperatures
        stored.values[5 * Ns + 2 + k] = 760.0 + k;  // pressures
    }
    for (int k = 0; k < Ns - 1; ++k) stored.values[6 * Ns + 2 + k] = 9.0 + k;  // clear liquid
    std::optional<SteadyProfile> steady = stored;
    const InitialState s = initial_state(ethanol_water_system, OperationMode::Transient, 1, Ns, 0.15, {}, steady);
    EXPECT_EQ(s.xo, (std::vector<double>{0.0, 0.01, 0.02, 0.03, 0.04}));
    EXPECT_EQ(s.Po, (std::vector<double>{760, 761, 762, 763, 764}));
    EXPECT_EQ(s.hclo, (std::vector<double>{9, 10, 11, 12}));
    EXPECT_EQ(steady->values, stored.values);  // left as stored

    std::optional<SteadyProfile> none;
    EXPECT_THROW(initial_state(ethanol_water_system, OperationMode::Transient, 1, Ns, 0.15, {}, none),
                 std::logic_error);
    std::optional<SteadyProfile> other_stages = stored;
    EXPECT_THROW(initial_state(ethanol_water_system, OperationMode::Transient, 1, 6, 0.15, {}, other_stages),
                 std::logic_error);
}

TEST(SolverMemoryReset, BeforeIntegration) {
    SolverMemory mem;
    mem.stop_requested = true;
    mem.watch_armed = true;
    mem.passes_since_armed = 3;
    mem.failures_in_a_row = 7;
    mem.stalled_evaluations = 4;
    reset_solver_memory(mem, {760, 761});
    EXPECT_FALSE(mem.stop_requested);
    EXPECT_FALSE(mem.watch_armed);
    EXPECT_EQ(mem.passes_since_armed, 0);
    EXPECT_EQ(mem.failures_in_a_row, 0);
    EXPECT_EQ(mem.stalled_evaluations, 4);  // the stall counter is reset once per run, not per integration
    EXPECT_EQ(mem.integration.P, (std::vector<double>{760, 761}));
}

}  // namespace
}  // namespace corvane
