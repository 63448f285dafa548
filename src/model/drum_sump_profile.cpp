/*
 * Solves the column at an output time and lays the result out as one flat record plus the vessel
 * and loop values. After time 0, each evaluation starts from the flows and pressures the previous
 * one left in mem_.evaluation, so the order of the calls matters.
 */
#include "model/drum_sump_profile.h"

#include <algorithm>

#include "model/drum_sump_layout.h"

namespace corvane {

DrumSumpProfileEvaluator::DrumSumpProfileEvaluator(const ColumnParameters& p, const ColumnControl& control,
                                                   std::vector<double> start_guess, SolverMemory& mem,
                                                   ConsoleSink console)
    : Ns_(p.Ns), mem_(mem), layout_{p.Ns}, instant_(p, control, std::move(start_guess), std::move(console)) {
    mem_.evaluation.fit(p.Ns);
}

void DrumSumpProfileEvaluator::eval_values(double ts, const double* state, std::vector<double>& out,
                                           DrumSumpValues& values) {
    const int N = Ns_;
    const DrumSumpFlows f{N};
    const ProfileRecord& R = layout_;
    out.resize(R.size());
    // Taken after the resize, which may move the storage. With Ns = 10 the record has 99 values:
    // three froth blocks of 9, seven stage blocks of 10 and two product flows.
    double* rec = out.data();

    instant_.solve(ts, state, mem_.evaluation);
    const FlowSystem& S = instant_.trays();
    const std::vector<double>& A = instant_.flows();
    const double* L = A.data() + f.L();
    const double* V = A.data() + f.V();
    const double* y = A.data() + f.y();
    const OperatingInputs& u = instant_.inputs();

    for (int n = 0; n < N - 1; ++n) {
        const TrayFroth froth = S.tray_froth(n, V[n], y[n]);
        rec[R.hcl_offset() + n] = froth.hcl;
        rec[R.hFe_offset() + n] = froth.hFe;
        rec[R.phiE_offset() + n] = froth.phiE;
        rec[R.EmV_offset() + n] = S.tray_efficiency(n, V[n], L[n], y[n]);
    }
    // The reboiler is an equilibrium stage, hence 1; it has no froth, so those blocks are one
    // entry shorter.
    rec[R.EmV_offset() + (N - 1)] = 1.0;
    std::copy(S.x.begin(), S.x.end(), rec + R.x_offset());
    std::copy(y, y + N, rec + R.y_offset());
    std::copy(S.T.begin(), S.T.end(), rec + R.T_offset());
    // These pressures were written back by solve from the new flows, whereas T and the froth
    // belong to the pressures loaded before it.
    std::copy(mem_.evaluation.P.begin(), mem_.evaluation.P.end(), rec + R.P_offset());
    // The block holds the liquid entering each stage, so L[0] from tray 1 goes to entry 1.
    rec[R.Lin_offset()] = u.Lo;
    std::copy(L, L + (N - 1), rec + R.Lin_offset() + 1);
    std::copy(V, V + N, rec + R.V_offset());
    rec[R.D_offset()] = u.D;
    rec[R.B_offset()] = u.B;

    const DrumSumpState s{N};
    values.xD = state[s.xD()];
    values.MD = state[s.MD()];
    values.xB = state[s.xB()];
    values.MB = state[s.MB()];
    values.inputs = u;
    values.T_stage = instant_.stage_temperature();
    values.T_measured = instant_.measured_temperature();
    const ColumnControl& k = instant_.control();
    values.drum_set_point = k.drum.set_point;
    values.sump_set_point = k.sump.set_point;
    values.temperature_set_point = k.temperature.on ? k.temperature.loop.set_point : 0.0;
}

}  // namespace corvane
