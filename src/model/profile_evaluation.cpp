#include "model/profile_evaluation.h"

#include <algorithm>

namespace corvane {

ProfileEvaluator::ProfileEvaluator(const ColumnParameters& p, OperationMode mode, const SteadyProfile* steady,
                                   SolverMemory& mem, ConsoleSink console)
    : Ns_(p.Ns), mem_(mem), layout_{p.Ns}, instant_(p, mode, steady, std::move(console)) {
    mem_.evaluation.fit(p.Ns);
}

void ProfileEvaluator::eval_values(double ts, const double* Var, std::vector<double>& out) {
    const int N = Ns_;
    const FlowSolution fs{N};
    const ProfileRecord& R = layout_;
    out.resize(R.size());
    double* rec = out.data();

    // The check's outcome of the flow solve is reported on the console only.
    const bool solved = !instant_.solve(ts, Var, mem_.evaluation).from_profile;
    const FlowSystem& S = instant_.system();
    const TrayHydraulics& hyd = instant_.hydraulics();
    const std::vector<double>& A = instant_.flows();
    const double* L = A.data() + fs.L();
    const double* V = A.data() + fs.V();
    const double* y = A.data() + fs.y();

    // Froth quantities and efficiencies of the trays; the reboiler is an
    // equilibrium stage. After a flow solve they come from the terms it
    // prepared (its last evaluation, at the solution, already gave the
    // efficiencies); the stored profile's trays were never prepared.
    for (int n = 0; n < N - 1; ++n) {
        const TrayLiquid liquid = S.tray_liquid(n);
        const TrayVapour vapour{V[n], y[n]};
        const TrayFroth f = solved ? S.tray_froth(n, V[n], y[n]) : hyd.froth(liquid, vapour);
        rec[R.hcl_offset() + n] = f.hcl;
        rec[R.hFe_offset() + n] = f.hFe;
        rec[R.phiE_offset() + n] = f.phiE;
        rec[R.EmV_offset() + n] =
            solved ? S.tray_efficiency(n, V[n], L[n], y[n]) : hyd.efficiency(liquid, vapour, L[n]).EmV;
    }
    rec[R.EmV_offset() + (N - 1)] = 1.0;

    // The record's pressures are the profile the flows give (unchanged when
    // the stored profile was the solution).
    const std::vector<double>& P_record = mem_.evaluation.P;
    std::copy(S.x.begin(), S.x.end(), rec + R.x_offset());
    std::copy(y, y + N, rec + R.y_offset());
    std::copy(S.T.begin(), S.T.end(), rec + R.T_offset());
    std::copy(P_record.begin(), P_record.end(), rec + R.P_offset());
    rec[R.Lin_offset()] = instant_.reflux();
    std::copy(L, L + (N - 1), rec + R.Lin_offset() + 1);
    std::copy(V, V + N, rec + R.V_offset());
    rec[R.D_offset()] = A[fs.D()];
    rec[R.B_offset()] = L[N - 1];
}

}  // namespace corvane
