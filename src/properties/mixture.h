#pragma once
// Scalar stream functions of a binary mixture: bubble point, vapour-liquid
// equilibrium, enthalpies, viscosities, densities and molar masses.
// Compositions are mole fractions of component 1, temperatures degC,
// pressures mmHg. None allocates, none reports an error.

#include "properties/component_data.h"

namespace corvane {

// Reference temperature of the enthalpies: pure liquids at 25 degC.
inline constexpr double kEnthalpyReferenceK = 298.15;

// Root T of the bubble-point equation P = x g1 P1(T) + (1-x) g2 P2(T) from
// the first guess T0 (degC): Newton on the analytic derivative, safeguarded
// by bracketing where the bubble pressure rises with T. Returns the last
// iterate when there is no root.
double bubble_temperature(const BinarySystem& sys, double x, double P, double T0);

// Bubble-point temperature, first guess 85 degC.
double BP(const BinarySystem& sys, double x, double P);

// Equilibrium vapour mole fraction at the bubble point of x (first guess 84 degC).
double EquilibriumXY(const BinarySystem& sys, double x, double P);

// Equilibrium vapour mole fraction at a given temperature (no solve, not normalised).
double EquilibriumY(const BinarySystem& sys, double x, double T, double P);

// The slopes of the bubble point and its equilibrium vapour along the
// liquid composition at fixed P, at a bubble temperature T of x (as
// bubble_temperature returned it): dT/dx = -(df/dx)/(df/dT) of the
// bubble-point equation f = P - (x g1 P1(T) + (1-x) g2 P2(T)), and
// dy/dx of EquilibriumY along it (the composition's own part and the
// temperature's).
struct BubblePointSlopes {
    double dT_dx;  // degC per mole fraction
    double dy_dx;
};
BubblePointSlopes bubble_point_slopes(const BinarySystem& sys, double x, double T, double P);

// Central-difference slope dy/dx of EquilibriumY at fixed T and P, step 1e-4.
double EQslope_TP(const BinarySystem& sys, double x, double T, double P);

// Integral of the liquid heat-capacity polynomial from Tk1 to Tk2 (kelvin), J/mol.
double liquid_heat_capacity_integral(const ComponentData& c, double Tk1, double Tk2);

// Liquid molar enthalpy, kJ/mol (zero for the pure liquids at 25 degC).
double LiqStreamEnthalpy(const BinarySystem& sys, double x, double T);

// d(LiqStreamEnthalpy)/dT at fixed x, kJ/(mol K).
double liquid_enthalpy_slope(const BinarySystem& sys, double x, double T);

double LiqStreamViscosity(const BinarySystem& sys, double x, double T);  // cP
double VapStreamViscosity(const BinarySystem& sys, double y, double T);  // cP

// The stream functions of the vapour at one temperature (and pressure) are
// mixing rules over pure-component values that depend on the temperature
// alone. Splitting them lets a solver that varies only the vapour's
// composition evaluate the temperature parts once; VapStreamViscosity and
// VapStreamDensity are these, so both give the same values to the last bit.
// The vapour's molar enthalpy (liquid heated to T, then vaporized at T) is
// vapour_enthalpy_terms(sys, T).at(y).
struct VapourMixingTerms {
    double comp1, comp2;
    double at(double y) const { return y * comp1 + (1.0 - y) * comp2; }
};
VapourMixingTerms vapour_enthalpy_terms(const BinarySystem& sys, double T);   // kJ/mol
VapourMixingTerms vapour_viscosity_terms(const BinarySystem& sys, double T);  // cP
// d/dT of each component's term of vapour_enthalpy_terms, kJ/(mol K).
VapourMixingTerms vapour_enthalpy_slope_terms(const BinarySystem& sys, double T);
// Molar density of an ideal gas at T and P, mol/m3 scaled as VapStreamDensity uses it.
double vapour_molar_density(double T, double P);

double calMW(const BinarySystem& sys, double x);        // g/mol
double mol_to_mass(const BinarySystem& sys, double x);  // mass fraction of component 1

double LiqStreamDensity(const BinarySystem& sys, double x, double T);                    // kg/m3
double VapStreamDensity(const BinarySystem& sys, double y, double T, double P = 760.0);  // kg/m3

}  // namespace corvane
