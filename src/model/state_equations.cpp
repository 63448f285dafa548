#include "model/state_equations.h"

#include <algorithm>
#include <span>
#include <stdexcept>

#include "model/integration_monitor.h"
#include "model/startup_guess.h"
#include "properties/mixture.h"
#include "model/vector_state.h"

namespace corvane {

StateEquations::StateEquations(const ColumnParameters& p, OperationMode mode, const SteadyProfile* steady,
                               SolverMemory& mem, InterventionWindow window, ConsoleSink console)
    : p_(p),
      mode_(mode),
      steady_(steady),
      mem_(mem),
      window_(window),
      solver_(p, std::move(console)),
      A_(FlowSolution{p.Ns}.size(), 0.0),
      xd_(static_cast<std::size_t>(p.Ns), 0.0) {
    const auto N = static_cast<std::size_t>(p.Ns);
    if (is_transient(mode) &&
        (steady == nullptr || steady->Ns != p.Ns || steady->values.size() < SteadyProfile::builtin_size(p.Ns))) {
        throw std::invalid_argument("StateEquations: the steady profile does not fit the column");
    }
    p_.zFm.resize(N - 1, 0.0);
    p_.Fm.resize(N - 1, 0.0);
    p_.hLF.resize(N - 1, 0.0);
    // Memory kept from a run of another column size: give every array this
    // column's size once, so that no evaluation reallocates.
    mem_.P_old.resize(N, 760.0);
    mem_.L_old.resize(N, 0.0);
    mem_.V_old.resize(N, 0.0);
    mem_.y_old.resize(N, 0.0);
    mem_.M_old.reserve(N - 1);
}

void StateEquations::operator()(double t, const double* Var, double* dVar) {
    clear_upper_vector_state();
    ++evaluations_;
    const int N = p_.Ns;
    const FlowSolution fs{N};
    FlowSystem& S = solver_.system();

    // 1.-3. State, pressures, tray bubble points and equilibria.
    S.load_state(Var, mem_.P_old);

    double Lo = 0.0;
    if (t == 0.0 && is_transient(mode_)) {
        // A. The stored steady profile is the solution at the start.
        const SteadyProfile& sp = *steady_;
        fs.pack(sp.L(), sp.V(), sp.y(), sp.x()[N - 1], sp.D(), A_.data());
        Lo = sp.Lo();
        std::copy(sp.x().begin(), sp.x().end(), xd_.begin());
        last_solve_ = FlowSolveResult{};
    } else {
        // B. First guess, flow solve, monitor, pressure update.
        if (t == 0.0 && mode_ == OperationMode::Startup) {
            startup_first_guess(p_, S.hydraulics(), S.x.data(), S.M.data(), S.T.data(), S.yeq.data(),
                                S.P.data(), A_.data());
        } else {
            fs.pack(mem_.L_old, mem_.V_old, mem_.y_old, mem_.xB_old, mem_.D_old, A_.data());
        }
        last_solve_ = solver_.solve(t, A_.data());
        monitor_flow_solve(mem_, t, last_solve_.passed, S.M, window_.is_open(t));
        monitor_step_time(mem_, t);
        // The new profile serves the next evaluation; this one keeps S.P.
        S.hydraulics().pressure_profile(N, A_.data() + fs.V(), A_.data() + fs.y(), S.M.data(), S.x.data(),
                                        S.T.data(), S.P.data(), mem_.P_old.data());
        Lo = p_.R * A_[fs.D()];
        std::copy(S.x.begin(), S.x.end(), xd_.begin());
    }

    const double* L = A_.data() + fs.L();
    const double* V = A_.data() + fs.V();
    const double* y = A_.data() + fs.y();

    // 9. Memory.
    fs.unpack_flows(A_.data(), mem_.L_old, mem_.V_old, mem_.y_old);
    mem_.xB_old = xd_[N - 1];
    mem_.D_old = A_[fs.D()];
    remember_evaluation(mem_, t, S.M);

    // 10. Component and total balances of the trays; the reflux enters tray 1
    // with the distillate composition y_1.
    const double* x = xd_.data();
    const double* M = S.M.data();
    const double* Fm = p_.Fm.data();
    const double* zFm = p_.zFm.data();
    double* dx = dVar;
    double* dM = dVar + (N - 1);
    for (int n = 0; n < N - 1; ++n) {
        const double Lin = n == 0 ? Lo : L[n - 1];
        const double xin = n == 0 ? y[0] : x[n - 1];
        const double component = Lin * (xin - x[n]) + V[n + 1] * (y[n + 1] - x[n]) - V[n] * (y[n] - x[n]) +
                                 Fm[n] * (zFm[n] - x[n]);
        dx[n] = M[n] > 0.0 ? component / M[n] : 0.0;
        dM[n] = Lin + V[n + 1] - L[n] - V[n] + Fm[n];
    }
}

}  // namespace corvane
