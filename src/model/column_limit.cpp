#include "model/column_limit.h"

#include <algorithm>

#include "properties/phys_properties.h"

namespace corvane {

double reboiler_boil_up(const FlowSystem& S, double y_reboiler) {
    const int N = S.Ns();
    const auto [l1, l2] = Phys_properties(S.T[N - 1], *S.parameters().system).HeatVaporization();
    const double latent = y_reboiler * l1 + (1.0 - y_reboiler) * l2;  // kJ/mol
    return S.parameters().Qreb / latent;
}

namespace {

ColumnLimit dry_tray(const FlowSystem& S) {
    for (std::size_t n = 0; n < S.M.size(); ++n)
        if (!(S.M[n] > 0.0)) return {ColumnLimitKind::tray_dry, static_cast<int>(n) + 1, S.M[n], 0.0};
    return {};
}

ColumnLimit lightest_froth(const FlowSystem& S, const std::vector<double>& A) {
    const FlowSolution fs{S.Ns()};
    ColumnLimit worst;
    double least = kLeastFrothDensity;
    for (int n = 0; n < S.Ns() - 1; ++n) {
        const TrayVapour vapour{A[fs.V() + n], A[fs.y() + n]};
        const double phiE = S.hydraulics().froth(S.tray_liquid(n), vapour).phiE;
        if (phiE < least) {
            least = phiE;
            worst = {ColumnLimitKind::vapour_beyond_trays, n + 1, phiE, kLeastFrothDensity};
        }
    }
    return worst;
}

// At a solution with a bottoms flow below zero the reboiler's balance
// gives the liquid arriving as B + V_Ns; otherwise the duty's boil-up is
// compared with the last tray's weir outflow.
ColumnLimit boiling_dry(const FlowSystem& S, const std::vector<double>& A) {
    const FlowSolution fs{S.Ns()};
    const double B = A[fs.L() + S.Ns() - 1];
    const double V = A[fs.V() + S.Ns() - 1];
    if (B < 0.0) return {ColumnLimitKind::reboiler_dry, 0, V, std::max(0.0, B + V)};
    const double arriving = S.Lcal()[S.Ns() - 2];
    const double boiled = reboiler_boil_up(S, A[fs.y() + S.Ns() - 1]);
    if (boiled > arriving) return {ColumnLimitKind::reboiler_dry, 0, boiled, arriving};
    return {};
}

// The feed tray passes no vapour up although vapour comes into it from
// below: the feed takes all of it to reach its bubble point.
ColumnLimit quenched_by_feed(const FlowSystem& S, const std::vector<double>& A) {
    const FlowSolution fs{S.Ns()};
    const int feed = S.parameters().nF - 1;  // 0-based tray
    const double off = A[fs.V() + feed];
    const double into = A[fs.V() + feed + 1];
    if (off <= kNoVapour && into > kNoVapour) return {ColumnLimitKind::vapour_quenched, feed + 1, off, into};
    return {};
}

}  // namespace

ColumnLimit column_limit(const FlowSystem& S, const std::vector<double>& A) {
    if (ColumnLimit l = dry_tray(S); l.kind != ColumnLimitKind::none) return l;
    if (ColumnLimit l = lightest_froth(S, A); l.kind != ColumnLimitKind::none) return l;
    if (ColumnLimit l = quenched_by_feed(S, A); l.kind != ColumnLimitKind::none) return l;
    return boiling_dry(S, A);
}

}  // namespace corvane
