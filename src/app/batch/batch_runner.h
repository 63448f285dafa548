#pragma once
// Runs the batch program's runs one after the other in one session, the way
// the simulation page would make them, and writes the summaries.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "batch/batch_options.h"
#include "session/run_summaries.h"
#include "runs/run_report.h"
#include "runs/run_session.h"
#include "runs/run_tables.h"
#include "results/save_outcome.h"
#include "session/run_pipeline.h"

namespace corvane::batch {

// Exit codes of a session besides 0.
inline constexpr int kExitSummaryNotWritten = 1;
inline constexpr int kExitOutputNotWritten = 1;  // standard output could not be written
// A bad option, scenario or run: refused settings, or a run with nothing to
// show (the column has no finite flows at its start); the runs made before
// it are kept.
inline constexpr int kExitBadInput = 2;
inline constexpr int kExitFolderRefused = 3;  // the results folder exists, or could not be removed
inline constexpr int kExitFilesNotSaved = 4;  // a figure or workbook; every run was still made

// Called with every completed run, whole, before the session lets it go.
using RunObserver = std::function<void(const RunReport& report)>;

struct BatchOutcome {
    int exit_code = 0;
    int completed_runs = 0;
};

BatchOutcome run_batch(const BatchOptions& options, std::ostream& out, std::ostream& err, const SaveRunFiles& save = {},
                       const RunObserver& completed = {});

}  // namespace corvane::batch
