#pragma once
// Layout of one output record of the column (10Ns-1 values), offsets
// 0-based, stages 1..Ns from the top (stage Ns is the reboiler):
//   x        stages 1..Ns (the reboiler's is the solved bottoms composition)
//   y        stages 1..Ns
//   T        stages 1..Ns, degC
//   P        stages 1..Ns, mmHg
//   Lin      liquid entering stages 1..Ns from above: the reflux, then the
//            liquid leaving trays 1..Ns-1, mol/s
//   V        vapour leaving stages 1..Ns, mol/s
//   hcl      clear-liquid height, trays 1..Ns-1, mm
//   hFe      froth height, trays 1..Ns-1, mm
//   D, B     distillate and bottoms flows, mol/s
//   EmV      Murphree efficiency of stages 1..Ns (the reboiler's is 1)
//   phiE     froth density, trays 1..Ns-1

#include <cstddef>
#include <span>

namespace corvane {

struct ProfileRecord {
    int Ns;

    // Offsets.
    constexpr std::size_t size() const { return 10 * n() - 1; }
    constexpr std::size_t x_offset() const { return 0; }
    constexpr std::size_t y_offset() const { return n(); }
    constexpr std::size_t T_offset() const { return 2 * n(); }
    constexpr std::size_t P_offset() const { return 3 * n(); }
    constexpr std::size_t Lin_offset() const { return 4 * n(); }
    constexpr std::size_t V_offset() const { return 5 * n(); }
    constexpr std::size_t hcl_offset() const { return 6 * n(); }
    constexpr std::size_t hFe_offset() const { return 7 * n() - 1; }
    constexpr std::size_t D_offset() const { return 8 * n() - 2; }
    constexpr std::size_t B_offset() const { return 8 * n() - 1; }
    constexpr std::size_t EmV_offset() const { return 8 * n(); }
    constexpr std::size_t phiE_offset() const { return 9 * n(); }

    // Read-only views of a record.
    std::span<const double> x(std::span<const double> r) const { return r.subspan(x_offset(), n()); }
    std::span<const double> y(std::span<const double> r) const { return r.subspan(y_offset(), n()); }
    std::span<const double> T(std::span<const double> r) const { return r.subspan(T_offset(), n()); }
    std::span<const double> P(std::span<const double> r) const { return r.subspan(P_offset(), n()); }
    std::span<const double> Lin(std::span<const double> r) const { return r.subspan(Lin_offset(), n()); }
    std::span<const double> V(std::span<const double> r) const { return r.subspan(V_offset(), n()); }
    std::span<const double> hcl(std::span<const double> r) const { return r.subspan(hcl_offset(), n() - 1); }
    std::span<const double> hFe(std::span<const double> r) const { return r.subspan(hFe_offset(), n() - 1); }
    double D(std::span<const double> r) const { return r[D_offset()]; }
    double B(std::span<const double> r) const { return r[B_offset()]; }
    std::span<const double> EmV(std::span<const double> r) const { return r.subspan(EmV_offset(), n()); }
    std::span<const double> phiE(std::span<const double> r) const { return r.subspan(phiE_offset(), n() - 1); }

private:
    constexpr std::size_t n() const { return static_cast<std::size_t>(Ns); }
};

}  // namespace corvane
