#pragma once
// The choices of the simulation page's selectors as they show them: the
// systems, the simulation modes and the operation modes, the core's texts,
// read back into the core's values at the widgets' edge.

#include <QString>

#include "model/operation_mode.h"
#include "runs/simulation_mode.h"

namespace corvane {
struct BinarySystem;
}

namespace corvane::ui {

QString mode_text(SimulationMode mode);
QString mode_text(OperationMode mode);

// The mode a selector's text names. The selectors list the core's texts
// only, so any other text is a fault of the page: std::invalid_argument.
SimulationMode simulation_mode_named(const QString& text);
OperationMode operation_mode_named(const QString& text);

// The system of that name; ethanol–water for a name no system has.
const BinarySystem& system_named(const QString& name);

// The modes as the page offers them and its behaviours tell them apart.
inline const QString kLabChoice = mode_text(SimulationMode::Lab);
inline const QString kDesignChoice = mode_text(SimulationMode::Design);

inline const QString kStartupChoice = mode_text(OperationMode::Startup);
inline const QString kTransientChoice = mode_text(OperationMode::Transient);
inline const QString kTransientFromDefaultChoice = mode_text(OperationMode::TransientFromDefault);

}  // namespace corvane::ui
