/*
 * Resolves a system name by exact, case-sensitive comparison to a constant with static lifetime,
 * so callers never free the result.
 */
#include "properties/component_data.h"

#include <stdexcept>
#include <string>

namespace corvane {

const BinarySystem* find_system(std::string_view name) noexcept {
    if (name == kEthanolWaterSystem) return &ethanol_water_system;
    if (name == kMethanolIsopropanolSystem) return &methanol_isopropanol_system;
    return nullptr;
}

const BinarySystem& system_by_name(std::string_view name) {
    // Delegating keeps both lookups accepting the same names.
    if (const BinarySystem* s = find_system(name)) return *s;
    throw std::invalid_argument("unknown binary system: \"" + std::string(name) + "\"");
}

}  // namespace corvane
