#pragma once
// The simulation and operation modes as their selectors show them: the
// core's texts, read back into the core's enums at the widgets' edge.

#include <QString>

#include "model/operation_mode.h"
#include "runs/simulation_mode.h"

namespace corvane::ui {

QString mode_text(SimulationMode mode);
QString mode_text(OperationMode mode);

// The mode a selector's text names. The selectors list the core's texts
// only, so any other text is a fault of the page: std::invalid_argument.
SimulationMode simulation_mode_named(const QString& text);
OperationMode operation_mode_named(const QString& text);

}  // namespace corvane::ui
