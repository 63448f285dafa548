#pragma once
// A folder of its own for each study test, and the batch program's study
// options parsed and run as the program runs them, in this process.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "../support/scratch_folder.h"
#include "batch/study_program.h"

namespace corvane::batch::testing {

namespace fs = std::filesystem;

struct StudyOutcome {
    int status = -1;
    std::string out;
    std::string err;
};

using testing_files::file_text;
using testing_files::names_in;

class StudyFolder : public ::testing::Test {
protected:
    // Writes `text` to the file `name` in the folder; returns its path.
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return (dir_ / name).string();
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // The options `args` (paths relative to the folder are not resolved:
    // give them whole) parsed and run; a bad option ends with status 2 and
    // its line, as in the program.
    StudyOutcome run(const std::vector<std::string>& args, const SaveStudyPlot& save_plot = {}) const {
        StudyOutcome o;
        auto parsed = parse_study_options(args);
        if (auto* e = std::get_if<OptionError>(&parsed)) {
            o.status = 2;
            o.err = "corvane-batch: " + e->message + "\n";
            return o;
        }
        std::ostringstream out, err;
        o.status = run_study_program(std::get<StudyOptions>(parsed), out, err, save_plot);
        o.out = out.str();
        o.err = err.str();
        return o;
    }

    const testing_files::ScratchFolder scratch_{"corvane_study"};
    const fs::path dir_ = scratch_.path();
};

// A table with its last column (the runtimes) cut off every row.
inline std::string without_runtimes(const std::string& table) {
    std::istringstream in(table);
    std::string line, cut;
    while (std::getline(in, line)) cut += line.substr(0, line.rfind(',')) + "\n";
    return cut;
}

}  // namespace corvane::batch::testing
