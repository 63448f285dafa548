#pragma once
// The machine-readable outputs of a batch session: a JSON summary of every
// run and the whole series of a run as CSV.

#include <string>
#include <vector>

#include "runs/run_report.h"

namespace corvane::batch {

// One run's entry of the summary: its settings, end state and products,
// warnings, stop reason and the last row's tray values.
std::string run_summary_json(const RunReport& report);

// The summary of a session from its runs' entries: {"runs": [...]}.
std::string summary_json(const std::vector<std::string>& runs);

// The whole series of a run as CSV: one row per output time.
std::string series_csv(const ResultSeries& s);

}  // namespace corvane::batch
