#pragma once
// How closely a run's time integration follows the column: "Precise", the
// default, integrates the holdups tightly enough that no flow jitters from
// one second to the next; "As specified" keeps the integrator's own default
// tolerances (relative 1e-3, absolute 1e-6) and the runs made with them.
// Front ends show and read the setting by its text or its short key; below
// the widgets it travels as the enum.

#include <optional>
#include <string_view>

#include "runs/integrator.h"

namespace corvane {

enum class IntegrationTolerance {
    Precise,    // tight tolerances: smooth flows, results that one rounding does not move
    Specified,  // the integrator's defaults, relative 1e-3 and absolute 1e-6
};

// In the order a selector lists them.
inline constexpr IntegrationTolerance kIntegrationTolerances[] = {IntegrationTolerance::Precise,
                                                                  IntegrationTolerance::Specified};

// "Precise" or "As specified", as every front end shows them.
constexpr std::string_view to_string(IntegrationTolerance t) {
    switch (t) {
        case IntegrationTolerance::Precise: return "Precise";
        case IntegrationTolerance::Specified: return "As specified";
    }
    return "Precise";
}

// The setting's caption, where a front end offers it and where a run's
// information or settings name it.
inline constexpr std::string_view kIntegrationToleranceCaption = "Integration tolerance";

// "precise" or "specified": the key of the batch program's option, of
// scenario and study files and of the web module.
constexpr std::string_view tolerance_key(IntegrationTolerance t) {
    switch (t) {
        case IntegrationTolerance::Precise: return "precise";
        case IntegrationTolerance::Specified: return "specified";
    }
    return "precise";
}

// The setting shown as `text` or keyed `text`, or none for any other text.
constexpr std::optional<IntegrationTolerance> parse_integration_tolerance(std::string_view text) {
    for (IntegrationTolerance t : kIntegrationTolerances)
        if (to_string(t) == text || tolerance_key(t) == text) return t;
    return std::nullopt;
}

// The integrator's relative and absolute tolerances for the setting.
constexpr IntegratorOptions integrator_options(IntegrationTolerance t) {
    switch (t) {
        case IntegrationTolerance::Precise: return {.rtol = 1e-6, .atol = 1e-9};
        case IntegrationTolerance::Specified: return {};
    }
    return {};
}

}  // namespace corvane
