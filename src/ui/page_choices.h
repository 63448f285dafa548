#pragma once
// The texts of the simulation page's selectors: the simulation modes and the
// operation modes, as the page offers them and its behaviours tell them apart.

#include <QString>

#include "ui/mode_choice.h"

namespace corvane::ui {

inline const QString kLabChoice = mode_text(SimulationMode::Lab);
inline const QString kDesignChoice = mode_text(SimulationMode::Design);

inline const QString kStartupChoice = mode_text(OperationMode::Startup);
inline const QString kTransientChoice = mode_text(OperationMode::Transient);
inline const QString kTransientFromDefaultChoice = mode_text(OperationMode::TransientFromDefault);

}  // namespace corvane::ui
