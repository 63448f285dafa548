#include "session/folder_replacement.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../support/scratch_folder.h"
#include "session/folder_lock.h"
#include "session/results_folder.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

using testing_files::file_text;
using testing_files::names_in;

// A complete replacement takes the place when it is free or holds the old
// folder; a link or a file that has come into the place meanwhile is
// refused, with what stands there, and the replacement stays where it was
// built, the link's target untouched.
TEST(FolderReplacement, PutsTheReplacementInPlaceOrTellsWhyNot) {
    const testing_files::ScratchFolder scratch("corvane_folder_replacement");
    const fs::path place = scratch / "results";
    const fs::path elsewhere = scratch / "elsewhere";
    std::string quoted = place.string();
    quoted.insert(quoted.begin(), '"');
    quoted.push_back('"');
    const struct {
        const char* what;
        std::function<void()> put_at_place;
        bool may_replace;  // a folder was there when the replacement was begun
        std::optional<std::string> error;
    } cases[] = {
        {"a free place", [] {}, false, std::nullopt},
        {"the old folder",
         [&] {
             fs::create_directory(place);
             std::ofstream(place / "old.csv") << "old";
         },
         true, std::nullopt},
        {"a folder that came while a free place was built for",
         [&] {
             fs::create_directory(place);
             std::ofstream(place / "old.csv") << "old";
         },
         false, "a folder has come into " + quoted + " meanwhile; it is not replaced"},
        {"a link to a folder", [&] { fs::create_directory_symlink(elsewhere, place); }, true,
         quoted + " has become a link"},
        {"a file", [&] { std::ofstream(place) << "a file"; }, true, quoted + " has become a file"},
    };
    for (const auto& c : cases) {
        fs::remove_all(place);
        fs::remove_all(elsewhere);
        fs::create_directory(elsewhere);
        std::ofstream(elsewhere / "theirs.csv") << "theirs";
        c.put_at_place();
        const StagingFolder staging = make_staging_folder(place);
        ASSERT_EQ(staging.error, "") << c.what;
        std::ofstream(staging.staging / "new.csv") << "new";

        const WriteOutcome outcome = put_in_place(staging.staging, place, c.may_replace);
        EXPECT_EQ(outcome ? std::optional<std::string>(outcome->why) : std::nullopt, c.error) << c.what;
        EXPECT_EQ(names_in(elsewhere), std::vector<std::string>{"theirs.csv"}) << c.what;
        if (outcome) {
            EXPECT_EQ(file_text(staging.staging / "new.csv"), "new") << c.what << ": the replacement stays as built";
            if (fs::is_directory(fs::symlink_status(place))) {
                EXPECT_EQ(names_in(place), std::vector<std::string>{"old.csv"}) << c.what << ": the folder there stays";
            }
            discard_staging_folder(staging.staging);
        } else {
            EXPECT_EQ(names_in(place), std::vector<std::string>{"new.csv"}) << c.what;
            EXPECT_FALSE(fs::exists(staging.staging)) << c.what;
        }
        EXPECT_EQ(names_in(scratch.path()), (std::vector<std::string>{"elsewhere", "results"}))
            << c.what << ": nothing is left beside the place";
    }
}

// The process id of a process that has ended.
long ended_process() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// What killed sessions left beside their folders is cleared at the next
// settling in that base: only our own names of ended processes, never a
// link nor what it points to, never another's file.
TEST(FolderReplacement, LeftoversOfEndedProcessesAreClearedAtTheNextSettling) {
    const testing_files::ScratchFolder scratch("corvane_leftovers");
    const fs::path results = scratch / "Results";
    const std::string dead = std::to_string(ended_process()), alive = std::to_string(::getpid());
    const fs::path elsewhere = scratch / "elsewhere";
    fs::create_directories(elsewhere);
    std::ofstream(elsewhere / "keep.txt") << "not ours";
    const struct {
        std::string name;
        bool folder;
        bool cleared;
    } entries[] = {
        {".Selm_Distillation_A.new-" + dead + "-0", true, true},
        {".Study_B.new-" + dead + "-3.old", true, true},
        {".Selm_Distillation_A.new-" + alive + "-0", true, false},  // a session building it now
        {"Selm_Distillation_A/.Varn_A_Run1_Startup_F1.PNG." + dead + ".7.tmp", false, true},
        {"Selm_Distillation_A/.Varn_A_Results.xlsx." + dead + ".0.tmp", false, true},
        {"Selm_Distillation_A/.Varn_A_Results.xlsx." + alive + ".0.tmp", false, false},
        {"Selm_Distillation_A/Varn_A_Run1_Startup_F1.PNG", false, false},
        {"Selm_Distillation_A/notes.new-" + dead + "-0", true, false},  // not hidden: the user's
        {".notes", false, false},
    };
    for (const auto& e : entries) {
        fs::create_directories(e.folder ? results / e.name : (results / e.name).parent_path());
        if (e.folder)
            std::ofstream(results / e.name / "F1.PNG") << "part";
        else
            std::ofstream(results / e.name) << "part";
    }
    const fs::path link = results / (".Selm_Distillation_C.new-" + dead + "-0");
    fs::create_directory_symlink(elsewhere, link);
    // A lock a killed holder left, and one held now.
    std::ofstream(results / ".Selm_Distillation_E.lock") << dead << "\n";
    auto held = FolderLock::take(results / "Selm_Distillation_F");
    ASSERT_TRUE(std::holds_alternative<FolderLock>(held));

    ASSERT_TRUE(std::holds_alternative<SettledFolder>(
        settle_results_folder((results / "Selm_Distillation_D").string() + "/", FreePlace::written_in_place, {})));
    for (const auto& e : entries) EXPECT_EQ(fs::exists(results / e.name), !e.cleared) << e.name;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(names_in(elsewhere), std::vector<std::string>{"keep.txt"});
    EXPECT_FALSE(fs::exists(results / ".Selm_Distillation_E.lock"));
    EXPECT_TRUE(fs::exists(results / ".Selm_Distillation_F.lock"));
}

}  // namespace
}  // namespace corvane
