#pragma once
// The three ways a run can start.

#include <optional>
#include <string_view>

namespace corvane {

enum class OperationMode {
    Startup,               // trays filled with feed liquid just above the weir
    Transient,             // from the steady profile the last run left
    TransientFromDefault,  // from the built-in steady profile of the system
};

// In the order the selector lists them.
inline constexpr OperationMode kOperationModes[] = {OperationMode::Startup, OperationMode::Transient,
                                                    OperationMode::TransientFromDefault};

constexpr std::string_view to_string(OperationMode m) {
    switch (m) {
        case OperationMode::Startup: return "Startup";
        case OperationMode::Transient: return "Transient";
        case OperationMode::TransientFromDefault: return "Transient from Default";
    }
    return "Startup";
}

// The mode shown as `text`, or none for any other text.
constexpr std::optional<OperationMode> parse_operation_mode(std::string_view text) {
    for (OperationMode m : kOperationModes)
        if (to_string(m) == text) return m;
    return std::nullopt;
}

constexpr bool is_transient(OperationMode m) { return m != OperationMode::Startup; }

}  // namespace corvane
