// The information line of a refused run names what does not fit and the
// input to change by the page's captions, with the page's bounds.
#include <functional>

#include <gtest/gtest.h>

#include "session/run_pipeline.h"

using namespace corvane;

namespace {

// The line the page shows for settings the session refuses.
std::string refusal_for(const RunSettings& s, const RunSession& session) {
    const std::optional<RunRefused> refused = check_run_request(session, {s, std::nullopt});
    // The fallback equals no expected text, so a case that is wrongly let through fails with a
    // readable difference.
    return refused ? refused->text : "accepted";
}

}  // namespace

TEST(RefusedRunText, NamesTheInputToChange) {
    const struct {
        const char* name;
        std::function<void(RunSettings&, RunSession&)> arrange;
        const char* text;
    } cases[] = {
        {"feed tray of 7 stages with 5 stages",
         [](RunSettings& s, RunSession&) {
             // Tray 6 lies above the highest allowed tray, Ns - 1 = 4, which is the upper bound
             // the text quotes.
             s.Ns = 5;
             s.feed_tray = 6;
         },
         "Feed Tray 6 Does Not Fit 5 Stages!\n Please Change Feed Tray (2-4) or Number of Stages!"},
        {"built-in profile with 8 stages",
         [](RunSettings& s, RunSession&) {
             s.mode = OperationMode::TransientFromDefault;
             s.Ns = 8;
         },
         "Transient from Default Starts from the Built-in 7 Stages!\n"
         " Please Change Number of Stages or Operation Mode!"},
        {"continuation with another stage count",
         [](RunSettings& s, RunSession& session) {
             s.mode = OperationMode::Transient;
             session.app.runcounter = 1;
             // The 12 in the expected text comes from this profile, while s.Ns keeps its default;
             // the case needs that default to differ from 12.
             session.steady_profile = SteadyProfile{12, std::vector<double>(SteadyProfile::stored_size(12))};
         },
         "Transient Continues the Last Run's 12 Stages!\n Please Change Number of Stages or Operation Mode!"},
        {"continuation without a stored profile",
         [](RunSettings& s, RunSession& session) {
             s.mode = OperationMode::Transient;
             // A run is counted but steady_profile stays unset, which gives a different refusal
             // from the stage mismatch above.
             session.app.runcounter = 1;
         },
         "No Completed Run to Continue!\n Please Change Operation Mode!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh settings and a fresh session for each case: a shared session would carry the
        // 12-stage profile into the last case, which needs none stored.
        RunSettings s;
        RunSession session;
        c.arrange(s, session);
        // The whole text is compared, including the line break and the space after it.
        EXPECT_EQ(refusal_for(s, session), c.text);
    }
}
