/*
 * Maps the flow system's unknowns and residuals to an order that makes its Jacobian banded.
 * flow_band supplies the two stage-by-stage orderings, and band_of combines them with the
 * dependency lists to get the bandwidths, the nonzero pattern and the place of each Jacobian
 * entry.
 */
#include "model/flow_band.h"

#include <algorithm>

#include "model/flow_solution.h"

namespace corvane {

// The order within each list matters as much as its members: FlowSystem::jacobian writes its
// values in this sequence and band_.entry places them by position alone, so the two must change
// together.
std::vector<int> FlowBand::unknowns_of_residual(int Ns, int r) {
    const int N = Ns;
    const auto L = [](int s) { return s; };
    const auto V = [N](int s) { return N + s; };
    const auto y = [N](int s) { return 2 * N + s; };
    const int xB = 3 * N, D = 3 * N + 1;
    const int reboiler = N - 1, last_tray = N - 2;
    if (r < N - 1) return {L(r), V(r), y(r)};            // weir outflow of tray r
    if (r == N - 1) return {D, V(0), y(0), V(1), y(1)};  // energy of tray 1 with the reflux
    // With N = 7, r = 7..11 gives i = 1..5, and only i = 5 has the reboiler below it and adds xB.
    if (r < 2 * N - 2) {                                 // energy of tray i = r-N+1
        const int i = r - N + 1;
        std::vector<int> u{L(i - 1), V(i), y(i), V(i + 1), y(i + 1)};
        if (i + 1 == reboiler) u.push_back(xB);  // the boil-up leaves at the reboiler's temperature
        return u;
    }
    if (r < 3 * N - 3) {  // Murphree relation of tray i
        const int i = r - (2 * N - 2);
        return {L(i), V(i), y(i), y(i + 1)};
    }
    if (r == 3 * N - 3) return {V(0), D};          // condenser
    if (r == 3 * N + 1) return {y(reboiler), xB};  // reboiler equilibrium
    // Reboiler total, component and energy balances: the weir outflow of the
    // last tray comes in.
    std::vector<int> u{V(last_tray), y(last_tray), L(reboiler), V(reboiler)};
    // The total balance, r = 3N-2, holds flows only; the component and energy balances also depend
    // on yB and xB.
    if (r != 3 * N - 2) {
        u.push_back(y(reboiler));
        u.push_back(xB);
    }
    return u;
}

std::vector<double> FlowBand::in_band_order(const std::vector<double>& v) const {
    std::vector<double> out(v.size());
    for (std::size_t k = 0; k < v.size(); ++k) out[k] = v[static_cast<std::size_t>(unknown[k])];
    return out;
}

FlowBand flow_band(int Ns) {
    const int N = Ns;
    const FlowSolution fs{N};
    std::vector<int> unknown, residual;
    unknown.reserve(fs.size());
    residual.reserve(fs.size());

    // Puts D at 0, L, V and y of stage s at 3s+1, 3s+2 and 3s+3, and xB at 3N+1. With the residual
    // order below, N = 7 gives 4 sub-diagonals (reboiler energy to the last tray's V) and 6
    // super-diagonals (last tray's energy to xB).
    unknown.push_back(static_cast<int>(fs.D()));
    for (int s = 0; s < N; ++s) {
        unknown.push_back(static_cast<int>(fs.L()) + s);
        unknown.push_back(static_cast<int>(fs.V()) + s);
        unknown.push_back(static_cast<int>(fs.y()) + s);
    }
    unknown.push_back(static_cast<int>(fs.xB()));

    residual.push_back(3 * N - 3);  // condenser
    for (int i = 0; i < N - 1; ++i) {
        residual.push_back(N - 1 + i);      // energy
        residual.push_back(i);              // weir outflow
        residual.push_back(2 * N - 2 + i);  // Murphree relation
    }
    for (int r = 3 * N - 2; r <= 3 * N + 1; ++r) residual.push_back(r);

    return band_of(N, std::move(unknown), std::move(residual),
                   [N](int r) { return FlowBand::unknowns_of_residual(N, r); });
}

// Both orderings must be permutations of 0..n-1 of equal length, since their values index arrays
// of size n.
FlowBand band_of(int Ns, std::vector<int> unknown, std::vector<int> residual,
                 const std::function<std::vector<int>(int residual)>& unknowns_of_residual) {
    FlowBand b;
    b.Ns = Ns;
    b.unknown = std::move(unknown);
    b.residual = std::move(residual);
    const std::size_t n = b.unknown.size();
    std::vector<int> position(n);
    // Inverts the ordering: from an unknown's own index to its band column.
    for (std::size_t k = 0; k < n; ++k) position[static_cast<std::size_t>(b.unknown[k])] = static_cast<int>(k);
    std::vector<std::vector<int>> column_rows(n);
    std::vector<std::vector<int>> row_unknowns(n);  // by the system's own residual index
    for (std::size_t row = 0; row < n; ++row) {
        row_unknowns[static_cast<std::size_t>(b.residual[row])] = unknowns_of_residual(b.residual[row]);
        for (int u : row_unknowns[static_cast<std::size_t>(b.residual[row])]) {
            const int col = position[static_cast<std::size_t>(u)];
            b.lower = std::max(b.lower, static_cast<int>(row) - col);
            b.upper = std::max(b.upper, col - static_cast<int>(row));
            // Rows are visited in rising order, so each column's list comes out sorted, as the
            // binary search below needs.
            column_rows[static_cast<std::size_t>(col)].push_back(static_cast<int>(row));
        }
    }
    b.pattern = column_groups(std::move(column_rows), static_cast<int>(n));
    std::vector<int> row_of(n);
    for (std::size_t row = 0; row < n; ++row) row_of[static_cast<std::size_t>(b.residual[row])] = static_cast<int>(row);
    const std::vector<int> start = pattern_entry_starts(b.pattern);
    // Walks the rows in the system's own order, not band order, to match the order in which the
    // values arrive. For flow_band, column 1 has rows 2, 3 and 4, so the first tray's Murphree
    // entry for L, in row 3, goes to start[1] + 1.
    for (std::size_t r = 0; r < n; ++r) {
        const int row = row_of[r];
        for (int u : row_unknowns[r]) {
            const auto col = static_cast<std::size_t>(position[static_cast<std::size_t>(u)]);
            const std::vector<int>& rows = b.pattern.column_rows[col];
            const auto at = std::lower_bound(rows.begin(), rows.end(), row) - rows.begin();
            b.entry.push_back(start[col] + static_cast<int>(at));
        }
    }
    return b;
}

}  // namespace corvane
