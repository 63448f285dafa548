#pragma once
// A settings file: the settings of one run (the window's page, with its
// intervention) as a scenario of the batch program, one object in an array.
// The window saves and opens it; "corvane-batch --scenario" runs it as it
// is.

#include <nlohmann/json.hpp>
#include <string>

#include "session/option_error.h"
#include "session/run_keys.h"

namespace corvane::batch {

// The run's keys and values: its system, modes and integration tolerance
// by their keys ("methanol-isopropanol", "design", "transient-from-default",
// "precise"), its name, every numeric input in the shortest text that reads
// back as the same number, the intervention's time and after-values when it
// has one. A file written with the choices' texts, as the window wrote them
// before, reads the same. Numbers are numbers; build_run reads the map back
// as the same run.
nlohmann::ordered_json settings_keys(const BatchRun& run);

// The scenario text of the run: settings_keys as the one run of a scenario.
std::string settings_scenario_json(const BatchRun& run);

// The run a settings file holds, read and built as the batch program reads
// a scenario's run; refused with the batch program's reason, or when the
// file holds other than one run.
OptionResult<BatchRun> read_settings_file(const std::string& path);

}  // namespace corvane::batch
