#pragma once
// Run-wide memory of the column solves: the warm starts of the state
// equations and of the profile evaluation, and the integration monitor's
// failure, watch and stall counters and stop flag.

#include <vector>

#include "model/warm_start.h"

namespace corvane {

struct SolverMemory {
    WarmStart integration;  // state equations: current pressure profile and first guess
    WarmStart evaluation;   // profile evaluation: its own pressures and first guess

    // Integration monitor.
    std::vector<double> previous_holdups;  // tray holdups of the previous evaluation, Ns-1 values
    double previous_time = 0.0;            // time of the previous evaluation, s
    int failures_in_a_row = 0;             // consecutive failed flow solves
    bool watch_armed = false;              // divergence watch armed by a failure
    int passes_since_armed = 0;            // passed solves since the watch was armed
    bool stop_requested = false;           // the monitor has stopped the integration
    int stalled_evaluations = 0;           // consecutive evaluations at most 0.02 s apart
    int stalled_steps = 0;                 // consecutive accepted steps short and not growing
    double previous_step = 0.0;            // length of the integrator's previous accepted step, s (0: none)

    // Before each integration (each phase of an intervention run).
    void reset_monitor() {
        stop_requested = false;
        watch_armed = false;
        passes_since_armed = 0;
        failures_in_a_row = 0;
    }
};

}  // namespace corvane
