#pragma once
// A steady profile of the whole column that the Transient modes start from.
//
// Built-in layout, 5Ns+2 values: x of stages 1..Ns, y of stages 1..Ns, liquid
// leaving stages 1..Ns (bottoms flow last), vapour leaving stages 1..Ns, the
// reflux, the distillate flow, temperatures of stages 1..Ns.
// Stored layout, 7Ns+2 values: the same, then pressures of stages 1..Ns,
// clear-liquid heights of trays 1..Ns-1 and a closing 0.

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

    std::span<const double> x() const { return block(0, Ns); }
    std::span<const double> y() const { return block(Ns, Ns); }
    std::span<const double> L() const { return block(2 * Ns, Ns); }  // liquid leaving stages, B last
    std::span<const double> V() const { return block(3 * Ns, Ns); }
    double Lo() const { return values[4 * Ns]; }
    double D() const { return values[4 * Ns + 1]; }
    std::span<const double> T() const { return block(4 * Ns + 2, Ns); }
    // Stored layout only.
    std::span<const double> P() const { return block(5 * Ns + 2, Ns); }
    std::span<const double> hcl() const { return block(6 * Ns + 2, Ns - 1); }

private:
    std::span<const double> block(int offset, int count) const {
        return std::span<const double>(values).subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
    }
};

}  // namespace corvane
