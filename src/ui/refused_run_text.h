#pragma once
// What the information line says when a run cannot be made with the page's
// settings: what does not fit, and which input of the page to change, named
// by its caption.

#include <QString>

#include "runs/run_session.h"
#include "runs/run_settings.h"

namespace corvane::ui {

// Two lines, as the page's other yellow messages. settings are those the run
// read; session tells the stage count a Transient run continues with.
QString refused_run_text(RunSettingsFault fault, const RunSettings& settings, const RunSession& session);

}  // namespace corvane::ui
