/*
 * Converts modes and systems between the core's values and the texts the selectors show.
 */
#include "ui/page_choices.h"

#include <stdexcept>
#include <string>

#include "properties/component_data.h"
#include "ui/qt_text.h"

namespace corvane::ui {

QString mode_text(SimulationMode mode) { return qstr(to_string(mode)); }

QString mode_text(OperationMode mode) { return qstr(to_string(mode)); }

SimulationMode simulation_mode_named(const QString& text) {
    const std::string utf8 = text.toStdString();
    if (const auto mode = parse_simulation_mode(utf8)) return *mode;
    throw std::invalid_argument("no simulation mode is shown as \"" + utf8 + "\"");
}

OperationMode operation_mode_named(const QString& text) {
    const std::string utf8 = text.toStdString();
    if (const auto mode = parse_operation_mode(utf8)) return *mode;
    throw std::invalid_argument("no operation mode is shown as \"" + utf8 + "\"");
}

const BinarySystem& system_named(const QString& name) {
    const BinarySystem* sys = find_system(name.toStdString());
    // find_system gives null for an unknown name; the fallback keeps the returned reference valid,
    // so callers need no check. The mode lookups above throw instead.
    return sys ? *sys : ethanol_water_system;
}

}  // namespace corvane::ui
