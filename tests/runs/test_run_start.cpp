/*
 * Checks how the operation mode and the number of completed runs choose where a run starts, and
 * which settings that start forces on it. The choice comes from run_start; start_fixes expresses
 * it as a pointer to the last run's settings or as a stage count, and apply_start_fixes writes
 * these into the new run's settings and reports whether anything changed. The mode names are also
 * checked to survive a round trip through text.
 */
#include <gtest/gtest.h>

#include "runs/builtin_profiles.h"
#include "runs/run_start.h"

namespace corvane {
namespace {

RunSettings last_design_run() {
    RunSettings s;
    s.system = std::string(kMethanolIsopropanolSystem);
    s.sim_mode = SimulationMode::Design;
    s.Ns = 12;
    return s;
}

TEST(RunStart, ByOperationModeAndCompletedRuns) {
    struct Case {
        OperationMode mode;
        int completed_runs;
        RunStart start;
    };
    const Case cases[] = {
        {OperationMode::Startup, 0, RunStart::feed_liquid},
        {OperationMode::Startup, 3, RunStart::feed_liquid},
        {OperationMode::Transient, 0, RunStart::builtin_profile},
        {OperationMode::Transient, 1, RunStart::last_run},
        {OperationMode::TransientFromDefault, 0, RunStart::builtin_profile},
        {OperationMode::TransientFromDefault, 2, RunStart::builtin_profile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(to_string(c.mode)) + " after " + std::to_string(c.completed_runs));
        EXPECT_EQ(run_start(c.mode, c.completed_runs), c.start);
    }
}

TEST(RunStart, FixesTheLastRunsColumnOrTheBuiltinStageCount) {
    const std::optional<RunSettings> last = last_design_run();
    struct Case {
        OperationMode mode;
        int completed_runs;
        const std::optional<RunSettings>& last_run;
        bool continues;
        std::optional<int> Ns;
    };
    const std::optional<RunSettings> none;
    // Continuing takes all three: Transient mode, a completed run and kept settings. Where
    // Transient lacks either of the last two, the built-in profile sets the stage count; Startup
    // fixes nothing, even with a last run at hand.
    const Case cases[] = {
        {OperationMode::Startup, 1, last, false, std::nullopt},
        {OperationMode::Transient, 1, last, true, 12},
        {OperationMode::Transient, 0, none, false, BuiltinProfile::Ns},
        {OperationMode::TransientFromDefault, 1, last, false, BuiltinProfile::Ns},
        // A restored session that kept no last run's settings.
        {OperationMode::Transient, 1, none, false, BuiltinProfile::Ns},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(to_string(c.mode)) + " after " + std::to_string(c.completed_runs));
        const StartFixes f = start_fixes(c.mode, c.completed_runs, c.last_run);
        EXPECT_EQ(f.last_run != nullptr, c.continues);
        if (c.continues) {
            // The fixes point into the optional passed in and hold no copy, so that optional must
            // outlive them.
            EXPECT_EQ(f.last_run, &*c.last_run);
        }
        EXPECT_EQ(f.Ns, c.Ns);
    }
}

TEST(RunStart, ApplyingTheFixesTellsWhetherAValueChanged) {
    const std::optional<RunSettings> last = last_design_run();
    const StartFixes continuation = start_fixes(OperationMode::Transient, 1, last);
    const StartFixes builtin = start_fixes(OperationMode::TransientFromDefault, 1, last);

    RunSettings s;  // ethanol-water, Lab, 7 stages
    s.mode = OperationMode::Transient;
    s.R = 3.5;
    // Three values change here: the system, the simulation mode and the stage count, from 7 to 12.
    // Applying the same fixes again finds them equal and returns false.
    EXPECT_TRUE(apply_start_fixes(continuation, s));
    EXPECT_EQ(s.system, kMethanolIsopropanolSystem);
    EXPECT_EQ(s.sim_mode, SimulationMode::Design);
    EXPECT_EQ(s.Ns, 12);
    EXPECT_EQ(s.R, 3.5);  // the operating values stay the run's own
    EXPECT_FALSE(apply_start_fixes(continuation, s));

    // Each fixed value alone counts as a change.
    RunSettings other_mode = s;
    // The copy already matches the fixes, so the one altered field is what makes the call return
    // true.
    other_mode.sim_mode = SimulationMode::Lab;
    EXPECT_TRUE(apply_start_fixes(continuation, other_mode));
    RunSettings other_system = s;
    other_system.system = std::string(kEthanolWaterSystem);
    EXPECT_TRUE(apply_start_fixes(continuation, other_system));

    // The settings still have 12 stages from the continuation, so the built-in count is a change
    // the first time and none the second.
    EXPECT_TRUE(apply_start_fixes(builtin, s));
    EXPECT_EQ(s.Ns, BuiltinProfile::Ns);
    EXPECT_EQ(s.system, kMethanolIsopropanolSystem);  // the built-in profile fixes only the stage count
    EXPECT_FALSE(apply_start_fixes(builtin, s));
    EXPECT_FALSE(apply_start_fixes(start_fixes(OperationMode::Startup, 1, last), s));
}

TEST(ModeTexts, ReadBackAndRefuseAnyOtherText) {
    for (SimulationMode m : kSimulationModes) EXPECT_EQ(parse_simulation_mode(to_string(m)), m);
    for (OperationMode m : kOperationModes) EXPECT_EQ(parse_operation_mode(to_string(m)), m);
    EXPECT_EQ(to_string(SimulationMode::Design), "Design Simulation");
    // Matching is exact: a difference in case or a trailing space is enough to give nullopt.
    for (const char* other : {"", "Lab", "lab simulation", "Design Simulation ", "Startup"})
        EXPECT_EQ(parse_simulation_mode(other), std::nullopt) << other;
    for (const char* other : {"", "startup", "Transient from default", "Lab Simulation"})
        EXPECT_EQ(parse_operation_mode(other), std::nullopt) << other;
}

}  // namespace
}  // namespace corvane
