/*
 * Looks systems up in kSystems by exact, case-sensitive text: the keyed search tries keys first,
 * then names, and the throwing form wraps the plain name search. Results refer to static objects,
 * so callers never free them.
 */
#include "properties/component_data.h"

#include <stdexcept>
#include <string>

namespace corvane {

const BinarySystem* find_system(std::string_view name) noexcept {
    for (const BinarySystem* sys : kSystems)
        if (sys->name == name) return sys;
    return nullptr;
}

const BinarySystem* find_system_keyed(std::string_view key_or_name) noexcept {
    for (const BinarySystem* sys : kSystems)
        if (sys->key == key_or_name) return sys;
    return find_system(key_or_name);
}

const BinarySystem& system_by_name(std::string_view name) {
    if (const BinarySystem* s = find_system(name)) return *s;
    throw std::invalid_argument("unknown binary system: \"" + std::string(name) + "\"");
}

}  // namespace corvane
