#pragma once
// The two simulation modes: the lab column's input bounds, or the wider
// bounds of a design study. Front ends show and read them by their texts;
// below the widgets they travel as the enum.

#include <optional>
#include <string_view>

namespace corvane {

enum class SimulationMode {
    Lab,     // the lab column: up to 10 stages, each system's own bounds
    Design,  // a design study: up to 50 stages, wider bounds
};

// In the order the selector lists them.
inline constexpr SimulationMode kSimulationModes[] = {SimulationMode::Lab, SimulationMode::Design};

// "Lab Simulation" or "Design Simulation", as every front end shows them.
constexpr std::string_view to_string(SimulationMode m) {
    switch (m) {
        case SimulationMode::Lab: return "Lab Simulation";
        case SimulationMode::Design: return "Design Simulation";
    }
    return "Lab Simulation";
}

// "lab" or "design": the mode's id in run keys, links and files.
constexpr std::string_view simulation_mode_key(SimulationMode m) {
    return m == SimulationMode::Design ? "design" : "lab";
}

// The mode shown as `text`, or none for any other text.
constexpr std::optional<SimulationMode> parse_simulation_mode(std::string_view text) {
    for (SimulationMode m : kSimulationModes)
        if (to_string(m) == text) return m;
    return std::nullopt;
}

// The mode keyed or shown as `text`, or none for any other text.
constexpr std::optional<SimulationMode> parse_simulation_mode_keyed(std::string_view text) {
    for (SimulationMode m : kSimulationModes)
        if (simulation_mode_key(m) == text) return m;
    return parse_simulation_mode(text);
}

}  // namespace corvane
