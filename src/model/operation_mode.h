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

constexpr std::string_view to_string(OperationMode m) {
    switch (m) {
        case OperationMode::Startup: return "Startup";
        case OperationMode::Transient: return "Transient";
        case OperationMode::TransientFromDefault: return "Transient from Default";
    }
    return "Startup";
}

constexpr std::optional<OperationMode> parse_operation_mode(std::string_view text) {
    if (text == "Startup") return OperationMode::Startup;
    if (text == "Transient") return OperationMode::Transient;
    if (text == "Transient from Default") return OperationMode::TransientFromDefault;
    return std::nullopt;
}

constexpr bool is_transient(OperationMode m) { return m != OperationMode::Startup; }

}  // namespace corvane
