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

// "startup", "transient" or "transient-from-default": the mode's id in run
// keys, links and files.
constexpr std::string_view operation_mode_key(OperationMode m) {
    switch (m) {
        case OperationMode::Startup: return "startup";
        case OperationMode::Transient: return "transient";
        case OperationMode::TransientFromDefault: return "transient-from-default";
    }
    return "startup";
}

// The mode shown as `text`, or none for any other text.
constexpr std::optional<OperationMode> parse_operation_mode(std::string_view text) {
    for (OperationMode m : kOperationModes)
        if (to_string(m) == text) return m;
    return std::nullopt;
}

// The mode keyed or shown as `text`, or none for any other text.
constexpr std::optional<OperationMode> parse_operation_mode_keyed(std::string_view text) {
    for (OperationMode m : kOperationModes)
        if (operation_mode_key(m) == text) return m;
    return parse_operation_mode(text);
}

constexpr bool is_transient(OperationMode m) { return m != OperationMode::Startup; }

}  // namespace corvane
