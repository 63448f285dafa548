#pragma once
// The batch program's parameter studies: `--study FILE.json` runs a study's
// grid (or one shard of it) on several threads and writes its table and, for
// the whole grid, its study folder with the table and the figure;
// `--merge PART.csv ...` joins the parts that shards wrote, and with
// `--study` also writes the study folder.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "batch/files_module.h"
#include "session/option_error.h"
#include "studies/study_grid.h"

namespace corvane::batch {

struct StudyOptions {
    std::string study_path;                // --study
    std::vector<std::string> merge_parts;  // --merge
    std::string table_path;                // --table; standard output when empty
    std::optional<studies::Shard> shard;   // --shard k/N
    unsigned jobs = 0;                     // --jobs; 0: one per core
    std::string base = ".";                // the study folder goes to <base>/Results/Study_<name>/
    bool quiet = false;                    // no progress lines
    bool write_files = true;               // the study folder
    bool overwrite = false;                // replace an existing study folder
    bool help = false;
};

// True when the arguments ask for a study or a merge.
bool asks_for_study(const std::vector<std::string>& args);

// The study's options from argv (without the program name), or the one-line
// error naming the option.
OptionResult<StudyOptions> parse_study_options(const std::vector<std::string>& args);

// The options' lines of the usage text.
std::string study_usage();

// A study's exit codes besides 0 (done).
// The table not written, to its file or to standard output.
inline constexpr int kExitStudyTableNotWritten = 1;
// A bad study, option, shard or part.
inline constexpr int kExitBadStudy = 2;
// The study folder exists and --overwrite is not given, or a link or a file
// stands in its place.
inline constexpr int kExitStudyFolderExists = 3;
// The study folder cannot be written, or its table or figure was not saved.
inline constexpr int kExitStudyFolderNotSaved = 4;

// Runs the study, or the merge, as the options say; returns the exit status
// (0 done, or one of the kExitStudy* codes above). A study folder replaced with --overwrite stays as it was
// until the new one holds its table and figure. `save_plot` is called for
// the study folder's figure; without it no figure is drawn.
int run_study_program(const StudyOptions& options, std::ostream& out, std::ostream& err,
                      const SaveStudyPlot& save_plot = {});

}  // namespace corvane::batch
