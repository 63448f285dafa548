#pragma once
// The operating limit a column is at in one solved instant: a tray without
// liquid, vapour so fast that the trays' froth is nearly all vapour (the
// trays cannot pass it), or a reboiler that must boil more than the liquid
// reaching it. A run that stops where no flows can be found is named by it.

#include <vector>

#include "model/flow_system.h"

namespace corvane {

enum class ColumnLimitKind {
    none,                 // the instant shows no operating limit
    tray_dry,             // a tray's holdup is gone
    vapour_beyond_trays,  // a tray's froth density is below kLeastFrothDensity
    reboiler_dry,         // the duty boils more than the liquid reaching the reboiler
    vapour_quenched,      // no vapour leaves the feed tray: the cold feed condenses it all
};

// Froth that is more than 90 % vapour: the vapour load factor is then
// beyond about 0.14 m/s, the flooding range of small tray spacings, and
// the froth correlation's range.
inline constexpr double kLeastFrothDensity = 0.1;

// Vapour flows at or below this count as none, mol/s.
inline constexpr double kNoVapour = 1e-6;

struct ColumnLimit {
    ColumnLimitKind kind = ColumnLimitKind::none;
    int tray = 0;        // 1-based tray of tray_dry and vapour_beyond_trays
    double value = 0.0;  // holdup (mol); froth density; vapour boiled (mol/s); vapour off the feed tray (mol/s)
    double limit = 0.0;  // -; kLeastFrothDensity; liquid reaching the reboiler (mol/s); vapour into it (mol/s)
};

// The limit of the instant whose state S holds (compositions, holdups,
// temperatures and pressures of the trays, the reboiler's bubble point)
// with the flows A (FlowSolution layout) of its last solve. A tray without
// holdup comes first, then vapour beyond the trays, then the reboiler.
ColumnLimit column_limit(const FlowSystem& S, const std::vector<double>& A);

// The vapour the reboiler duty boils at the reboiler's temperature and
// vapour composition, mol/s.
double reboiler_boil_up(const FlowSystem& S, double y_reboiler);

}  // namespace corvane
