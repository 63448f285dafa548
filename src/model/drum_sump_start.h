#pragma once
// What the column with a reflux drum and a reboiler sump starts from: the
// first guess of the flows at t = 0 and the flows the level loops start at
// (each loop's bias, so that a loop starting at its set point moves
// nothing).

#include <span>
#include <vector>

#include "model/column_parameters.h"
#include "model/steady_profile.h"

namespace corvane {

struct DrumSumpStart {
    std::vector<double> flows;  // first guess, DrumSumpFlows layout
    double Lo = 0.0;            // reflux, mol/s
    double D = 0.0;             // distillate, mol/s
    double B = 0.0;             // bottoms, mol/s
};

// From trays filled with feed liquid (the tray part of `state`, at the
// pressures P): the start-up guess of the built-in column, the reboiler's
// vapour in equilibrium with the sump's liquid xB; the distillate is the top
// tray's vapour guess shared as Lo = R D (the guess's own distillate, the
// feed less its bottoms, would empty the drum within seconds), the bottoms
// the guess's.
DrumSumpStart startup_drum_sump_start(const ColumnParameters& p, const double* state, std::span<const double> P,
                                      double xB);

// From a steady profile: its flows, reflux, distillate and bottoms.
DrumSumpStart profile_drum_sump_start(const SteadyProfile& profile);

}  // namespace corvane
