#pragma once
// The machine-readable summary of a batch session: a JSON entry for every
// run.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "runs/run_report.h"

namespace corvane::batch {

// A run's report as keys and values, in the summary's snake_case names and
// order: its settings, end state and products, warnings, stop reason and the
// last row's tray values. The batch program's summary, the web module's and
// the Python module's reports are this map.
nlohmann::ordered_json report_keys(const RunReport& report);

// One run's entry of the summary: report_keys in the summary's layout.
std::string run_summary_json(const RunReport& report);

// The summary of a session from its runs' entries: {"runs": [...]}.
std::string summary_json(const std::vector<std::string>& runs);

}  // namespace corvane::batch
