#include "model/profile_evaluation.h"

#include <algorithm>
#include <stdexcept>

#include "model/startup_guess.h"
#include "properties/mixture.h"
#include "model/vector_state.h"

namespace corvane {

ProfileEvaluator::ProfileEvaluator(const ColumnParameters& p, OperationMode mode, const SteadyProfile* steady,
                                   SolverMemory& mem, InterventionWindow, ConsoleSink console)
    : p_(p),
      mode_(mode),
      steady_(steady),
      mem_(mem),
      layout_{p.Ns},
      solver_(p, std::move(console)),
      A_(FlowSolution{p.Ns}.size(), 0.0),
      Pnew_(static_cast<std::size_t>(p.Ns), 0.0) {
    const auto N = static_cast<std::size_t>(p.Ns);
    if (is_transient(mode) &&
        (steady == nullptr || steady->Ns != p.Ns || steady->values.size() < SteadyProfile::builtin_size(p.Ns))) {
        throw std::invalid_argument("ProfileEvaluator: the steady profile does not fit the column");
    }
    mem_.Pcal_old.resize(N, 760.0);
    mem_.Lcal_old.resize(N, 0.0);
    mem_.Vcal_old.resize(N, 0.0);
    mem_.ycal_old.resize(N, 0.0);
}

void ProfileEvaluator::eval_values(double ts, const double* Var, std::vector<double>& out) {
    clear_upper_vector_state();
    const int N = p_.Ns;
    const FlowSolution fs{N};
    const ProfileRecord& R = layout_;
    FlowSystem& S = solver_.system();
    const TrayHydraulics& hyd = S.hydraulics();
    out.resize(R.size());
    double* rec = out.data();

    // 1.-2. State, pressures, tray bubble points and equilibria.
    S.load_state(Var, mem_.Pcal_old);

    double Lo = 0.0;
    const double* P_record = nullptr;
    if (ts == 0.0 && is_transient(mode_)) {
        // A. The stored steady profile, temperatures included.
        const SteadyProfile& sp = *steady_;
        fs.pack(sp.L(), sp.V(), sp.y(), sp.x()[N - 1], sp.D(), A_.data());
        Lo = sp.Lo();
        std::copy(sp.x().begin(), sp.x().end(), S.x.begin());
        std::copy(sp.T().begin(), sp.T().end(), S.T.begin());
        P_record = mem_.Pcal_old.data();
    } else {
        // B. First guess, flow solve, new pressure profile.
        if (ts == 0.0 && mode_ == OperationMode::Startup) {
            startup_first_guess(p_, hyd, S.x.data(), S.M.data(), S.T.data(), S.yeq.data(), S.P.data(),
                                A_.data());
        } else {
            fs.pack(mem_.Lcal_old, mem_.Vcal_old, mem_.ycal_old, mem_.xBcal_old, mem_.Dcal_old, A_.data());
        }
        solver_.solve(ts, A_.data());  // the check's outcome is reported on the console only
        Lo = p_.R * A_[fs.D()];
        hyd.pressure_profile(N, A_.data() + fs.V(), A_.data() + fs.y(), S.M.data(), S.x.data(), S.T.data(),
                             S.P.data(), Pnew_.data());
        std::copy(Pnew_.begin(), Pnew_.end(), mem_.Pcal_old.begin());
        P_record = mem_.Pcal_old.data();
    }

    const double* L = A_.data() + fs.L();
    const double* V = A_.data() + fs.V();
    const double* y = A_.data() + fs.y();
    const double D = A_[fs.D()];

    // Froth quantities and efficiencies of the trays; the reboiler is an
    // equilibrium stage.
    for (int n = 0; n < N - 1; ++n) {
        const TrayFroth f = hyd.froth(S.M[n], S.x[n], S.T[n], S.P[n], V[n], y[n]);
        rec[R.hcl_offset() + n] = f.hcl;
        rec[R.hFe_offset() + n] = f.hFe;
        rec[R.phiE_offset() + n] = f.phiE;
        rec[R.EmV_offset() + n] = hyd.efficiency(S.x[n], y[n], S.T[n], S.P[n], V[n], L[n]).EmV;
    }
    rec[R.EmV_offset() + (N - 1)] = 1.0;

    // Memory.
    fs.unpack_flows(A_.data(), mem_.Lcal_old, mem_.Vcal_old, mem_.ycal_old);
    mem_.xBcal_old = S.x[N - 1];
    mem_.Dcal_old = D;

    // Record.
    std::copy(S.x.begin(), S.x.end(), rec + R.x_offset());
    std::copy(y, y + N, rec + R.y_offset());
    std::copy(S.T.begin(), S.T.end(), rec + R.T_offset());
    std::copy(P_record, P_record + N, rec + R.P_offset());
    rec[R.Lin_offset()] = Lo;
    std::copy(L, L + (N - 1), rec + R.Lin_offset() + 1);
    std::copy(V, V + N, rec + R.V_offset());
    rec[R.D_offset()] = D;
    rec[R.B_offset()] = L[N - 1];
}

}  // namespace corvane
