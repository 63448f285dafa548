#pragma once
// Stream functions of a binary mixture that only the tests evaluate whole;
// the model evaluates them in parts (properties/mixture.h).

#include "properties/component_data.h"
#include "properties/mixture.h"
#include "properties/phys_properties.h"

namespace corvane::testing {

// Residual P - Pcal of the bubble-point equation at trial temperature T
// (degC), P in mmHg: zero at the bubble point of x.
inline double bubble_pressure_residual(const BinarySystem& sys, double T, double x, double P) {
    const auto [g1, g2] = correlations::wilson(sys.Sys_para, x);
    const double P1 = correlations::vapour_pressure(sys.Comp1_para, T);
    const double P2 = correlations::vapour_pressure(sys.Comp2_para, T);
    return P - (P1 * x * g1 + P2 * (1.0 - x) * g2);
}

// Vapour molar enthalpy of composition y at T (degC): liquid heated to T,
// then vaporized at T; kJ/mol.
inline double vapour_enthalpy(const BinarySystem& sys, double y, double T) {
    return vapour_enthalpy_terms(sys, T).at(y);
}

}  // namespace corvane::testing
