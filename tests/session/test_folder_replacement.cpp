#include "session/folder_replacement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../support/scratch_folder.h"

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
        {"the old folder", [&] {
             fs::create_directory(place);
             std::ofstream(place / "old.csv") << "old";
         },
         true, std::nullopt},
        {"a folder that came while a free place was built for", [&] {
             fs::create_directory(place);
             std::ofstream(place / "old.csv") << "old";
         },
         false, "a folder has come into " + quoted + " meanwhile; it is not replaced"},
        {"a link to a folder", [&] { fs::create_directory_symlink(elsewhere, place); }, true, quoted + " has become a link"},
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

}  // namespace
}  // namespace corvane
