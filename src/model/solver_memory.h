#pragma once
// Run-wide memory of the state equations (pressure profile, warm start,
// failure, watch and stall counters, stop flag) and, separately, of the
// profile evaluation (its own pressure profile and warm start).

#include <vector>

namespace corvane {

struct SolverMemory {
    // State equations.
    std::vector<double> P_old;  // current pressure profile, Ns values, mmHg
    std::vector<double> L_old, V_old, y_old;  // last flow solution, Ns values each
    double xB_old = 0.0;
    double D_old = 0.0;
    std::vector<double> M_old;  // tray holdups of the previous evaluation, Ns-1 values
    double t_old = 0.0;         // time of the previous evaluation, s
    int fail_count = 0;         // consecutive failed flow solves
    bool cond = false;          // divergence watch armed
    int count = 0;              // passed solves since the watch was armed
    int sc = 1;                 // stop flag: 1 continue, 0 stop
    int t_count = 0;            // consecutive evaluations at most 0.02 s apart

    // Profile evaluation only.
    std::vector<double> Pcal_old;
    std::vector<double> Lcal_old, Vcal_old, ycal_old;
    double xBcal_old = 0.0;
    double Dcal_old = 0.0;

    // Before each integration (each phase of an intervention run).
    void reset_monitor() {
        sc = 1;
        cond = false;
        count = 0;
        fail_count = 0;
    }
};

}  // namespace corvane
