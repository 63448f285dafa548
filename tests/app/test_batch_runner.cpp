#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../support/scratch_folder.h"
#include "batch/batch_runner.h"
#include "runs/results_paths.h"

namespace corvane::batch {
namespace {

namespace fs = std::filesystem;

using testing_files::file_text;

// What a saver reports: every file saved with this information line, or the
// workbook not saved for `workbook_error`.
SaveOutcome saved_files(const std::string& info, const std::string& workbook_error = {}) {
    SaveOutcome o;
    o.images_saved = true;
    o.workbook_saved = workbook_error.empty();
    o.info = info;
    o.info_warns = !o.workbook_saved;
    o.workbook_error = workbook_error;
    return o;
}

// One minute, 60 s of simulated time, keeps the tests quick. Fields not set here keep the defaults
// of RunSettings.
BatchRun short_run(OperationMode mode) {
    BatchRun r;
    r.settings.mode = mode;
    r.settings.tt = 1;
    r.settings.R = 2.87;
    r.settings.RP = 21.1;
    return r;
}

// Options of a quiet session that writes no run files, only its JSON
// summary and its series, into `dir`.
BatchOptions summary_and_series_options(const fs::path& dir) {
    BatchOptions o;
    o.write_files = false;
    o.quiet = true;
    o.json_path = (dir / "summary.json").string();
    o.series_path = (dir / "series.csv").string();
    return o;
}

// The first run's end state must become the second run's start state, and settings that cannot
// change between the two are put back with a message.
TEST(BatchRunner, TwoRunScenarioContinuesFromTheFirstRunsEnd) {
    BatchOptions o;
    o.write_files = false;
    o.quiet = true;
    o.runs = {short_run(OperationMode::TransientFromDefault), short_run(OperationMode::Transient)};
    o.runs[1].settings.Ns = 9;  // the page would lock the stage count to the last run's
    std::ostringstream out, err;
    std::vector<RunReport> reports;
    // No saver is passed since write_files is off. The reports are copied into the list because
    // they are compared after run_batch has returned.
    const BatchOutcome r = run_batch(o, out, err, {}, [&reports](const RunReport& rep) { reports.push_back(rep); });
    // ASSERT, because the lines below index into reports, which would be too short after a
    // failure.
    ASSERT_EQ(r.exit_code, 0) << err.str();
    EXPECT_EQ(r.completed_runs, 2);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].run_number, 2);
    // The 9 asked for is replaced by the first run's 7, and the next line shows that this is told
    // on the error stream even with quiet set.
    EXPECT_EQ(reports[1].settings.Ns, 7);
    EXPECT_NE(err.str().find("Transient continues the last run"), std::string::npos);
    const ResultSeries& a = reports[0].series;
    const ResultSeries& b = reports[1].series;
    // Row 0 of the second run is held against the last row of the first, for indexes 0 to 6, one
    // for each of the 7 stages.
    for (int k = 0; k < 7; ++k) EXPECT_DOUBLE_EQ(b.x_val[0][k], a.x_val.back()[k]);
    // The tables, the "Time:" line and the run summary are printed; the solver's lines are not.
    const std::string text = out.str();
    EXPECT_NE(text.find("Tray# 7 (Reboiler)"), std::string::npos);
    EXPECT_NE(text.find("Time: "), std::string::npos);
    EXPECT_NE(text.find("Run #2  Simulation Time: 60s"), std::string::npos);
    EXPECT_EQ(text.find("success"), std::string::npos);
}

TEST(BatchRunner, SummaryJsonAndSeriesCsv) {
    const testing_files::ScratchFolder folder("corvane_batch_summary");
    const fs::path& dir = folder.path();
    BatchOptions o = summary_and_series_options(dir);
    o.runs = {short_run(OperationMode::TransientFromDefault)};
    o.runs[0].intervention = InterventionSettings{{45, 0.15, 25, 3.0, 21.1, 55}, 30};
    std::ostringstream out, err;
    std::size_t rows = 0;
    const BatchOutcome r = run_batch(o, out, err, {}, [&rows](const RunReport& rep) { rows = rep.series.size(); });
    ASSERT_EQ(r.exit_code, 0) << err.str();
    const std::string json = file_text(o.json_path);
    for (const char* key : {"\"runs\"",
                            "\"run\"",
                            "\"system\"",
                            "\"mode\"",
                            "\"t_last\"",
                            "\"xD\"",
                            "\"D\"",
                            "\"xB\"",
                            "\"B\"",
                            "\"TFs\"",
                            "\"q\"",
                            "\"xint\"",
                            "\"warning\"",
                            "\"warning_2\"",
                            "\"t_intervention_actual\"",
                            "\"runtime_s\"",
                            "\"rhs_evaluations\"",
                            "\"stop_reason\"",
                            "\"trays\"",
                            "\"hydraulics\"",
                            "\"EmV\"",
                            "\"phiE\"",
                            "\"hcl\""})
        EXPECT_NE(json.find(key), std::string::npos) << key;
    EXPECT_NE(json.find("\"stop_reason\": \"end\""), std::string::npos);

    const std::string csv = file_text(o.series_path);
    const std::string header = csv.substr(0, csv.find('\n'));
    for (const char* col :
         {"t (s),", ",x1,", ",V3 (mol/s),", ",hcl2 (mm),", ",M6 (mol),", ",EmV7,", ",D (mol/s),B (mol/s)"})
        EXPECT_NE(header.find(col), std::string::npos) << col;
    // One row per output time, the header first.
    EXPECT_GT(rows, 1u);
    EXPECT_EQ(static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n')), rows + 1);
}

// A long scenario may be stopped at any time: after every run the summary
// file holds, whole, the runs finished so far. A summary named through a link
// is written to the link's target, and the link stays.
TEST(BatchRunner, TheSummaryFileHoldsEveryFinishedRunWhileTheSessionGoesOn) {
    const testing_files::ScratchFolder folder("corvane_batch_summary_each_run");
    const fs::path& dir = folder.path();
    fs::create_directories(dir / "kept");
    fs::create_symlink(dir / "kept" / "summary.json", dir / "link.json");
    BatchOptions o;
    o.write_files = false;
    o.quiet = true;
    o.json_path = (dir / "link.json").string();
    o.runs = {short_run(OperationMode::Startup), short_run(OperationMode::Transient),
              short_run(OperationMode::Transient)};
    std::vector<int> seen;  // runs in the file, read after each run
    std::ostringstream out, err;
    const BatchOutcome r = run_batch(o, out, err, {}, [&](const RunReport& rep) {
        const nlohmann::json runs = nlohmann::json::parse(file_text(o.json_path)).at("runs");
        seen.push_back(static_cast<int>(runs.size()));
        EXPECT_EQ(runs.back().at("run"), rep.run_number);
    });
    EXPECT_EQ(r.exit_code, 0) << err.str();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(fs::is_symlink(dir / "link.json"));
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(dir / "kept"), {}),
              std::vector<fs::path>{dir / "kept" / "summary.json"});
}

TEST(BatchRunner, AnExistingResultsFolderStopsTheFirstRunUnlessOverwriteIsGiven) {
    const testing_files::ScratchFolder scratch("corvane_batch_folder");
    const fs::path base = scratch / "base";
    const std::string folder = results_folder(base, "Data");
    fs::create_directories(folder);
    std::ofstream(folder + "old.txt") << "old";
    int saves = 0;
    const SaveRunFiles save = [&saves](const RunReport& rep, const std::vector<RunTable>&, const std::string&) {
        ++saves;
        return saved_files("saved run " + std::to_string(rep.run_number));
    };
    BatchOptions o;
    o.base = base.string();
    o.quiet = true;
    o.runs = {short_run(OperationMode::Startup)};
    std::ostringstream out, err;
    EXPECT_EQ(run_batch(o, out, err, save).exit_code, 3);
    EXPECT_EQ(err.str(), "corvane-batch: the results folder \"" + folder + "\" exists (--overwrite replaces it)\n");
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(fs::exists(folder + "old.txt"));

    o.overwrite = true;
    // An output inside the folder --overwrite replaces would go with it:
    // refused before any run, also named through a link.
    fs::create_directory_symlink(folder, scratch / "into_results");
    const struct {
        std::string* field;
        const char* option;
        std::string path;
    } inside[] = {
        {&o.json_path, "--json", folder + "summary.json"},
        {&o.series_path, "--series", (scratch / "into_results" / "s.csv").string()},
        {&o.scenario_path, "--scenario", folder + "runs.json"},  // read already, but lost with the folder
    };
    for (const auto& in : inside) {
        o.json_path = o.series_path = o.scenario_path = "";
        *in.field = in.path;
        std::ostringstream out1, err1;
        EXPECT_EQ(run_batch(o, out1, err1, save).exit_code, 2);
        const std::string option = std::string(in.option) + " \"" + in.path;
        EXPECT_EQ(err1.str(), "corvane-batch: " + option + "\" is inside the results folder \"" + folder +
                                  "\" that --overwrite replaces; it would be lost\n");
        EXPECT_EQ(saves, 0);
        EXPECT_TRUE(fs::exists(folder + "old.txt"));
    }
    o.json_path = o.series_path = o.scenario_path = "";
    std::ostringstream out2, err2;
    EXPECT_EQ(run_batch(o, out2, err2, save).exit_code, 0) << err2.str();
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(fs::exists(folder + "old.txt"));
    EXPECT_NE(out2.str().find("saved run 1"), std::string::npos);
}

TEST(BatchRunner, NamesThatWouldWriteElsewhereAreRefusedBeforeAnythingRuns) {
    const testing_files::ScratchFolder scratch("corvane_batch_name");
    const fs::path base = scratch / "base";
    int saves = 0;
    const SaveRunFiles save = [&saves](const RunReport&, const std::vector<RunTable>&, const std::string&) {
        ++saves;
        return SaveOutcome{};
    };
    const struct {
        std::vector<std::string> names;
        const char* error;
    } cases[] = {
        {{"Other", "Week3"},
         "run 2: the name \"Week3\" differs from \"Other\", the name of the first run, which holds "
         "for the whole session"},
        // Not a silent switch to "Data", whose earlier results --overwrite would remove.
        {{"bad name!"}, "the name \"bad name!\" must be 1 to 25 letters, digits, - or _"},
    };
    for (const auto& c : cases) {
        fs::remove_all(base);
        const std::string data = results_folder(base, "Data");
        fs::create_directories(data);
        std::ofstream(data + "kept.txt") << "earlier results";
        BatchOptions o;
        o.base = base.string();
        o.quiet = true;
        o.overwrite = true;
        for (const std::string& name : c.names) {
            o.runs.push_back(short_run(o.runs.empty() ? OperationMode::Startup : OperationMode::Transient));
            o.runs.back().settings.Sim_Name = name;
        }
        std::ostringstream out, err;
        const BatchOutcome r = run_batch(o, out, err, save);
        EXPECT_EQ(r.exit_code, 2) << c.error;
        EXPECT_EQ(err.str(), "corvane-batch: " + std::string(c.error) + "\n");
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(saves, 0);
        EXPECT_TRUE(fs::exists(data + "kept.txt")) << c.error;
        EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(base / "Results"), {}),
                  std::vector<fs::path>{fs::path(data).parent_path()});
    }
}

// The page keeps its texts; the program also says why and fails the exit
// status, while every run is still made, as on the page.
TEST(BatchRunner, FilesNotSavedGiveTheirCauseAndExitStatusFour) {
    const testing_files::ScratchFolder scratch("corvane_batch_unsaved");
    const fs::path base = scratch / "base";
    const SaveRunFiles save = [](const RunReport& rep, const std::vector<RunTable>&, const std::string&) {
        if (rep.run_number != 1) return saved_files("saved");
        return saved_files(
            "Permission Denied, Numerical Result for Run 1 Not Saved!\nPlease Close the Excel File Before Running!",
            "the workbook has no sheet named \"Result\"");
    };
    BatchOptions o;
    o.base = base.string();
    o.quiet = true;
    o.runs = {short_run(OperationMode::TransientFromDefault), short_run(OperationMode::Transient)};
    std::ostringstream out, err;
    const BatchOutcome r = run_batch(o, out, err, save);
    EXPECT_EQ(r.exit_code, kExitFilesNotSaved);
    EXPECT_EQ(r.completed_runs, 2);
    EXPECT_NE(out.str().find("Please Close the Excel File Before Running!"), std::string::npos);
    EXPECT_EQ(err.str(), "corvane-batch: run 1: workbook not saved: the workbook has no sheet named \"Result\"\n");
}

// A run with nothing to show (no finite flows at its start) ends the session
// as a refused run does: one line, status 2, and the summary and the series
// of the runs made before it written. The command line and a scenario refuse
// a feed temperature that is no number; given directly it passes the bounds
// and leaves the column without finite flows.
TEST(BatchRunner, ARunWithoutFiniteFlowsEndsTheSessionWithTheEarlierRunsWritten) {
    const testing_files::ScratchFolder folder("corvane_batch_failed_run");
    const fs::path& dir = folder.path();
    BatchOptions o = summary_and_series_options(dir);
    o.runs = {short_run(OperationMode::Startup), short_run(OperationMode::Startup), short_run(OperationMode::Startup)};
    o.runs[1].settings.TF = std::nan("");
    std::ostringstream out, err;
    std::size_t first_rows = 0;
    BatchOutcome r;
    ASSERT_NO_THROW(r = run_batch(o, out, err, {}, [&](const RunReport& rep) { first_rows = rep.series.size(); }));
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.completed_runs, 1);
    const std::string failure =
        "corvane-batch: run 2: the column has no finite flows at the start of the run; "
        "a Transient run still starts from the end of run #1\n";
    ASSERT_GE(err.str().size(), failure.size()) << err.str();
    EXPECT_EQ(err.str().substr(err.str().size() - failure.size()), failure);
    EXPECT_EQ(err.str().find("run 3"), std::string::npos);

    const nlohmann::json runs = nlohmann::json::parse(file_text(o.json_path)).at("runs");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].at("run"), 1);
    const std::string csv = file_text(o.series_path);
    EXPECT_GT(first_rows, 1u);
    EXPECT_EQ(static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n')), first_rows + 1);
}

}  // namespace
}  // namespace corvane::batch
