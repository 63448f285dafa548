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
    std::vector<double> M_old;  // tray holdups of the previous evaluation, Ns-1 values
    double t_old = 0.0;         // time of the previous evaluation, s
    int fail_count = 0;         // consecutive failed flow solves
    bool cond = false;          // divergence watch armed
    int count = 0;              // passed solves since the watch was armed
    int sc = 1;                 // stop flag: 1 continue, 0 stop
    int t_count = 0;            // consecutive evaluations at most 0.02 s apart

    // Before each integration (each phase of an intervention run).
    void reset_monitor() {
        sc = 1;
        cond = false;
        count = 0;
        fail_count = 0;
    }
};

}  // namespace corvane
