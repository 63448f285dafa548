#pragma once
// A finished run as a list of runs shows it, to choose runs for comparing:
// its number, its mode, a line of its settings, its end values and, for a
// closed-loop run with an event, its loops' scores. The end values of runs
// put side by side are compared by their differences.

#include <string>
#include <string_view>
#include <vector>

#include "runs/run_report.h"

namespace corvane {

struct EndValue {
    std::string_view name;  // "xD", "T top", ...
    std::string_view unit;  // empty for a fraction
    double value = 0.0;
};

struct RunOverview {
    int number = 0;
    std::string mode;  // "Startup", "Transient" ... with " (closed-loop)" for the closed-loop column
    std::string
        settings;  // e.g. "Ethanol-Water, Lab, 7 stages (feed 3), 45 L/h zF 0.15 25 degC, R 2.87, 21.1 kW 55 %, 10 min"
    std::string change;  // the intervention or the events, or empty
    std::vector<EndValue> end;
    std::vector<std::string>
        scores;  // a line per scored loop, e.g. "temperature (disturbance at 120 s): IAE 3.1 degC s, ISE 0.9 degC^2 s, ..."
};

// The end values every run has, in the order shown: xD, xB, D, B, T top,
// T reboiler, and the simulated time reached.
RunOverview run_overview(const RunReport& report);

// A number as the overview writes it: at most four significant digits.
std::string overview_number(double v);

}  // namespace corvane
