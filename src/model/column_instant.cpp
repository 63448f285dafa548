/*
 * Finds the flows of one instant, from the stored steady profile or by a flow solve, and carries
 * what the next instant needs in the caller's WarmStart. Successive calls are thus linked through
 * it: its pressures load the state, and its flows are the usual first guess.
 */
#include "model/column_instant.h"

#include <algorithm>
#include <stdexcept>

#include "model/startup_guess.h"
#include "model/vector_state.h"

namespace corvane {

ColumnInstant::ColumnInstant(const ColumnParameters& p, OperationMode mode, const SteadyProfile* steady,
                             ConsoleSink console)
    : p_(p),
      mode_(mode),
      steady_(steady),
      solver_(p, std::move(console)),
      A_(FlowSolution{p.Ns}.size(), 0.0),
      P_next_(static_cast<std::size_t>(p.Ns), 0.0) {
    // The null test comes first because the later ones read the profile.
    if (is_transient(mode) &&
        (steady == nullptr || steady->Ns != p.Ns || steady->values.size() < SteadyProfile::builtin_size(p.Ns))) {
        throw std::invalid_argument("the steady profile does not fit the column");
    }
}

InstantOutcome ColumnInstant::solve(double t, const double* Var, WarmStart& warm) {
    clear_upper_vector_state();
    const int N = p_.Ns;
    const FlowSolution fs{N};
    FlowSystem& S = solver_.system();
    InstantOutcome outcome;

    // Has to precede the update of warm.P below, as this instant is loaded at the earlier
    // pressures.
    S.load_state(Var, warm.P);

    if (t == 0.0 && is_transient(mode_)) {
        // The stored steady profile is the solution at the start.
        const SteadyProfile& sp = *steady_;
        fs.pack(sp.L(), sp.V(), sp.y(), sp.x()[N - 1], sp.D(), A_.data());
        Lo_ = sp.Lo();
        // Replaces the compositions and temperatures that load_state() has just set.
        std::copy(sp.x().begin(), sp.x().end(), S.x.begin());
        std::copy(sp.T().begin(), sp.T().end(), S.T.begin());
        outcome.from_profile = true;
    } else {
        if (t == 0.0 && mode_ == OperationMode::Startup) {
            startup_first_guess(S, A_);
        } else {
            warm.pack(A_.data());
        }
        outcome.solve = solver_.solve(t, A_.data());
        Lo_ = p_.R * A_[fs.D()];
        S.pressure_profile(A_.data() + fs.V(), A_.data() + fs.y(), P_next_.data());
        std::copy(P_next_.begin(), P_next_.end(), warm.P.begin());
    }
    // Done on both paths, so the solve after a start from the profile has its flows as first
    // guess.
    warm.remember(N, A_.data());
    return outcome;
}

}  // namespace corvane
