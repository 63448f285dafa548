#include "runs/whole_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "../support/scratch_folder.h"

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

// A writer that fails part way leaves the old file as it was and no
// temporary file; one that succeeds replaces it, through a link the link's
// target, the link staying a link.
TEST(WholeFile, IsWrittenWholeOrNotAtAll) {
    const testing_files::ScratchFolder scratch("corvane_whole_file");
    const fs::path& dir = scratch.path();
    const fs::path file = dir / "out.csv";
    const fs::path link = dir / "link.csv";
    const auto half_then_fail = [](const std::string& temp) {
        std::ofstream(temp) << "half of";
        return WriteOutcome{WriteError{"no space left"}};
    };
    const auto whole = [](const std::string& temp) {
        std::ofstream(temp) << "the new text";
        return WriteOutcome{};
    };
    const struct {
        const char* what;
        fs::path path;
        std::function<WriteOutcome(const std::string&)> write;
        std::optional<std::string> error;
        const char* file_holds;
    } cases[] = {
        {"a failed writer", file, half_then_fail, "no space left", "the old text"},
        {"a failed writer through a link", link, half_then_fail, "no space left", "the old text"},
        {"a whole file", file, whole, std::nullopt, "the new text"},
        {"a whole file through a link", link, whole, std::nullopt, "the new text"},
        {"a folder in the file's place", dir / "folder", whole, "a folder has that name", "the old text"},
    };
    for (const auto& c : cases) {
        std::ofstream(file) << "the old text";
        fs::remove(link);
        fs::create_symlink("out.csv", link);
        fs::create_directories(dir / "folder");
        EXPECT_EQ(why_of(write_file_whole(c.path.string(), c.write)), c.error) << c.what;
        EXPECT_EQ(file_text(file), c.file_holds) << c.what;
        EXPECT_TRUE(fs::is_symlink(link)) << c.what;
        EXPECT_EQ(entries_in(dir), 3u) << c.what << ": no temporary file is left";
    }
    EXPECT_EQ(why_of(write_text_whole(file.string(), "a text\n")), std::nullopt);
    EXPECT_EQ(file_text(file), "a text\n");
}

}  // namespace
}  // namespace corvane
