#pragma once
// Pure-component correlations, and both components' heats of vaporization
// at one temperature. Phys_properties objects are cheap values: they bind
// the components and keep the temperature; they return (component 1,
// component 2).

#include <cmath>
#include <utility>

#include "properties/component_data.h"

namespace corvane {

inline constexpr double kKelvinOffset = 273.15;
// Gas constant in m3 atm / (mol K), as the ideal-gas densities use it.
inline constexpr double kGasConstant = 8.20573e-05;
// Lets a power of ten be computed as exp(kLn10 * a), for the vapour pressure and liquid viscosity
// fits, whose polynomials give a base-10 logarithm.
inline constexpr double kLn10 = 2.302585092994045684;

namespace correlations {

inline double liquid_density(const ComponentData& c, double Tk) {
    const auto& p = c.rouL;
    return 1000.0 * p[0] / std::pow(p[1], std::pow(1.0 - Tk / p[2], p[3]));
}
inline double heat_of_vaporization(const ComponentData& c, double Tk) {
    const auto& p = c.lamda;
    return p[0] * std::pow(1.0 - Tk / p[1], p[2]);
}
// d(heat of vaporization)/dT, kJ/(mol K), from its value `lamda` at Tk.
inline double heat_of_vaporization_slope(const ComponentData& c, double Tk, double lamda) {
    const auto& p = c.lamda;
    return lamda * p[2] / (Tk - p[1]);
}
// Antoine equation; T in degC, not converted.
inline double vapour_pressure(const ComponentData& c, double T) {
    const auto& p = c.Pvap;
    return std::exp(kLn10 * (p[0] - p[1] / (T + p[2])));
}
// d(vapour pressure)/dT in mmHg/K.
inline double vapour_pressure_slope(const ComponentData& c, double T, double Psat) {
    const auto& p = c.Pvap;
    const double d = T + p[2];
    return Psat * kLn10 * p[1] / (d * d);
}
inline double liquid_viscosity(const ComponentData& c, double Tk) {
    const auto& p = c.visL;
    return std::exp(kLn10 * (p[0] + p[1] / Tk + p[2] * Tk + p[3] * Tk * Tk));
}
inline double vapour_viscosity(const ComponentData& c, double Tk) {
    const auto& p = c.visG;
    return (p[0] + Tk * (p[1] + Tk * (p[2] + Tk * p[3]))) / 10000.0;
}
// Wilson activity coefficients at liquid mole fraction x of component 1.
inline std::pair<double, double> wilson(const SystemData& s, double x) {
    const double L12 = s.Wilson[0];
    const double L21 = s.Wilson[1];
    const double S1 = x + (1.0 - x) * L12;
    const double S2 = (1.0 - x) + x * L21;
    const double K = L12 / S1 - L21 / S2;
    return {std::exp(-std::log(S1) + (1.0 - x) * K), std::exp(-std::log(S2) - x * K)};
}
// The first Wilson coefficient alone, as wilson(s, x).first to the last bit.
inline double wilson_first(const SystemData& s, double x) {
    const double L12 = s.Wilson[0];
    const double L21 = s.Wilson[1];
    const double S1 = x + (1.0 - x) * L12;
    const double S2 = (1.0 - x) + x * L21;
    const double K = L12 / S1 - L21 / S2;
    return std::exp(-std::log(S1) + (1.0 - x) * K);
}
// d(ln gamma1)/dx and d(ln gamma2)/dx of the Wilson coefficients at x.
inline std::pair<double, double> wilson_log_slopes(const SystemData& s, double x) {
    const double L12 = s.Wilson[0];
    const double L21 = s.Wilson[1];
    const double S1 = x + (1.0 - x) * L12;
    const double S2 = (1.0 - x) + x * L21;
    const double dS1 = 1.0 - L12;
    const double dS2 = L21 - 1.0;
    const double K = L12 / S1 - L21 / S2;
    const double dK = -L12 * dS1 / (S1 * S1) + L21 * dS2 / (S2 * S2);
    return {-dS1 / S1 - K + (1.0 - x) * dK, -dS2 / S2 - K - x * dK};
}

}  // namespace correlations

class Phys_properties {
public:
    Phys_properties(double T_degC, const BinarySystem& system) noexcept
        : T(T_degC), Comp1_para(system.Comp1_para), Comp2_para(system.Comp2_para) {}

    double T;  // degC
    const ComponentData& Comp1_para;
    const ComponentData& Comp2_para;

    std::pair<double, double> HeatVaporization() const { return both(correlations::heat_of_vaporization); }

private:
    double Tk() const { return T + kKelvinOffset; }
    template <class F>
    std::pair<double, double> both(F f) const {
        // f must expect kelvin. vapour_pressure has the same signature and would compile here, but
        // would read the kelvin value as degC.
        return {f(Comp1_para, Tk()), f(Comp2_para, Tk())};
    }
};

}  // namespace corvane
