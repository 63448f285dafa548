#pragma once
// The batch program's command line as CLI11 reads it: "--key value" or
// "--key=value" for the session's options and the run keys, and the flags.
// Values are taken as given; the run keys are read by the runs' own rules.

#include <string>
#include <vector>

#include "batch/session_options.h"
#include "batch/step_test_options.h"
#include "session/option_error.h"
#include "session/run_keys.h"

namespace corvane::batch {

// The options of a parameter study and of the merge of its parts, as given.
struct StudyLine {
    std::string study;               // --study FILE.json
    std::vector<std::string> merge;  // --merge PART.csv ...
    std::string table;               // --table FILE.csv
    std::string jobs;                // --jobs N
    std::string shard;               // --shard k/N
};

struct CommandLine {
    BatchOptions session;  // the flags and the output paths; no runs yet
    RunKeys run_keys;      // of an option given twice, the later value
    std::string scenario;  // the scenario file; empty when none is given
    StudyLine study;
    StepTestLine step_test;
};

// The options in `args` (without the program name). The first argument that
// names no option, or an option left without its value, is refused.
OptionResult<CommandLine> read_command_line(const std::vector<std::string>& args);

// A study's option on a command line that asks for no study or merge.
OptionCheck study_option_without_study(const StudyLine& study);

}  // namespace corvane::batch
