/*
 * Hands the question on to corvane::refused_run_message and takes its answer as UTF-8.
 */
#include "ui/refused_run_text.h"

#include "runs/page_texts.h"

namespace corvane::ui {

QString refused_run_text(RunSettingsFault fault, const RunSettings& s, const RunSession& session) {
    return QString::fromStdString(corvane::refused_run_message(fault, s, session));
}

}  // namespace corvane::ui
