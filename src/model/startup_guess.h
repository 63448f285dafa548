#pragma once
// First guess of the flow solution for the first evaluation of a start-up
// run (trays filled with feed liquid just above the weir, no flows known).

#include <span>

#include "model/flow_system.h"

namespace corvane {

// The intermediate quantities of the construction.
struct StartupGuess {
    double TbBo;  // bubble point of the bottoms guess at the reboiler pressure, degC
    double yB;    // vapour in equilibrium with the bottoms guess
    double TbF;   // feed bubble point at 760 mmHg, degC
    double q;     // feed thermal condition
    double Vbo;   // boil-up from the duty, mol/s
    double Vo;    // vapour above the feed, mol/s
    double Bo;    // bottoms flow, mol/s (before the cut at zero)
    double Do;    // distillate flow, mol/s (before the cut at zero)
};

// Bottoms composition of the guess.
inline constexpr double kStartupBottomsGuess = 0.05;

// Fills A0 (3Ns+2 values, FlowSolution order) for the column and instant
// loaded into `instant`: its parameters, and the compositions x, holdups M,
// bubble temperatures T and equilibrium compositions yeq of trays 1..Ns-1
// and the pressures P of stages 1..Ns:
//  - liquid leaving each tray: the clear-liquid weir outflow;
//  - boil-up Vbo = Qreb / heat of vaporization of the reboiler vapour;
//    trays 1..nF carry Vo = Vbo + (1-q)F, the trays below and always tray
//    Ns-1 carry Vbo;
//  - bottoms Bo = L_(Ns-1) - Vbo, distillate Do = F - Bo;
//  - y from the tray equilibria, the reboiler's from the bottoms guess 0.05;
// negative entries become 0.
StartupGuess startup_first_guess(const FlowSystem& instant, std::span<double> A0);

}  // namespace corvane
