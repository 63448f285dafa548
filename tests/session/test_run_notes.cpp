/*
 * Builds run reports by hand and checks the exact notes early_end_notes gives for them, so no
 * simulation has to run. Each case sets how the whole run stopped and, if there was an
 * intervention, how the phase before it ended. Comparing whole lists pins both the wording and the
 * number of notes, including the cases that must give none.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "session/run_notes.h"

namespace corvane::batch {
namespace {

TEST(RunNotes, RunsEndedEarlyAreToldWithTheTimeReachedTheReasonAndAHint) {
    // An empty `phase1` means a run without an intervention, whereas RunStop{} means an
    // intervention whose first phase ended normally. The tt of 10 appears in the notes as 600 s.
    const auto report = [](RunStop stop, std::optional<RunStop> phase1) {
        RunReport r;
        r.run_number = 3;
        r.settings.tt = 10;
        r.series.t_val = {0, 1, 2, 245};
        r.stop = stop;
        if (phase1) {
            r.intervention.emplace();
            r.intervention->settings.t_I = 120;
            r.intervention->t2 = 57;
            r.intervention->phase1_end = *phase1;
        }
        return r;
    };
    // The two flows appear in the note as 0.81 boiled and 0.67 arriving, and 245.3 is shown as 245
    // s.
    const RunStop dry{StopCause::reboiler_dry, 245.3, 0, 0.81, 0.67};
    const RunStop tray{StopCause::tray_dry, 57.2, 4, -0.01};
    const struct {
        RunReport report;
        std::vector<std::string> notes;
    } cases[] = {
        {report({}, {}), {}},
        {report(dry, {}),
         {"run 3 ended early at 245 s of 600 s: the reboiler boils dry: more vapour is drawn than liquid reaches it "
          "(0.81 mol/s boiled, 0.67 mol/s arriving); try: lower the reboiler power or raise the feed flow"}},
        {report({StopCause::step_size, 245.0}, {}),
         {"run 3 ended early at 245 s of 600 s: the integration's step fell below the time resolution; try: change "
          "the reboiler power or the reflux ratio a little"}},
        {report({}, tray),
         {"run 3: the first phase ended early at 57 s, before the intervention at 120 s: tray 4 runs dry; try: raise "
          "the reflux ratio or the feed flow, or lower the reboiler power"}},
        {report({StopCause::cancelled, 245.0}, RunStop{}), {}},
    };
    for (const auto& c : cases) EXPECT_EQ(early_end_notes(c.report), c.notes);
}

}  // namespace
}  // namespace corvane::batch
