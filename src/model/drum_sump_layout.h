#pragma once
// The layouts of the column with a reflux drum and a reboiler sump.
//
// DrumSumpState, 2Ns+2 values and then the loops' own states:
//   0 .. Ns-2        x_1 .. x_(Ns-1), tray liquid compositions
//   Ns-1 .. 2Ns-3    M_1 .. M_(Ns-1), tray holdups, mol
//   2Ns-2, 2Ns-1     x_B, M_B: the reboiler sump's composition and holdup
//   2Ns, 2Ns+1       x_D, M_D: the reflux drum's composition and holdup
//   2Ns+2 ...        one value per loop state (an integral, a lagged
//                    measurement), in the order the loops give them
// The first 2(Ns-1) values are the built-in column's state.
//
// DrumSumpFlows, the unknowns of the column at an instant, 3Ns-1 values:
//   0 .. Ns-2        L_1 .. L_(Ns-1), liquid leaving the trays, mol/s
//   Ns-1 .. 2Ns-2    V_1 .. V_Ns, vapour leaving each stage, mol/s
//   2Ns-1 .. 3Ns-2   y_1 .. y_Ns, vapour composition leaving each stage
// The reflux, distillate and bottoms flows and the duty are known at the
// instant (the operating inputs and the level loops give them), and so are
// the sump's and the drum's compositions, which are states.

#include <cstddef>

namespace corvane {

struct DrumSumpState {
    int Ns;
    constexpr std::size_t x() const { return 0; }
    constexpr std::size_t M() const { return n() - 1; }
    constexpr std::size_t xB() const { return 2 * n() - 2; }
    constexpr std::size_t MB() const { return 2 * n() - 1; }
    constexpr std::size_t xD() const { return 2 * n(); }
    constexpr std::size_t MD() const { return 2 * n() + 1; }
    constexpr std::size_t loops() const { return 2 * n() + 2; }
    // The state's size with `loop_states` loop states.
    constexpr std::size_t size(std::size_t loop_states = 0) const { return loops() + loop_states; }

private:
    constexpr std::size_t n() const { return static_cast<std::size_t>(Ns); }
};

struct DrumSumpFlows {
    int Ns;
    constexpr std::size_t size() const { return 3 * n() - 1; }
    constexpr std::size_t L() const { return 0; }
    constexpr std::size_t V() const { return n() - 1; }
    constexpr std::size_t y() const { return 2 * n() - 1; }

private:
    constexpr std::size_t n() const { return static_cast<std::size_t>(Ns); }
};

}  // namespace corvane
