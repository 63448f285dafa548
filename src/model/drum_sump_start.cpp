/*
 * Builds the starting flows of the column with a drum and a sump, from a tray state or from a
 * steady profile. Both routes pass full Ns-value blocks through one helper and return reflux,
 * distillate and bottoms beside the vector.
 */
#include "model/drum_sump_start.h"

#include <algorithm>

#include "model/drum_sump_layout.h"
#include "model/flow_system.h"
#include "model/startup_guess.h"
#include "properties/mixture.h"

namespace corvane {

namespace {

// The drum and sump column's flows from a FlowSolution-ordered vector:
// the liquid leaving the trays, the vapour and its composition.
std::vector<double> drum_sump_flows(int Ns, std::span<const double> L, std::span<const double> V,
                                    std::span<const double> y) {
    const DrumSumpFlows f{Ns};
    std::vector<double> A(f.size());
    // The last of the Ns liquid values is the bottoms flow, so it is left out here; the callers
    // return it as B.
    std::copy(L.begin(), L.begin() + (Ns - 1), A.begin() + static_cast<std::ptrdiff_t>(f.L()));
    std::copy(V.begin(), V.begin() + Ns, A.begin() + static_cast<std::ptrdiff_t>(f.V()));
    std::copy(y.begin(), y.begin() + Ns, A.begin() + static_cast<std::ptrdiff_t>(f.y()));
    return A;
}

}  // namespace

DrumSumpStart startup_drum_sump_start(const ColumnParameters& p, const double* state, std::span<const double> P,
                                      double xB) {
    const int N = p.Ns;
    const FlowSolution fs{N};
    FlowSystem trays(p);
    trays.load_state(state, P);
    std::vector<double> A0(fs.size());
    startup_first_guess(trays, A0);
    const BinarySystem& sys = *p.system;
    // load_state leaves the reboiler stage at zero, so its vapour is computed here from xB, before
    // y is copied into s.flows.
    const double TB = BP(sys, xB, P[N - 1]);
    A0[fs.y() + N - 1] = EquilibriumY(sys, xB, TB, P[N - 1]);
    const std::span<const double> A(A0);
    DrumSumpStart s;
    s.flows = drum_sump_flows(N, A.subspan(fs.L(), N), A.subspan(fs.V(), N), A.subspan(fs.y(), N));
    // Makes D + Lo equal V1: with R = 3 and V1 = 4, D = 1 and Lo = 3.
    s.D = A0[fs.V()] / (p.R + 1.0);
    s.Lo = p.R * s.D;
    s.B = A0[fs.L() + N - 1];
    return s;
}

DrumSumpStart profile_drum_sump_start(const SteadyProfile& profile) {
    DrumSumpStart s;
    s.flows = drum_sump_flows(profile.Ns, profile.L(), profile.V(), profile.y());
    s.Lo = profile.Lo();
    s.D = profile.D();
    s.B = profile.L()[profile.Ns - 1];
    return s;
}

}  // namespace corvane
