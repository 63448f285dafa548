#pragma once
// What the batch program's options say about one session: the runs it makes,
// where its files go, and the flags.

#include <optional>
#include <string>
#include <vector>

#include "batch/step_test_options.h"
#include "session/run_keys.h"

namespace corvane::batch {

struct BatchOptions {
    std::vector<BatchRun> runs;  // held to the input bounds
    std::string base = ".";      // folder under which "Results/" is written
    std::string json_path;       // machine-readable summary, when set
    std::string series_path;     // CSV of the last run's series, when set
    std::string scenario_path;   // the scenario file the runs were read from, when given
    bool quiet = false;          // silence the solver's console lines
    bool write_files = true;     // figures and workbook
    bool overwrite = false;      // answer to "Folder Already Exists, Overwrite?"
    bool help = false;
    // A step test in the last run: its JSON goes to json_path (standard
    // output when empty) in place of the runs' summary.
    std::optional<StepTestOptions> step_test;
};

}  // namespace corvane::batch
