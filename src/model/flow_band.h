#pragma once
// The band structure of the flow system. Each tray's residuals involve only
// that tray's unknowns and those of its neighbours; the distillate flow D
// enters only the top and xB only the bottom. Ordered stage by stage -
// D, then (L, V, y) of stages 1..Ns, then xB for the unknowns; the condenser
// balance, then (energy, weir, Murphree) of trays 1..Ns-1, then the four
// reboiler relations for the residuals - the Jacobian is banded with a few
// sub- and super-diagonals whatever the number of stages, so a
// forward-difference Jacobian needs a fixed number of residual evaluations
// and its factorisation grows linearly with the column.

#include <functional>
#include <vector>

#include "model/banded_hybrid_solver.h"

namespace corvane {

struct FlowBand {
    int Ns = 0;
    std::vector<int> unknown;   // unknown[k]: FlowSolution index of the k-th unknown in band order
    std::vector<int> residual;  // residual[k]: FlowSystem::residuals index of the k-th residual in band order
    int lower = 0;              // sub-diagonals of the reordered Jacobian
    int upper = 0;              // super-diagonals
    // The nonzero pattern in band order and its column groups: a residual
    // of a tray touches about six unknowns, so six or seven residual
    // evaluations give the whole Jacobian.
    JacobianPattern pattern;
    // entry[k]: where the k-th Jacobian entry of a system's rows (residuals
    // in the system's own order, each row's unknowns in the order its
    // unknowns_of_residual lists them) goes among the pattern's entries
    // (JacobianPattern's entry order).
    std::vector<int> entry;

    // The values v (one per unknown, in the system's own order) in band order.
    std::vector<double> in_band_order(const std::vector<double>& v) const;

    // FlowSolution indices of the unknowns that residual `r` (in the order
    // of FlowSystem::residuals) depends on.
    static std::vector<int> unknowns_of_residual(int Ns, int r);
};

FlowBand flow_band(int Ns);

// The band of any square column system of Ns stages: its unknowns and
// residuals in band order (by their indices in the system's own order) and
// the unknowns each residual depends on give the sub- and super-diagonals
// and the nonzero pattern with its column groups.
FlowBand band_of(int Ns, std::vector<int> unknown, std::vector<int> residual,
                 const std::function<std::vector<int>(int residual)>& unknowns_of_residual);

}  // namespace corvane
