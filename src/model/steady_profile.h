#pragma once
// A steady profile of the whole column that the Transient modes start from.
//
// Built-in layout, 5Ns+2 values: x of stages 1..Ns, y of stages 1..Ns, liquid
// leaving stages 1..Ns (bottoms flow last), vapour leaving stages 1..Ns, the
// reflux, the distillate flow, temperatures of stages 1..Ns.
// Stored layout, 7Ns+2 values: the same, then pressures of stages 1..Ns,
// clear-liquid heights of trays 1..Ns-1 and a closing 0.

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

namespace corvane {

struct SteadyProfile {
    int Ns = 0;
    std::vector<double> values;

    static constexpr std::size_t builtin_size(int Ns) { return 5 * static_cast<std::size_t>(Ns) + 2; }
    static constexpr std::size_t stored_size(int Ns) { return 7 * static_cast<std::size_t>(Ns) + 2; }
    bool is_stored_layout() const { return values.size() == stored_size(Ns); }

    // The blocks of the stored layout, in its order.
    struct StoredBlocks {
        std::span<const double> x, y;
        std::span<const double> L;  // liquid leaving stages 1..Ns, B last
        std::span<const double> V;
        double Lo = 0.0, D = 0.0;
        std::span<const double> T, P;
        std::span<const double> hcl;  // trays 1..Ns-1
    };
    // The stored layout of `Ns` stages from its blocks, each written where
    // the accessors below read it; the closing value is 0.
    static SteadyProfile stored(int Ns, const StoredBlocks& b) {
        SteadyProfile p{Ns, std::vector<double>(stored_size(Ns), 0.0)};
        p.put(x_at(Ns), b.x, Ns);
        p.put(y_at(Ns), b.y, Ns);
        p.put(L_at(Ns), b.L, Ns);
        p.put(V_at(Ns), b.V, Ns);
        p.values[Lo_at(Ns)] = b.Lo;
        p.values[D_at(Ns)] = b.D;
        p.put(T_at(Ns), b.T, Ns);
        p.put(P_at(Ns), b.P, Ns);
        p.put(hcl_at(Ns), b.hcl, Ns - 1);
        return p;
    }

    std::span<const double> x() const { return block(x_at(Ns), Ns); }
    std::span<const double> y() const { return block(y_at(Ns), Ns); }
    std::span<const double> L() const { return block(L_at(Ns), Ns); }  // liquid leaving stages, B last
    std::span<const double> V() const { return block(V_at(Ns), Ns); }
    double Lo() const { return values[Lo_at(Ns)]; }
    double D() const { return values[D_at(Ns)]; }
    std::span<const double> T() const { return block(T_at(Ns), Ns); }
    // Stored layout only.
    std::span<const double> P() const { return block(P_at(Ns), Ns); }
    std::span<const double> hcl() const { return block(hcl_at(Ns), Ns - 1); }

private:
    // Where each block starts in either layout (P and hcl in the stored one only).
    static constexpr std::size_t x_at(int) { return 0; }
    static constexpr std::size_t y_at(int Ns) { return static_cast<std::size_t>(Ns); }
    static constexpr std::size_t L_at(int Ns) { return 2 * static_cast<std::size_t>(Ns); }
    static constexpr std::size_t V_at(int Ns) { return 3 * static_cast<std::size_t>(Ns); }
    static constexpr std::size_t Lo_at(int Ns) { return 4 * static_cast<std::size_t>(Ns); }
    static constexpr std::size_t D_at(int Ns) { return Lo_at(Ns) + 1; }
    static constexpr std::size_t T_at(int Ns) { return Lo_at(Ns) + 2; }
    static constexpr std::size_t P_at(int Ns) { return T_at(Ns) + static_cast<std::size_t>(Ns); }
    static constexpr std::size_t hcl_at(int Ns) { return P_at(Ns) + static_cast<std::size_t>(Ns); }

    std::span<const double> block(std::size_t offset, int count) const {
        return std::span<const double>(values).subspan(offset, static_cast<std::size_t>(count));
    }
    // A block written at `offset`: its first `count` values.
    void put(std::size_t offset, std::span<const double> from, int count) {
        std::copy_n(from.begin(), std::min(from.size(), static_cast<std::size_t>(count)), values.begin() + offset);
    }
};

}  // namespace corvane
