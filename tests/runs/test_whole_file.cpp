#include "runs/whole_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "../support/scratch_folder.h"
#include "../support/small_disk.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

using testing_files::file_text;

std::size_t entries_in(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// The reason a write gave, or none when it wrote the file.
std::optional<std::string> why_of(const WriteOutcome& outcome) {
    if (!outcome) return std::nullopt;
    return outcome->why;
}

// A new file replaces the old one, through a link the link's target (the
// link staying a link); a folder in the file's place is refused. No
// temporary file is left.
TEST(WholeFile, ReplacesTheFileOrTheLinksTarget) {
    const testing_files::ScratchFolder scratch("corvane_whole_file");
    const fs::path& dir = scratch.path();
    const fs::path file = dir / "out.csv";
    const fs::path link = dir / "link.csv";
    const struct {
        const char* what;
        fs::path path;
        std::optional<std::string> error;
        const char* file_holds;
    } cases[] = {
        {"a whole file", file, std::nullopt, "the new text"},
        {"a whole file through a link", link, std::nullopt, "the new text"},
        {"a folder in the file's place", dir / "folder", "a folder has that name", "the old text"},
    };
    for (const auto& c : cases) {
        std::ofstream(file) << "the old text";
        fs::remove(link);
        fs::create_symlink("out.csv", link);
        fs::create_directories(dir / "folder");
        EXPECT_EQ(why_of(write_text_whole(c.path.string(), "the new text")), c.error) << c.what;
        EXPECT_EQ(file_text(file), c.file_holds) << c.what;
        EXPECT_TRUE(fs::is_symlink(link)) << c.what;
        EXPECT_EQ(entries_in(dir), 3u) << c.what << ": no temporary file is left";
    }
}

// A disk filled to every level from none free to room enough: the write
// either puts the whole new file in place or fails with "No space left on
// device" and leaves the old file as it was, never a part of either, and
// never a temporary file.
TEST(WholeFile, AFullDiskAtAnyLevelLeavesTheOldFileOrTheWholeNewOne) {
    testing_files::SmallDisk disk("corvane_whole_file_disk", 256 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << "no small disk to fill: " << disk.why_not_mounted();
    const fs::path file = disk.path() / "series.csv";
    const std::string old_text(9000, 'o');
    std::string new_text;
    for (int i = 0; new_text.size() < 50000; ++i) new_text += std::to_string(i) + ",";
    int failed = 0, written = 0;
    for (std::size_t free = 0; free <= 72 * 1024; free += 4096) {
        disk.leave_free(free + 12 * 1024);  // the old file's pages come first
        std::ofstream(file, std::ios::binary) << old_text;
        const WriteOutcome e = write_text_whole(file.string(), new_text);
        const std::string now = file_text(file);
        if (e) {
            ++failed;
            EXPECT_EQ(e->code, ENOSPC) << free << " bytes free: " << e->why;
            EXPECT_EQ(e->why, "No space left on device");
            EXPECT_EQ(now, old_text) << free << " bytes free";
        } else {
            ++written;
            EXPECT_EQ(now, new_text) << free << " bytes free";
        }
        EXPECT_EQ(testing_files::names_in(disk.path()), (std::vector<std::string>{".filler", "series.csv"}))
            << free << " bytes free";
    }
    EXPECT_GT(failed, 5);
    EXPECT_GT(written, 2);
}

}  // namespace
}  // namespace corvane
