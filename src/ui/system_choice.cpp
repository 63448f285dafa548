/*
 * Turns the pointer lookup into a reference, so callers need no null check.
 */
#include "ui/system_choice.h"

#include "properties/component_data.h"

namespace corvane::ui {

const BinarySystem& system_named(const QString& name) {
    const BinarySystem* sys = find_system(name.toStdString());
    return sys ? *sys : ethanol_water_system;
}

}  // namespace corvane::ui
