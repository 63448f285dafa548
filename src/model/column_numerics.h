#pragma once
// How the column's flow solves and the weir formula round. Two forms that
// save about a tenth of a run's time change the rounding of every value;
// a run integrated tightly (the Precise tolerance) moves by less than its
// own noise with them, while a run at the integrator's default tolerances is
// chaotic: one rounding takes its series anywhere within a band far wider
// than the browser edition's comparison allows. Such runs keep the forms
// that reproduce their results to the last bit, the default here.

namespace corvane {

struct ColumnNumerics {
    // Hybrid solves carry Q as the band's reflectors and the updates'
    // rotations at every column height. Otherwise the lab column (seven
    // stages or fewer) forms Q explicitly, as hybrd does, and only taller
    // columns carry it implicitly.
    bool implicit_q_at_every_height = false;
    // The weir formula's 1.5 power taken as h * sqrt(h), the same value to
    // rounding at a fraction of pow's cost; otherwise by pow.
    bool weir_power_by_square_root = false;
    // Flow solves take the flow system's Jacobian from its partial
    // derivatives, one pass over the column, instead of a residual
    // evaluation per column group of forward differences.
    bool exact_jacobian = false;
    // The liquid-phase transfer units' power -0.6 of the liquid viscosity
    // taken as the sixth power of the gas-phase units' -0.1 power, which the
    // tray's terms evaluate anyway: one pow fewer a tray and instant.
    bool liquid_units_from_shared_power = false;
};

// The forms that reproduce a chaotic run's results to the last bit.
inline constexpr ColumnNumerics kLastBitNumerics{};
// The faster forms, for runs whose results one rounding does not move.
inline constexpr ColumnNumerics kFastNumerics{.implicit_q_at_every_height = true,
                                              .weir_power_by_square_root = true,
                                              .exact_jacobian = true,
                                              .liquid_units_from_shared_power = true};

}  // namespace corvane
