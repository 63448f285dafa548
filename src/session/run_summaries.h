#pragma once
// The machine-readable summary of a batch session: a JSON entry for every
// run.

#include <string>
#include <vector>

#include "runs/run_report.h"

namespace corvane {

// One run's entry of the summary: its settings, end state and products,
// warnings, stop reason and the last row's tray values.
std::string run_summary_json(const RunReport& report);

// The summary of a session from its runs' entries: {"runs": [...]}.
std::string summary_json(const std::vector<std::string>& runs);

}  // namespace corvane
