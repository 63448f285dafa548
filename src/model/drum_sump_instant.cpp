/*
 * Solves one instant in a fixed order, because each step feeds the next: pressures give the stage
 * temperatures, these give the loop inputs, and the inputs complete the flow equations. The
 * pressures used lag the flows by one solve, so no iteration between the two takes place within an
 * instant.
 */
#include "model/drum_sump_instant.h"

#include <algorithm>
#include <stdexcept>

#include "model/drum_sump_layout.h"
#include "model/vector_state.h"

namespace corvane {

DrumSumpInstant::DrumSumpInstant(const ColumnParameters& p, const ColumnControl& control,
                                 std::vector<double> start_guess, ConsoleSink console)
    : p_(p),
      control_(control),
      start_guess_(std::move(start_guess)),
      solver_(p, std::move(console)),
      A_(DrumSumpFlows{p.Ns}.size(), 0.0),
      P_next_(static_cast<std::size_t>(p.Ns), 0.0) {
    if (start_guess_.size() != A_.size()) throw std::invalid_argument("the first guess does not fit the column");
}

FlowSolveResult DrumSumpInstant::solve(double t, const double* state, WarmStart& warm) {
    clear_upper_vector_state();
    const int N = p_.Ns;
    const DrumSumpFlows f{N};
    DrumSumpFlowSystem& S = solver_.system();
    warm.fit(N);
    S.load_state(state, warm.P);
    if (control_.temperature.on) {
        // The stage number counts from 1, so stage 3 reads T[2]. The temperature must come from
        // the state just loaded, and inputs() takes it below.
        T_stage_ = S.trays().T[static_cast<std::size_t>(control_.temperature.stage - 1)];
        T_measured_ = control_.measured_temperature(state, N, T_stage_);
    }
    inputs_ = control_.inputs(state, N, T_stage_);
    S.prepare_instant(inputs_.Lo, inputs_.Qreb);

    if (t == 0.0) {
        A_ = start_guess_;
    } else {
        // Only Ns-1 liquid flows are unknowns, so the warm start's last liquid entry is left out.
        std::copy(warm.L.begin(), warm.L.begin() + (N - 1), A_.begin() + static_cast<std::ptrdiff_t>(f.L()));
        std::copy(warm.V.begin(), warm.V.end(), A_.begin() + static_cast<std::ptrdiff_t>(f.V()));
        std::copy(warm.y.begin(), warm.y.end(), A_.begin() + static_cast<std::ptrdiff_t>(f.y()));
    }
    const FlowSolveResult result = solver_.solve(t, A_.data());

    // The new profile goes to the warm start only, so trays() still describes the pressures at
    // which these flows were solved.
    S.trays().pressure_profile(A_.data() + f.V(), A_.data() + f.y(), P_next_.data());
    std::copy(P_next_.begin(), P_next_.end(), warm.P.begin());
    std::copy(A_.begin() + static_cast<std::ptrdiff_t>(f.L()), A_.begin() + static_cast<std::ptrdiff_t>(f.V()),
              warm.L.begin());
    warm.L[N - 1] = inputs_.B;
    std::copy(A_.begin() + static_cast<std::ptrdiff_t>(f.V()), A_.begin() + static_cast<std::ptrdiff_t>(f.y()),
              warm.V.begin());
    std::copy(A_.begin() + static_cast<std::ptrdiff_t>(f.y()), A_.end(), warm.y.begin());
    warm.xB = S.xB();
    warm.D = inputs_.D;
    return result;
}

}  // namespace corvane
