#pragma once
// How closely a run's time integration follows the column: "Precise", the
// default, integrates the holdups tightly enough that no flow jitters from
// one second to the next; "As specified" keeps the integrator's own default
// tolerances (relative 1e-3, absolute 1e-6) and the runs made with them.
// Front ends show and read the setting by its text or its short key; below
// the widgets it travels as the enum.

#include <cmath>
#include <optional>
#include <string_view>

#include "model/column_numerics.h"
#include "model/integration_monitor.h"
#include "model/integrator.h"

// Precise's relative and absolute tolerances, the loosest pair measured that
// keeps every flow smooth and one rounding of an input from moving the end
// compositions by 1e-7 (docs/tolerance.md). A build may set another pair
// (-DCORVANE_PRECISE_RTOL=... -DCORVANE_PRECISE_ATOL=...) to measure it
// against the jitter and rounding-noise goals; see scripts/tolerance-pair.py.
#ifndef CORVANE_PRECISE_RTOL
#define CORVANE_PRECISE_RTOL 1e-8
#endif
#ifndef CORVANE_PRECISE_ATOL
#define CORVANE_PRECISE_ATOL 1e-11
#endif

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
        case IntegrationTolerance::Precise: return {.rtol = CORVANE_PRECISE_RTOL, .atol = CORVANE_PRECISE_ATOL};
        case IntegrationTolerance::Specified: return {};
    }
    return {};
}

// How the integration monitor tells a stall. As specified: by evaluation
// times, the rule made for the integrator's defaults. Precise: by the
// integrator's accepted steps, ten in a row that do not grow and are
// shorter than the stall step scaled as a fifth-order method's steps scale
// with the tolerance, 0.02 s x (rtol / 1e-3)^(1/5) (2 ms for Precise).
inline StallRule stall_rule(IntegrationTolerance t) {
    if (t == IntegrationTolerance::Specified) return {};
    return {.judged = StallRule::Judged::by_accepted_steps,
            .min_step = kStallStep * std::pow(integrator_options(t).rtol / IntegratorOptions{}.rtol, 1.0 / 5.0)};
}

// Whether the evaluation of the kept output times carries its pressure
// profile from one second to the next (Precise), so that the reported
// temperatures and flows belong to the column's own pressures, or starts
// every second from the run's initial profile (As specified).
constexpr bool evaluation_carries_pressure(IntegrationTolerance t) { return t == IntegrationTolerance::Precise; }

// How the column's flow solves and weir formula round for the setting.
// Precise takes the faster forms: its results move by less than their own
// noise with them. As specified keeps the forms its results were made with
// to the last bit: at the integrator's default tolerances a run is chaotic,
// one rounding moves its series by far more than the browser edition's
// comparison allows.
constexpr ColumnNumerics column_numerics(IntegrationTolerance t) {
    return t == IntegrationTolerance::Precise ? kFastNumerics : kLastBitNumerics;
}

}  // namespace corvane
