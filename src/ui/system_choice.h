#pragma once
// The binary system a system dropdown names.

#include <QString>

namespace corvane {
struct BinarySystem;
}

namespace corvane::ui {

// The system of that name; ethanol–water for a name no system has.
const BinarySystem& system_named(const QString& name);

}  // namespace corvane::ui
