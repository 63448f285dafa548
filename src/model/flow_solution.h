#pragma once
// The layout of the flow system's unknowns, 3Ns+2 values: L_1..L_Ns (liquid
// leaving each stage, L_Ns the bottoms flow), V_1..V_Ns, y_1..y_Ns, xB, D.
// The reflux is Lo = R*D.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace corvane {

// Offsets of the FlowSolution vector.
struct FlowSolution {
    int Ns;
    constexpr std::size_t size() const { return 3 * static_cast<std::size_t>(Ns) + 2; }
    constexpr std::size_t L() const { return 0; }
    constexpr std::size_t V() const { return static_cast<std::size_t>(Ns); }
    constexpr std::size_t y() const { return 2 * static_cast<std::size_t>(Ns); }
    constexpr std::size_t xB() const { return 3 * static_cast<std::size_t>(Ns); }
    constexpr std::size_t D() const { return 3 * static_cast<std::size_t>(Ns) + 1; }

    // Writes the liquid, vapour and vapour-composition blocks (Ns values
    // each), xB and D into A.
    template <class Range>
    void pack(const Range& L, const Range& V, const Range& y, double xB, double D, double* A) const {
        std::copy(L.begin(), L.end(), A + this->L());
        std::copy(V.begin(), V.end(), A + this->V());
        std::copy(y.begin(), y.end(), A + this->y());
        A[this->xB()] = xB;
        A[this->D()] = D;
    }

    // Copies the liquid, vapour and vapour-composition blocks of A out.
    void unpack_flows(const double* A, std::vector<double>& L, std::vector<double>& V, std::vector<double>& y) const {
        L.assign(A + this->L(), A + this->L() + Ns);
        V.assign(A + this->V(), A + this->V() + Ns);
        y.assign(A + this->y(), A + this->y() + Ns);
    }
};

}  // namespace corvane
