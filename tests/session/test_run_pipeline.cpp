#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "../support/scratch_folder.h"
#include "runs/result_tables.h"
#include "session/run_pipeline.h"
#include "texts/page_texts.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

RunSettings one_minute(OperationMode mode) {
    RunSettings s;
    s.mode = mode;
    s.tt = 1;
    s.R = 2.87;
    s.RP = 21.1;
    return s;
}

// The refusal a prepared run met, or none.
std::optional<FolderRefusal> refusal_of(const std::optional<RunRefused>& prepared) {
    return prepared ? prepared->folder : std::nullopt;
}

// A front end that writes down what the pipeline asks of it, in order.
struct RecordingFront {
    std::vector<std::string> calls;
    bool agree = false;
    std::vector<int> saved_run_numbers;

    RunFront front(bool saves_files) {
        RunFront f;
        f.replace_folder = [this](const std::string&) {
            calls.push_back("replace?");
            return agree;
        };
        f.report_line = [this](std::string_view line) { calls.push_back(std::string(line.substr(0, 6))); };
        if (saves_files)
            f.save_files = [this](const RunReport& r, const std::vector<RunTable>&, const std::string&) {
                calls.push_back("save");
                saved_run_numbers.push_back(r.run_number);
                SaveOutcome o;
                o.images_saved = o.workbook_saved = true;
                o.info = "saved run " + std::to_string(r.run_number);
                return o;
            };
        f.show_outcome = [this](const RunReport&, const SaveOutcome& saved) { calls.push_back("show " + saved.info); };
        return f;
    }
};

class RunPipelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(folder_);
        std::ofstream(folder_ + "earlier.txt") << "earlier results";
    }

    const testing_files::ScratchFolder scratch_{"corvane_run_pipeline"};
    const fs::path base_ = scratch_.path();
    const std::string folder_ = (base_ / "Results" / "Selm_Distillation_Data").string() + "/";
};

// A session's first run settles the results folder only after its settings
// pass, and only when the front end agrees; later runs never ask.
TEST_F(RunPipelineTest, TheResultsFolderIsReplacedOnlyForAStartingFirstRunWithConsent) {
    RecordingFront rec;
    RunSession session;
    RunPipeline pipeline(session, rec.front(true));

    RunSettings refused = one_minute(OperationMode::Startup);
    refused.feed_tray = 9;  // outside a 7-stage column
    const std::optional<RunRefused> by_settings = pipeline.prepare(refused, folder_);
    ASSERT_TRUE(by_settings.has_value());
    EXPECT_EQ(by_settings->fault, RunSettingsFault::feed_tray_outside_column);
    EXPECT_EQ(by_settings->folder, std::nullopt);
    EXPECT_EQ(by_settings->text, refused_run_message(RunSettingsFault::feed_tray_outside_column, refused, session));
    EXPECT_EQ(by_settings->detail, "the feed tray must lie between 1 and 6");
    EXPECT_TRUE(rec.calls.empty());

    EXPECT_EQ(refusal_of(pipeline.prepare(one_minute(OperationMode::Startup), folder_)), FolderRefusal::exists);
    EXPECT_TRUE(fs::exists(folder_ + "earlier.txt"));

    rec.agree = true;
    const auto outcome =
        pipeline.run({one_minute(OperationMode::Startup), std::nullopt}, folder_, {silent_console(), {}});
    ASSERT_TRUE(std::holds_alternative<RunCompleted>(outcome));
    EXPECT_FALSE(fs::exists(folder_ + "earlier.txt"));
    EXPECT_EQ(rec.calls,
              (std::vector<std::string>{"replace?", "replace?", "Time: ", "      ", "save", "show saved run 1"}));
    EXPECT_FALSE(std::get<RunCompleted>(outcome).tables.empty());
    EXPECT_EQ(std::get<RunCompleted>(outcome).report.run_number, 1);
    EXPECT_EQ(session.app.runcounter, 1);

    // The second run continues the session: no question, saved as run 2 at the next block.
    fs::create_directories(folder_);
    std::ofstream(folder_ + "kept.txt") << "this session's own file";
    rec.calls.clear();
    ASSERT_TRUE(std::holds_alternative<RunCompleted>(
        pipeline.run({one_minute(OperationMode::Transient), std::nullopt}, folder_, {silent_console(), {}})));
    EXPECT_EQ(rec.calls.front(), "Time: ");
    EXPECT_TRUE(fs::exists(folder_ + "kept.txt"));
    EXPECT_EQ(rec.saved_run_numbers, (std::vector<int>{1, 2}));
    EXPECT_EQ(session.app.runcounter, 2);
}

using testing_files::names_in;

// A link or a file in the results folder's place is refused before the
// question, and neither it nor a link's target is touched.
TEST_F(RunPipelineTest, ALinkOrAFileInTheFoldersPlaceIsNeverReplaced) {
    const fs::path place = fs::path(folder_).parent_path();
    const fs::path elsewhere = base_ / "elsewhere";
    fs::create_directories(elsewhere);
    std::ofstream(elsewhere / "keep.txt") << "not results";
    const struct {
        const char* what;
        std::function<void()> make;
        FolderRefusal refusal;
    } cases[] = {
        {"a link to a folder", [&] { fs::create_directory_symlink(elsewhere, place); }, FolderRefusal::link},
        {"a link to nothing", [&] { fs::create_directory_symlink(base_ / "nothing", place); }, FolderRefusal::link},
        {"a file", [&] { std::ofstream(place) << "a file"; }, FolderRefusal::not_a_folder},
    };
    for (const auto& c : cases) {
        fs::remove_all(place);
        c.make();
        const fs::file_type made = fs::symlink_status(place).type();
        RecordingFront rec;
        rec.agree = true;
        RunSession session;
        RunPipeline pipeline(session, rec.front(true));
        EXPECT_EQ(refusal_of(pipeline.prepare(one_minute(OperationMode::Startup), folder_)), c.refusal) << c.what;
        EXPECT_TRUE(rec.calls.empty()) << c.what;
        EXPECT_EQ(fs::symlink_status(place).type(), made) << c.what;
        EXPECT_TRUE(fs::exists(elsewhere / "keep.txt")) << c.what;
        EXPECT_EQ(names_in(base_ / "Results"), std::vector<std::string>{"Selm_Distillation_Data"}) << c.what;
    }
    EXPECT_FALSE(folder_refusal_text(FolderRefusal::link).empty());
    EXPECT_FALSE(folder_refusal_text(FolderRefusal::not_a_folder).empty());
}

// A replaced folder stays whole until the first run's files are saved: a run
// that fails or is never finished leaves it as it was, and the folder its
// files would have gone to is removed.
TEST_F(RunPipelineTest, TheOldFolderIsRemovedOnlyOnceTheFirstRunsFilesAreSaved) {
    RecordingFront rec;
    rec.agree = true;
    RunSession session;
    std::string saved_into;
    RunFront front = rec.front(true);
    front.save_files = [&saved_into](const RunReport&, const std::vector<RunTable>&, const std::string& folder) {
        saved_into = folder;
        std::ofstream(folder + "new.txt") << "this run's file";
        return SaveOutcome{};
    };
    RunPipeline pipeline(session, front);
    // Beside the folder, only the lock the session holds on it.
    const std::vector<std::string> held{".Selm_Distillation_Data.lock", "Selm_Distillation_Data"};
    {
        // A front end that goes away with its run never finished.
        RunSession closed;
        RunPipeline never_finished(closed, front);
        ASSERT_EQ(refusal_of(never_finished.prepare(one_minute(OperationMode::Startup), folder_)), std::nullopt);
        EXPECT_TRUE(fs::exists(folder_ + "earlier.txt"));
    }
    EXPECT_EQ(names_in(base_ / "Results"), std::vector<std::string>{"Selm_Distillation_Data"});

    {
        ASSERT_EQ(refusal_of(pipeline.prepare(one_minute(OperationMode::Startup), folder_)), std::nullopt);
        InterventionSettings too_late;
        too_late.t_I = 1000;  // after the end of a one-minute run
        const RunResult refused =
            pipeline.finish(pipeline.compute({one_minute(OperationMode::Startup), too_late}, {silent_console(), {}}));
        ASSERT_TRUE(std::holds_alternative<RunRefused>(refused));
        EXPECT_EQ(std::get<RunRefused>(refused).fault, RunSettingsFault::intervention_time_outside_run);
        EXPECT_TRUE(fs::exists(folder_ + "earlier.txt"));
        EXPECT_EQ(names_in(base_ / "Results"), held);
        EXPECT_EQ(session.app.runcounter, 0);
    }

    // Asked again, the run is made: its files are saved beside the old
    // folder, which then gives way.
    ASSERT_EQ(refusal_of(pipeline.prepare(one_minute(OperationMode::Startup), folder_)), std::nullopt);
    ComputedRun computed = pipeline.compute({one_minute(OperationMode::Startup), std::nullopt}, {silent_console(), {}});
    ASSERT_TRUE(std::holds_alternative<RunReport>(computed));
    EXPECT_TRUE(fs::exists(folder_ + "earlier.txt"));
    const RunResult result = pipeline.finish(std::move(computed));
    ASSERT_TRUE(std::holds_alternative<RunCompleted>(result));
    const RunCompleted& outcome = std::get<RunCompleted>(result);
    EXPECT_NE(saved_into, folder_);
    EXPECT_EQ(outcome.saved.folder_error, "");
    EXPECT_FALSE(fs::exists(folder_ + "earlier.txt"));
    EXPECT_TRUE(fs::exists(folder_ + "new.txt"));
    EXPECT_EQ(names_in(base_ / "Results"), held);

    // Later runs write into the folder itself.
    pipeline.run({one_minute(OperationMode::Transient), std::nullopt}, folder_, {silent_console(), {}});
    EXPECT_EQ(saved_into, folder_);
}

// Without file saving the folder is not looked at, the information line is
// the run summary, and the "Time:" line carries the report's own runtime.
TEST_F(RunPipelineTest, AFrontEndWithoutFilesGetsTheRunSummary) {
    std::vector<std::string> lines;
    std::string info;
    RunFront front;
    front.report_line = [&lines](std::string_view line) { lines.emplace_back(line); };
    front.show_outcome = [&info](const RunReport&, const SaveOutcome& saved) { info = saved.info; };
    RunSession session;
    RunPipeline pipeline(session, front);

    EXPECT_FALSE(pipeline.prepare(one_minute(OperationMode::Startup), folder_).has_value());
    ComputedRun computed = pipeline.compute({one_minute(OperationMode::Startup), std::nullopt}, {silent_console(), {}});
    ASSERT_TRUE(std::holds_alternative<RunReport>(computed));
    const RunReport report = std::get<RunReport>(computed);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], format_line("Time: %.3fs", report.time_int));
    const RunResult result = pipeline.finish(std::move(computed));
    ASSERT_TRUE(std::holds_alternative<RunCompleted>(result));
    const RunCompleted& outcome = std::get<RunCompleted>(result);
    EXPECT_EQ(info, run_summary_text(report));
    EXPECT_EQ(outcome.saved.info, info);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1] + "\n", format_run_tables(outcome.tables));
    EXPECT_TRUE(fs::exists(folder_ + "earlier.txt"));
}

}  // namespace
}  // namespace corvane
