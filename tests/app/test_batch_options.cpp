/*
 * Checks how parse_options turns command-line words and scenario files into either a list of runs
 * or one error, without starting a run. The tests go through the local parse() helper and then
 * look into the variant it returns: std::get_if where an error is expected, std::get where options
 * are, so that an unexpected error throws and fails the test. Numbers outside a range are expected
 * to be moved and noted, while malformed input and unusable paths are expected to be refused.
 * Tests that need scenario files or links make them in a scratch folder before parsing.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "../support/scratch_folder.h"
#include "batch/batch_options.h"

namespace corvane::batch {
namespace {

// The arguments come by value so that a test can pass a braced list directly. Notes are gathered
// locally and replace what the caller's vector held, so a test that does not care about them can
// leave the pointer out.
std::variant<BatchOptions, OptionError> parse(std::vector<std::string> args,
                                              std::vector<std::string>* notes_out = nullptr) {
    std::vector<std::string> notes;
    auto r = parse_options(args, notes);
    if (notes_out) *notes_out = notes;
    return r;
}

TEST(BatchOptionsParsing, BadArgumentsGiveOneLineErrorsNamingTheOption) {
    // A row passes when its fragment occurs anywhere in the message, so short fragments tie down
    // only the option's name and longer ones the wording too. The alphabet has 26 letters, one
    // more than a name may have. The row with "--name=../Data" also covers a value joined to its
    // option by an equals sign.
    const struct {
        std::vector<std::string> args;
        const char* fragment;
    } cases[] = {
        {{"--bogus", "1"}, "--bogus"},
        {{"--zf", "abc"}, "--zf"},
        {{"--zf", "0.2x"}, "--zf"},
        {{"--feed-flow", "nan"}, "--feed-flow"},
        {{"--time"}, "--time needs a value"},
        {{"--system", "benzene-toluene"}, "--system"},
        {{"--mode", "steady"}, "--mode"},
        {{"--sim-mode", "pilot"}, "--sim-mode"},
        {{"--tolerance", "loose"}, "--tolerance: \"loose\" is not one of precise, specified"},
        {{"stray"}, "stray"},
        {{"--scenario", "/nonexistent/file.json"}, "--scenario"},
        // A name that cannot name a results folder is refused, not replaced.
        {{"--name", "bad name!"}, "--name: the name \"bad name!\" must be 1 to 25 letters, digits, - or _"},
        {{"--name", ""}, "--name"},
        {{"--name=../Data"}, "--name"},
        {{"--name", "abcdefghijklmnopqrstuvwxyz"}, "--name"},
        // An after-intervention value without an intervention would be ignored.
        {{"--after-reflux", "3"}, "--after-reflux needs --intervene-at"},
        // A count is not cut to its whole part.
        {{"--stages", "7.5"}, "--stages: 7.5 is not a whole number"},
        {{"--feed-tray", "2.5"}, "--feed-tray: 2.5 is not a whole number"},
        {{"--bogus"}, "unknown option --bogus"},
        // A study's options without a study.
        {{"--jobs", "2"}, "--jobs goes with --study or --merge"},
        {{"--table", "t.csv"}, "--table goes with --study or --merge"},
    };
    for (const auto& c : cases) {
        const auto r = parse(c.args);
        // The pointer looks into `r`, so `r` has to stay alive while the message is checked; the
        // assertion below ends the test before a null pointer could be used.
        const OptionError* e = std::get_if<OptionError>(&r);
        ASSERT_NE(e, nullptr) << c.fragment;
        EXPECT_NE(e->message.find(c.fragment), std::string::npos) << e->message;
        // A message must hold no line break of its own, so that it stays one line when it is
        // printed.
        EXPECT_EQ(e->message.find('\n'), std::string::npos) << e->message;
    }
}

TEST(BatchOptionsParsing, DefaultsAreThePageStartValues) {
    // An empty argument list still yields one run. The size is asserted before runs[0] is touched,
    // because indexing an empty vector is undefined.
    const auto r = parse({});
    const BatchOptions& o = std::get<BatchOptions>(r);
    ASSERT_EQ(o.runs.size(), 1u);
    const RunSettings& s = o.runs[0].settings;
    EXPECT_EQ(s.system, "Ethanol-Water System");
    EXPECT_EQ(s.sim_mode, SimulationMode::Lab);
    EXPECT_EQ(s.mode, OperationMode::Startup);
    EXPECT_EQ(s.F_Lh, 45);
    EXPECT_EQ(s.R, 1);
    EXPECT_EQ(s.RP, 25);
    EXPECT_EQ(s.tt, 10);
    EXPECT_EQ(s.Sim_Name, "Data");
    EXPECT_EQ(s.tolerance, IntegrationTolerance::Precise);
    EXPECT_FALSE(o.runs[0].intervention.has_value());
}

// The tolerance by its key or its text; a Transient run continues with the
// tolerance of the run before it unless it names its own, a Startup run
// starts from the default.
TEST(BatchOptionsParsing, TheToleranceIsNamedOrKeptByAContinuation) {
    const testing_files::ScratchFolder folder("corvane_scenario_tolerance");
    const auto path = (folder.path() / "runs.json").string();
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before parse() reads it.
    std::ofstream(path) << R"([{"tolerance": "specified", "time": 1}, {"mode": "transient", "time": 1},
                              {"mode": "transient", "tolerance": "Precise", "time": 1},
                              {"tolerance": "As specified", "time": 1}, {"time": 1}])";
    const auto r = parse({"--scenario", path});
    const BatchOptions& o = std::get<BatchOptions>(r);
    ASSERT_EQ(o.runs.size(), 5u);
    // Run 1 names Specified and run 2, a continuation, keeps it; run 3 continues too but names
    // Precise. Run 4 gives the display text "As specified" in place of the key. Run 5 has no mode,
    // so it is a Startup run and goes back to Precise although run 4 was Specified.
    const IntegrationTolerance want[] = {IntegrationTolerance::Specified, IntegrationTolerance::Specified,
                                         IntegrationTolerance::Precise, IntegrationTolerance::Specified,
                                         IntegrationTolerance::Precise};
    for (std::size_t i = 0; i < o.runs.size(); ++i) EXPECT_EQ(o.runs[i].settings.tolerance, want[i]) << "run " << i + 1;

    const auto line = parse({"--tolerance", "specified"});
    EXPECT_EQ(std::get<BatchOptions>(line).runs[0].settings.tolerance, IntegrationTolerance::Specified);
}

// A number outside its range is no error: it is moved to the bound and the run goes ahead, with a
// note to tell the user.
TEST(BatchOptionsParsing, ValuesAreHeldToTheBoundsOfModeAndSystem) {
    std::vector<std::string> notes;
    const auto r = parse(
        {"--system", "methanol-isopropanol", "--feed-flow", "20", "--stages", "30", "--feed-tray", "12", "--reflux=9"},
        &notes);
    const RunSettings& s = std::get<BatchOptions>(r).runs[0].settings;
    EXPECT_EQ(s.F_Lh, 28);
    EXPECT_EQ(s.Ns, 10);
    EXPECT_EQ(s.feed_tray, 9);
    EXPECT_EQ(s.R, 4);
    EXPECT_EQ(s.zF, 0.44);  // not given: this system's default, inside its range
    // One note for each value that was moved: flow 20 to 28, stages 30 to 10, feed tray 12 to 9
    // and reflux 9 to 4. The default zF was not moved and adds none.
    EXPECT_EQ(notes.size(), 4u);

    // The bounds depend on the simulation mode and the system: here the flow of 30 is raised to
    // 40, while 30 stages and feed tray 20 stand as given.
    const auto d = parse({"--sim-mode", "design", "--feed-flow", "30", "--stages", "30", "--feed-tray", "20"});
    const RunSettings& ds = std::get<BatchOptions>(d).runs[0].settings;
    EXPECT_EQ(ds.F_Lh, 40);
    EXPECT_EQ(ds.Ns, 30);
    EXPECT_EQ(ds.feed_tray, 20);
}

TEST(BatchOptionsParsing, InterventionTakesSystemDefaultsAndIsHeldToTheRunTime) {
    const auto r = parse({"--time", "2", "--intervene-at", "500", "--after-reflux", "3.5"});
    const BatchRun& run = std::get<BatchOptions>(r).runs[0];
    ASSERT_TRUE(run.intervention.has_value());
    // The 500 asked for is held to 120, the run time of 2 times 60, so an intervention is counted
    // in units sixty times finer than --time.
    EXPECT_EQ(run.intervention->t_I, 120);
    EXPECT_EQ(run.intervention->after.R, 3.5);
    // Not given, so it comes from the system's defaults and not from the run's own starting RP,
    // which is 25 when no option sets it.
    EXPECT_EQ(run.intervention->after.RP, 21.1);
    EXPECT_EQ(run.intervention->after.zF, 0.15);
}

TEST(BatchOptionsParsing, ScenarioFiles) {
    const testing_files::ScratchFolder folder("corvane_scenario");
    const auto& dir = folder.path();
    // Opening the stream truncates a file of the same name, so a loop can reuse one name for each
    // of its texts.
    const auto write = [&](const char* name, const char* text) {
        const auto p = dir / name;
        std::ofstream(p) << text;
        return p.string();
    };
    // The reflux is a JSON text and the times are JSON numbers; both forms must be read as
    // numbers.
    const std::string good = write("good.json", R"([{"mode": "startup", "time": 2, "reflux": "2.87"},
                                                     {"mode": "transient", "time": 1, "intervene-at": 30}])");
    // --zf stands after --scenario and must still reach the runs of the file.
    const auto r = parse({"--scenario", good, "--zf", "0.2"});
    const BatchOptions& o = std::get<BatchOptions>(r);
    ASSERT_EQ(o.runs.size(), 2u);
    EXPECT_EQ(o.runs[0].settings.tt, 2);
    EXPECT_EQ(o.runs[0].settings.R, 2.87);
    EXPECT_EQ(o.runs[0].settings.zF, 0.2);  // the command line is every run's base
    EXPECT_EQ(o.runs[1].settings.mode, OperationMode::Transient);
    EXPECT_FALSE(o.runs[0].intervention.has_value());
    ASSERT_TRUE(o.runs[1].intervention.has_value());
    EXPECT_EQ(o.runs[1].intervention->t_I, 30);

    // The rows cover text that is not JSON, JSON of the wrong shape, and bad keys or values inside
    // a run. Runs are counted from 1 in messages, so a fault in the second object is reported as
    // "run 2".
    const struct {
        const char* text;
        const char* fragment;
    } bad[] = {
        {"[{\"mode\": \"startup\"", "not valid JSON"},
        {"{\"mode\": \"startup\"}", "array of runs"},
        {"[{\"time\": \"long\"}]", "run 1"},
        {"[{\"colour\": 1}]", "unknown option --colour"},
        {"[]", "holds no run"},
        {"[1, 2]", "not an object"},
        {"[{\"name\": \"a/b\"}]", "run 1: --name: the name \"a/b\""},
        {"[{\"time\": 1}, {\"after-zf\": 0.3}]", "run 2: --after-zf needs --intervene-at"},
        // One session writes into one results folder: the first run's.
        {"[{\"name\": \"Other\", \"time\": 1}, {\"name\": \"Week3\", \"time\": 3}]",
         "run 2: the name \"Week3\" differs from \"Other\""},
    };
    for (const auto& b : bad) {
        const auto e = parse({"--scenario", write("bad.json", b.text)});
        const OptionError* err = std::get_if<OptionError>(&e);
        ASSERT_NE(err, nullptr) << b.text;
        EXPECT_NE(err->message.find(b.fragment), std::string::npos) << err->message;
    }

    // Files no scenario is made of: one line each, never a crash.
    const std::string deep(100000, '[');
    // The deep file has matching brackets, so only its depth can be the reason to refuse it. The
    // large file is 5 MiB of spaces between two brackets, which is a valid empty array: without
    // the size limit the message would be that it holds no run.
    const struct {
        std::string path;
        const char* fragment;
    } hostile[] = {
        {dir.string(), "is a folder, not a scenario file"},
        {write("deep.json", (deep + std::string(100000, ']')).c_str()), "nested deeper than 32 levels"},
        {write("large.json", ("[" + std::string(5u << 20, ' ') + "]").c_str()), "larger than 4 MiB"},
        // Brackets inside a text are no nesting.
        {write("text.json", ("[{\"system\": \"" + deep + "\"}]").c_str()), "--system: \"[[["},
    };
    for (const auto& h : hostile) {
        const auto e = parse({"--scenario", h.path});
        const OptionError* err = std::get_if<OptionError>(&e);
        ASSERT_NE(err, nullptr) << h.fragment;
        // rfind with position 0 tests only the start of the message. The printed part is cut to
        // 200 characters because a message may quote a text of 100000 brackets.
        EXPECT_EQ(err->message.rfind("--scenario: ", 0), 0u) << err->message.substr(0, 200);
        EXPECT_NE(err->message.find(h.fragment), std::string::npos) << err->message.substr(0, 200);
        EXPECT_EQ(err->message.find('\n'), std::string::npos);
    }

    // An output that would overwrite the scenario, or the other output, or
    // that cannot be written is refused before any run.
    const std::string scenario_text = "[{\"time\": 1}]";
    const std::string scenario = write("runs.json", scenario_text.c_str());
    std::filesystem::create_symlink(scenario, dir / "link.json");
    const std::string link = (dir / "link.json").string();
    // Links are checked as the paths they lead to: into a missing folder, in a loop, to a folder.
    std::filesystem::create_symlink(dir / "missing" / "s.json", dir / "dangling.json");
    // A link can be made before its target exists, which lets these two point at each other;
    // following either one then never reaches a file.
    std::filesystem::create_symlink(dir / "loop_b.json", dir / "loop_a.json");
    std::filesystem::create_symlink(dir / "loop_a.json", dir / "loop_b.json");
    std::filesystem::create_directory_symlink(dir, dir / "folder_link");
    // The file same.csv is not created, so two outputs must be recognised as the same file from
    // their paths alone. The row with link.json needs the link followed, since its name differs
    // from the scenario's.
    const struct {
        std::vector<std::string> args;
        const char* fragment;
    } outputs[] = {
        {{"--json", (dir / "dangling.json").string()}, "missing\" does not exist"},
        {{"--series", (dir / "loop_a.json").string()}, "loop_a.json\": Too many levels of symbolic links"},
        {{"--json", (dir / "folder_link").string()}, "folder_link\" is a folder"},
        {{"--scenario", scenario, "--json", scenario}, "--json \""},
        {{"--scenario", scenario, "--series", link}, "is the input \""},
        {{"--json", (dir / "same.csv").string(), "--series", (dir / "same.csv").string()},
         "--json and --series name the same file"},
        {{"--json", (dir / "missing" / "s.json").string()}, "missing\" does not exist"},
        {{"--series", dir.string()}, "is a folder"},
    };
    for (const auto& out : outputs) {
        const auto e = parse(out.args);
        const OptionError* err = std::get_if<OptionError>(&e);
        ASSERT_NE(err, nullptr) << out.fragment;
        EXPECT_NE(err->message.find(out.fragment), std::string::npos) << err->message;
    }
    // A refusal is worth little if the output was already opened for writing, which would have
    // emptied the scenario; its content is therefore read back and compared.
    std::ifstream kept(scenario);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), scenario_text);
}

// The page loads a system's defaults when it is picked, and the intervention
// panel opens with them: the order in which options or keys come must not
// matter.
TEST(BatchOptionsParsing, ValuesNotGivenAreTheChosenSystemsDefaultsWhateverTheOrder) {
    const testing_files::ScratchFolder folder("corvane_scenario_order");
    const auto& dir = folder.path();
    const std::string path = (dir / "order.json").string();
    // Each row picks the same system by another way: on the command line, in the scenario, or in
    // an earlier run. Only the last run is checked, so the rows with two runs show what the second
    // takes over from the first.
    const struct {
        std::vector<std::string> args;
        const char* scenario;  // written to `path` and added as --scenario when set
        bool intervention;
    } cases[] = {
        {{"--system", "methanol-isopropanol"}, nullptr, false},
        {{"--intervene-at", "60", "--system", "methanol-isopropanol"}, nullptr, true},
        {{"--system", "methanol-isopropanol", "--intervene-at", "60"}, nullptr, true},
        {{}, R"([{"intervene-at": 60, "system": "methanol-isopropanol"}])", true},
        {{}, R"([{"system": "methanol-isopropanol", "intervene-at": 60}])", true},
        {{"--intervene-at", "60"}, R"([{"system": "methanol-isopropanol"}])", true},
        {{"--system", "methanol-isopropanol"}, R"([{"intervene-at": 60}])", true},
        // A Transient run continues the previous run's system.
        {{}, R"([{"system": "methanol-isopropanol", "time": 1}, {"mode": "transient", "intervene-at": 60}])", true},
        // A run inherits no intervention from the run before it.
        {{}, R"([{"system": "methanol-isopropanol", "intervene-at": 60}, {"mode": "transient"}])", false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        if (c.scenario) {
            std::ofstream(path) << c.scenario;
            args.insert(args.end(), {"--scenario", path});
        }
        // All rows share the checks below, so this text tells which row failed. The empty text
        // stands in for a null scenario, which must not be appended to a string.
        const std::string what = ::testing::PrintToString(args) + (c.scenario ? c.scenario : "");
        std::vector<std::string> notes;
        const auto r = parse(args, &notes);
        ASSERT_TRUE(std::holds_alternative<BatchOptions>(r)) << what;
        const BatchRun& run = std::get<BatchOptions>(r).runs.back();
        // Defaults of the chosen system lie inside its own ranges. A note would mean that some
        // value had to be moved, as could happen if another system's default were kept.
        EXPECT_TRUE(notes.empty()) << what << ::testing::PrintToString(notes);
        EXPECT_EQ(run.settings.system, "Methanol-Isopropanol System") << what;
        EXPECT_EQ(run.settings.R, 1.5) << what;
        EXPECT_EQ(run.settings.RP, 23.0) << what;
        EXPECT_EQ(run.settings.zF, 0.44) << what;
        ASSERT_EQ(run.intervention.has_value(), c.intervention) << what;
        // Without an intervention there is no operating point to look at, and the optional must
        // not be dereferenced.
        if (!c.intervention) continue;
        // No row gives an --after value, so the point must hold the defaults of the system finally
        // chosen. Where --intervene-at is on the command line and the system only in the scenario,
        // RP must be 23.0, not the 21.1 that the default system would give.
        const OperatingPoint& a = run.intervention->after;
        EXPECT_EQ(a.R, 1.5) << what;
        EXPECT_EQ(a.RP, 23.0) << what;
        EXPECT_EQ(a.zF, 0.44) << what;
        EXPECT_EQ(a.F_Lh, 45) << what;
        EXPECT_EQ(a.TF, 25.0) << what;
        EXPECT_EQ(a.Qreb_eff_set, 55) << what;
        EXPECT_EQ(run.intervention->t_I, 60) << what;
    }
}

TEST(BatchOptionsParsing, TheFirstRunsNameHoldsForTheWholeScenario) {
    const testing_files::ScratchFolder folder("corvane_scenario_name");
    const auto& dir = folder.path();
    const auto path = (dir / "named.json").string();
    // The second run gives no name and takes the first run's; the third repeats the same name,
    // which is allowed because it does not differ.
    std::ofstream(path) << R"([{"name": "Other", "time": 1}, {"mode": "transient", "time": 2}, {"name": "Other"}])";
    // In the second argument list the command line says Week3, but the first run's own name wins.
    // The unnamed second run must then be Other as well, and not fall back to Week3.
    for (const auto& args : {std::vector<std::string>{"--scenario", path},
                             std::vector<std::string>{"--name", "Week3", "--scenario", path}}) {
        const auto r = parse(args);
        const BatchOptions& o = std::get<BatchOptions>(r);
        ASSERT_EQ(o.runs.size(), 3u);
        for (const BatchRun& run : o.runs) EXPECT_EQ(run.settings.Sim_Name, "Other");
    }
}

}  // namespace
}  // namespace corvane::batch
