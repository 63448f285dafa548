#pragma once
// Files for the tests that write some: a folder of a test's own, and the
// text of a file or the names in a folder read back.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

namespace corvane::testing_files {

namespace fs = std::filesystem;

// An empty folder below the system's temporary folder, named after `stem`,
// the running test and the process: test programs run side by side
// (ctest -j, the suites of other checkouts) never share one, and what an
// interrupted run left is cleared. Removed with all it holds when the
// object goes.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& stem) : path_(fs::temp_directory_path() / unique_name(stem)) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& path() const { return path_; }
    fs::path operator/(const fs::path& name) const { return path_ / name; }

private:
    static std::string unique_name(const std::string& stem) {
        std::string name = stem;
        if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
            name += '_';
            name += test->test_suite_name();
            name += '_';
            name += test->name();
        }
        std::replace(name.begin(), name.end(), '/', '_');  // a parametrised test's name
        return name + '_' + std::to_string(::getpid());
    }

    fs::path path_;
};

// The whole file, bytes as they are; empty when it cannot be read.
inline std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The names in a folder, hidden ones included, sorted.
inline std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace corvane::testing_files
