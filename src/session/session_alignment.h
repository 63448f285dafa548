#pragma once
// A run's settings made to fit the session it is made in, as the page's
// operation-mode selector makes them.

#include <string>
#include <vector>

#include "runs/run_session.h"
#include "session/run_keys.h"

namespace corvane::batch {

// Makes a run's settings fit the session by the rule the page's
// operation-mode selector follows too (runs/run_start.h): "Transient" after
// a completed run continues with the last run's system, simulation mode and
// stage count; a run from the built-in profile has its stage count. Then
// holds every input to its bounds. A note for each change goes to `notes`.
void align_with_session(BatchRun& run, const RunSession& session, std::vector<std::string>& notes);

}  // namespace corvane::batch
