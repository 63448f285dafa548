// The batch program's step test as a user makes it: the settled
// closed-loop column stepped, its fit and PI settings read back from the
// JSON, the tuned scenario run again; the step test's refusals; and the
// loops' scores in the summary of a closed-loop run with an event.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <nlohmann/json.hpp>
#include <string>

#include "../support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using corvane::testing_files::file_text;
using Json = nlohmann::json;

// Runs the built batch program through the shell in a scratch folder and judges it by its exit
// status, its error output and the JSON files it leaves there. run_program gathers the status and
// both outputs into a Finished, and the fixture supplies the folder and a two-run scenario. The
// tests check the status before they parse a JSON file, since a failed run may not have written
// one. In the first test the second call depends on the tuned scenario that the first call wrote.
struct Finished {
    int exit_code = -1;
    std::string out, err;
};

Finished run_program(const fs::path& dir, const std::string& args) {
    // The cd comes first so that plain names such as fit.json are read and written in the scratch
    // folder. The args are left unquoted for the shell to split, so a caller quotes a value with
    // spaces itself, as the --events text does.
    const std::string command =
        "cd '" + dir.string() + "' && '" CORVANE_BATCH_PROGRAM "' " + args + " > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    Finished f;
    // std::system returns a wait status, not the exit code, so it has to be unpacked. An end by
    // signal becomes 128 plus its number, for example 137 for signal 9, which cannot be mistaken
    // for the 0, 2 or 5 expected here.
    f.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Read at once, because the next call in the same folder overwrites both files.
    f.out = file_text(dir / "out.txt");
    f.err = file_text(dir / "err.txt");
    return f;
}

class StepTestProgram : public ::testing::Test {
protected:
    // The stream is a temporary that closes at the end of its statement, so settle.json is
    // complete before a test starts the program.
    void SetUp() override {
        // The everyday column settled for 20 minutes under its level loops,
        // then a Transient run of 8 minutes that the step test steps.
        std::ofstream(dir_ / "settle.json")
            << R"([{"model": "closed-loop", "time": 20, "reflux": 2.87, "reboiler-power": 21.1},
                   {"model": "closed-loop", "mode": "transient", "time": 8, "reflux": 2.87, "reboiler-power": 21.1}])";
    }
    // Must stay declared before dir_: members are initialised in this order, and dir_ takes its
    // path from scratch_.
    const corvane::testing_files::ScratchFolder scratch_{"corvane_step_test_program"};
    const fs::path dir_ = scratch_.path();
};

TEST_F(StepTestProgram, FitsTheReboilerAndItsSettingsRunAgain) {
    const Finished f = run_program(dir_,
                                   "--scenario settle.json --no-files --quiet --step-test reboiler-power --step-size 1 "
                                   "--response T7 --json fit.json --tuned tuned.json");
    ASSERT_EQ(f.exit_code, 0) << f.err;
    const Json j = Json::parse(file_text(dir_ / "fit.json"));
    EXPECT_EQ(j["step"]["input"], "reboiler-power");
    // The scenario's reboiler power of 21.1 plus the step size of 1.
    EXPECT_DOUBLE_EQ(j["step"]["after"].get<double>(), 22.1);
    EXPECT_GT(j["model"]["gain"].get<double>(), 0.0);
    EXPECT_LT(j["residual"]["relative"].get<double>(), 0.05);
    // The SIMC settings for tauc = theta.
    const double k = j["model"]["gain"], tau = j["model"]["time_constant"], theta = j["model"]["dead_time"];
    EXPECT_DOUBLE_EQ(j["simc"]["closed_loop_time_constant"].get<double>(), theta);
    // The SIMC gain is tau / (k * (tauc + theta)), and with tauc = theta the bracket becomes 2 *
    // theta. For example, k = 2, tau = 100 and theta = 5 give 100 / (2 * 2 * 5) = 5.
    EXPECT_NEAR(j["simc"]["gain"].get<double>(), tau / (k * 2.0 * theta), 1e-9);
    // The curve: the response and the fit over the same times, close.
    const Json& curve = j["curve"];
    // The loop below indexes all three arrays by the length of t, so unequal lengths must end the
    // test here.
    ASSERT_EQ(curve["t"].size(), curve["response"].size());
    ASSERT_EQ(curve["t"].size(), curve["fitted"].size());
    EXPECT_EQ(curve["t"].size(), j["residual"]["points"].get<std::size_t>());
    double largest = 0.0;
    for (std::size_t i = 0; i < curve["t"].size(); ++i)
        largest = std::max(largest, std::abs(curve["response"][i].get<double>() - curve["fitted"][i].get<double>()));
    // The gain is the final change per unit of input and the step is 1, so this allows a tenth of
    // the full response.
    EXPECT_LT(largest, 0.1 * k);
    // "Use these settings": the same runs with the loop on, as a scenario.
    const Json& keys = j["temperature_loop"]["keys"];
    EXPECT_EQ(keys["temperature-on"], "duty");
    EXPECT_EQ(keys["temperature-stage"], 7);
    // Reads the tuned.json written by the first call and adds a feed step at 60 s.
    const Finished again = run_program(
        dir_, "--scenario tuned.json --no-files --quiet --json again.json --events '60 feed-composition 0.2'");
    ASSERT_EQ(again.exit_code, 0) << again.err;
    // A reference would dangle, since the parsed document is a temporary that is gone after this
    // line.
    const Json runs = Json::parse(file_text(dir_ / "again.json"))["runs"];  // a copy
    ASSERT_EQ(runs.size(), 2u);
    const Json& loop = runs[1]["closed_loop"]["temperature_loop"];
    // The margin is relative and leaves room for a gain rounded to ten significant digits, an
    // error of at most 5e-10 of its value.
    EXPECT_NEAR(loop["gain"].get<double>(), keys["temperature-gain"].get<double>(),
                1e-8 * keys["temperature-gain"].get<double>());
    EXPECT_NEAR(loop["reset_time"].get<double>(), keys["temperature-reset"].get<double>(), 1e-6);
    // ... and the feed step scored, the temperature loop first.
    const Json& scores = runs[1]["closed_loop"]["scores"];
    ASSERT_FALSE(scores.empty());
    EXPECT_EQ(scores[0]["loop"], "temperature");
    EXPECT_EQ(scores[0]["response"], "disturbance");
    EXPECT_TRUE(scores[0]["rise_time"].is_null());
    EXPECT_GT(scores[0]["IAE"].get<double>(), 0.0);
    // The second run lasts 8 minutes, or 480 s, and the feed steps at 60 s. Less than 420 s
    // therefore means the loop settled before the run ended.
    EXPECT_LT(scores[0]["settling_time"].get<double>(), 420.0);
}

TEST_F(StepTestProgram, ASetPointStepIsScoredWithItsRiseTime) {
    // The settled reboiler (86.90 degC) to 87.9 degC in the second run.
    std::ofstream(dir_ / "set_point.json")
        << R"([{"model": "closed-loop", "time": 20, "reflux": 2.87, "reboiler-power": 21.1},
               {"model": "closed-loop", "mode": "transient", "time": 10, "reflux": 2.87, "reboiler-power": 21.1,
                "temperature-loop": "on", "events": "60 temperature set-point 87.9"}])";
    const Finished f = run_program(dir_, "--scenario set_point.json --no-files --quiet --json s.json");
    ASSERT_EQ(f.exit_code, 0) << f.err;
    const Json summary = Json::parse(file_text(dir_ / "s.json"));
    const Json& scores = summary["runs"][1]["closed_loop"]["scores"];
    ASSERT_FALSE(scores.empty());
    EXPECT_EQ(scores[0]["loop"], "temperature");
    EXPECT_EQ(scores[0]["response"], "set-point");
    EXPECT_GT(scores[0]["rise_time"].get<double>(), 0.0);
    EXPECT_LT(scores[0]["rise_time"].get<double>(), scores[0]["settling_time"].get<double>());
    // Zero is allowed, as a response may reach its set point without passing it.
    EXPECT_GE(scores[0]["overshoot_percent"].get<double>(), 0.0);
}

TEST_F(StepTestProgram, RefusalsNameTheOptionAndEndWithTheirStatus) {
    // Status 2 goes with options that are wrong or do not fit together, and 5 with the one row
    // whose tuning cannot be written, because xD is not a stage temperature. The --step-at row
    // sits on the limit: --time 1 is one minute, so a step at 60 s falls exactly on the end and is
    // refused.
    const struct {
        const char* args;
        int exit_code;
        const char* says;
    } cases[] = {
        {"--step-size 1", 2, "--step-size goes with --step-test"},
        {"--step-test duty --step-size 1 --response T7", 2, "--step-test: \"duty\" is not one of feed-flow"},
        {"--step-test reflux --response xD", 2, "--step-test needs --step-size"},
        {"--step-test reflux --step-size 0 --response xD", 2, "a step of 0 moves nothing"},
        {"--step-test reflux --step-size 0.5", 2, "--step-test needs --response"},
        {"--step-test reflux --step-size 0.5 --response T9", 2, "names stage 9, outside the column's 1 to 7"},
        {"--step-test reflux --step-size 0.5 --response MDrum", 2, "is none of xD"},
        {"--step-test bottoms-flow --step-size 0.1 --response xB", 2,
         "the built-in column has no step of bottoms-flow"},
        {"--model closed-loop --time 1 --step-test reflux --step-size 0.5 --step-at 60 --response xD", 2,
         "--step-at: the step at 60 s comes at or after the end of the run at 60 s"},
        {"--time 3 --step-test reflux --step-size 0.5 --response xD --tuned t.json", 5,
         "--tuned: the temperature loop holds a stage's temperature"},
    };
    for (const auto& c : cases) {
        const Finished f = run_program(dir_, std::string("--no-files --quiet ") + c.args);
        EXPECT_EQ(f.exit_code, c.exit_code) << c.args << ": " << f.err;
        EXPECT_NE(f.err.find(c.says), std::string::npos) << c.args << ": " << f.err;
    }
}

}  // namespace
