/*
 * Turns composition, temperature and pressure into the stream properties of a binary mixture by
 * weighting pure-component correlations. Celsius goes straight into the Antoine functions, while
 * the other temperature correlations need kelvin, so the offset is added here before they are
 * called. The bubble-point solve is the one iterative part, and the equilibrium vapour is computed
 * from its temperature. The analytic slopes repeat the formulas they differentiate, so a change to
 * one side must be made on the other. No state is kept between calls.
 */
#include "properties/mixture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "properties/phys_properties.h"

namespace corvane {

namespace c = correlations;

double bubble_temperature(const BinarySystem& sys, double x, double P, double T0) {
    // Stop when a Newton step is within the relative tolerance of a Powell
    // hybrid solve with default settings; the error left after such a step
    // is of the order of its square.
    constexpr double kRelTol = 1.49012e-8;
    constexpr int kMaxIterations = 100;
    constexpr double kInf = std::numeric_limits<double>::infinity();

    // The activity coefficients depend on x alone, so both weights stay fixed while T is iterated.
    const auto [g1, g2] = c::wilson(sys.Sys_para, x);
    const double a1 = x * g1;
    const double a2 = (1.0 - x) * g2;
    // Without this exit, f would be NaN in the first pass and the loop would return the starting
    // temperature as if it were a solution.
    if (!std::isfinite(a1) || !std::isfinite(a2)) return std::numeric_limits<double>::quiet_NaN();
    const ComponentData& c1 = sys.Comp1_para;
    const ComponentData& c2 = sys.Comp2_para;
    // The Antoine equation holds only above T = -C.
    const double T_floor = -std::min(c1.Pvap[2], c2.Pvap[2]) + 1.0;
    // With non-negative weights the bubble pressure rises strictly with T and
    // a sign change brackets the root.
    const bool monotone = a1 >= 0.0 && a2 >= 0.0;

    double T = std::max(T0, T_floor);
    double lo = -kInf, hi = kInf;  // f(lo) > 0 > f(hi)
    for (int it = 0; it < kMaxIterations; ++it) {
        const double P1 = c::vapour_pressure(c1, T);
        const double P2 = c::vapour_pressure(c2, T);
        const double f = P - (a1 * P1 + a2 * P2);
        if (f == 0.0 || !std::isfinite(f)) return T;
        // df is the slope of the bubble pressure, the negative of f's own slope, hence the plus
        // sign in the Newton step: with f = 60 mmHg and df = 30 mmHg/K, T rises by 2.
        const double df = a1 * c::vapour_pressure_slope(c1, T, P1) + a2 * c::vapour_pressure_slope(c2, T, P2);
        double Tn = T + f / df;
        if (monotone) {
            if (f > 0.0)
                lo = std::max(lo, T);
            else
                hi = std::min(hi, T);
            // A Newton step that leaves the bracket is replaced by its midpoint. While one side is
            // still open, T moves 50 degrees towards the root, but downwards no further than
            // halfway to the floor.
            if (!std::isfinite(Tn) || Tn <= lo || Tn >= hi) {
                if (std::isfinite(lo) && std::isfinite(hi))
                    Tn = 0.5 * (lo + hi);
                else
                    Tn = f > 0.0 ? T + 50.0 : std::max(T - 50.0, 0.5 * (T + T_floor));
            }
        } else if (!std::isfinite(Tn)) {
            return T;
        }
        // Halving the distance keeps T from crossing the Antoine pole. For ethanol-water the floor
        // is -233.08 + 1, about -232.08 degC.
        if (Tn < T_floor) Tn = 0.5 * (T + T_floor);
        const double step = Tn - T;
        T = Tn;
        // T already includes the step tested here. At 85 degC the limit is about 1.3e-6 degrees;
        // the 1.0 keeps it from vanishing near 0 degC.
        if (std::abs(step) <= kRelTol * std::max(std::abs(T), 1.0)) break;
        if (monotone && std::isfinite(lo) && std::isfinite(hi) && hi - lo <= kRelTol * std::max(std::abs(T), 1.0))
            break;
    }
    return T;
}

double BP(const BinarySystem& sys, double x, double P) { return bubble_temperature(sys, x, P, 85.0); }

double EquilibriumY(const BinarySystem& sys, double x, double T, double P) {
    const double g1 = c::wilson_first(sys.Sys_para, x);
    return x * g1 * c::vapour_pressure(sys.Comp1_para, T) / P;
}

double EquilibriumXY(const BinarySystem& sys, double x, double P) {
    // BP starts from 85 instead, so its temperature may differ from this one within the solver's
    // tolerance.
    const double Tb = bubble_temperature(sys, x, P, 84.0);
    return EquilibriumY(sys, x, Tb, P);
}

// T must already satisfy the bubble-point equation for x and P, because it is not solved again
// here. Using the logarithmic slopes of the coefficients avoids dividing by x, so x = 0 simply
// gives da1 = g1.
BubblePointSlopes bubble_point_slopes(const BinarySystem& sys, double x, double T, double P) {
    const auto [g1, g2] = c::wilson(sys.Sys_para, x);
    const auto [dlng1, dlng2] = c::wilson_log_slopes(sys.Sys_para, x);
    const ComponentData& c1 = sys.Comp1_para;
    const ComponentData& c2 = sys.Comp2_para;
    const double P1 = c::vapour_pressure(c1, T);
    const double P2 = c::vapour_pressure(c2, T);
    const double a1 = x * g1, a2 = (1.0 - x) * g2;
    const double da1 = g1 + a1 * dlng1;   // d(x g1)/dx
    const double da2 = -g2 + a2 * dlng2;  // d((1-x) g2)/dx
    const double dP1 = c::vapour_pressure_slope(c1, T, P1);
    const double dP2 = c::vapour_pressure_slope(c2, T, P2);
    // f = P - (a1 P1 + a2 P2): df/dx = -(da1 P1 + da2 P2), df/dT = -(a1 dP1 + a2 dP2).
    const double dT_dx = -(da1 * P1 + da2 * P2) / (a1 * dP1 + a2 * dP2);
    return {dT_dx, (da1 * P1 + a1 * dP1 * dT_dx) / P};
}

double EQslope_TP(const BinarySystem& sys, double x, double T, double P) {
    constexpr double h = 1e-4;
    // The vapour pressure is the same at both points: evaluate it once.
    const double P1_over_P = c::vapour_pressure(sys.Comp1_para, T) / P;
    // At x = 0 or 1 one of the two points lies 1e-4 outside the physical range; the Wilson sums
    // stay positive there for both stored systems.
    const double up = (x + h) * c::wilson_first(sys.Sys_para, x + h) * P1_over_P;
    const double down = (x - h) * c::wilson_first(sys.Sys_para, x - h) * P1_over_P;
    return (up - down) / (2.0 * h);
}

double liquid_heat_capacity_integral(const ComponentData& comp, double Tk1, double Tk2) {
    const auto& p = comp.CpL;
    const auto antiderivative = [&p](double T) {
        // Each coefficient is divided by its new power and the sum is nested. The integration
        // constant is left out because it cancels in the difference; swapped limits flip the sign.
        return T * (p[0] + T * (p[1] / 2.0 + T * (p[2] / 3.0 + T * (p[3] / 4.0 + T * p[4] / 5.0))));
    };
    return antiderivative(Tk2) - antiderivative(Tk1);
}

double LiqStreamEnthalpy(const BinarySystem& sys, double x, double T) {
    const double Tk = T + kKelvinOffset;
    const double H1 = liquid_heat_capacity_integral(sys.Comp1_para, kEnthalpyReferenceK, Tk);
    const double H2 = liquid_heat_capacity_integral(sys.Comp2_para, kEnthalpyReferenceK, Tk);
    return x * H1 / 1000.0 + (1.0 - x) * H2 / 1000.0;
}

// The heat of vaporization raises 1 - Tk/B to a fractional power, so a component above its B gives
// NaN. That spreads to the mixture even at zero fraction, since 0 times NaN is NaN.
VapourMixingTerms vapour_enthalpy_terms(const BinarySystem& sys, double T) {
    const double Tk = T + kKelvinOffset;
    const double H1 = liquid_heat_capacity_integral(sys.Comp1_para, kEnthalpyReferenceK, Tk);
    const double H2 = liquid_heat_capacity_integral(sys.Comp2_para, kEnthalpyReferenceK, Tk);
    const double l1 = c::heat_of_vaporization(sys.Comp1_para, Tk);
    const double l2 = c::heat_of_vaporization(sys.Comp2_para, Tk);
    return {H1 / 1000.0 + l1, H2 / 1000.0 + l2};
}

namespace {
// The liquid heat capacity polynomial at Tk, J/(mol K): the slope of
// liquid_heat_capacity_integral at its upper end.
double liquid_heat_capacity(const ComponentData& comp, double Tk) {
    const auto& p = comp.CpL;
    return p[0] + Tk * (p[1] + Tk * (p[2] + Tk * (p[3] + Tk * p[4])));
}
}  // namespace

double liquid_enthalpy_slope(const BinarySystem& sys, double x, double T) {
    const double Tk = T + kKelvinOffset;
    return (x * liquid_heat_capacity(sys.Comp1_para, Tk) + (1.0 - x) * liquid_heat_capacity(sys.Comp2_para, Tk)) /
           1000.0;
}

VapourMixingTerms vapour_enthalpy_slope_terms(const BinarySystem& sys, double T) {
    const double Tk = T + kKelvinOffset;
    const auto slope = [Tk](const ComponentData& comp) {
        const double l = c::heat_of_vaporization(comp, Tk);
        // Only the heat capacity is divided by 1000; the vaporization slope is already in kJ.
        return liquid_heat_capacity(comp, Tk) / 1000.0 + c::heat_of_vaporization_slope(comp, Tk, l);
    };
    return {slope(sys.Comp1_para), slope(sys.Comp2_para)};
}

double LiqStreamViscosity(const BinarySystem& sys, double x, double T) {
    const double Tk = T + kKelvinOffset;
    return c::liquid_viscosity(sys.Comp1_para, Tk) * x + c::liquid_viscosity(sys.Comp2_para, Tk) * (1.0 - x);
}

VapourMixingTerms vapour_viscosity_terms(const BinarySystem& sys, double T) {
    const double Tk = T + kKelvinOffset;
    return {c::vapour_viscosity(sys.Comp1_para, Tk), c::vapour_viscosity(sys.Comp2_para, Tk)};
}

double VapStreamViscosity(const BinarySystem& sys, double y, double T) { return vapour_viscosity_terms(sys, T).at(y); }

double calMW(const BinarySystem& sys, double x) { return x * sys.Comp1_para.MW + (1.0 - x) * sys.Comp2_para.MW; }

// For ethanol-water at x = 0.5 this gives 23 / (23 + 9) = 0.719.
double mol_to_mass(const BinarySystem& sys, double x) {
    const double m1 = x * sys.Comp1_para.MW;
    return m1 / (m1 + (1.0 - x) * sys.Comp2_para.MW);
}

double LiqStreamDensity(const BinarySystem& sys, double x, double T) {
    const double Tk = T + kKelvinOffset;
    const double r1 = c::liquid_density(sys.Comp1_para, Tk);
    const double r2 = c::liquid_density(sys.Comp2_para, Tk);
    // Volumes per kilogram are added, so the weights must be mass fractions, not mole fractions.
    const double w = mol_to_mass(sys, x);
    return 1.0 / (w / r1 + (1.0 - w) / r2);
}

// Dividing by 760 turns mmHg into the atm of the gas constant: 760 mmHg at 85 degC gives about
// 34.03, and pure ethanol vapour then weighs about 1.57 kg/m3.
double vapour_molar_density(double T, double P) { return (P / 760.0) / (kGasConstant * (T + kKelvinOffset)); }

double VapStreamDensity(const BinarySystem& sys, double y, double T, double P) {
    return vapour_molar_density(T, P) * calMW(sys, y) / 1000.0;
}

}  // namespace corvane
