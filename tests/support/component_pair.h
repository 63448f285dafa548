#pragma once
// The pure-component correlations of both components of a binary system at
// one temperature, as the tests read them: every operation returns
// (component 1, component 2). The model evaluates them inside its mixture
// functions (properties/mixture.h).

#include <utility>

#include "properties/component_data.h"
#include "properties/mixture.h"
#include "properties/phys_properties.h"

namespace corvane::testing {

class ComponentPair {
public:
    ComponentPair(double T_degC, const BinarySystem& system) : T_(T_degC), sys_(system) {}

    std::pair<double, double> Wilson(double x) const { return correlations::wilson(sys_.Sys_para, x); }
    std::pair<double, double> LiqDensity() const { return both(correlations::liquid_density); }
    // Ideal-gas densities at P (mmHg), kg/m3.
    std::pair<double, double> VapDensity(double P = 760.0) const {
        const double molar = vapour_molar_density(T_, P);
        return {molar * sys_.Comp1_para.MW / 1000.0, molar * sys_.Comp2_para.MW / 1000.0};
    }
    // The liquid heat-capacity polynomial, J/(mol K).
    std::pair<double, double> HeatCapacityL() const {
        return both([](const ComponentData& c, double Tk) {
            const auto& p = c.CpL;
            return p[0] + Tk * (p[1] + Tk * (p[2] + Tk * (p[3] + Tk * p[4])));
        });
    }
    std::pair<double, double> HeatVaporization() const { return both(correlations::heat_of_vaporization); }
    std::pair<double, double> VaporPressure() const {
        return {correlations::vapour_pressure(sys_.Comp1_para, T_), correlations::vapour_pressure(sys_.Comp2_para, T_)};
    }
    std::pair<double, double> LiqViscosity() const { return both(correlations::liquid_viscosity); }
    std::pair<double, double> VapViscosity() const { return both(correlations::vapour_viscosity); }

private:
    double Tk() const { return T_ + kKelvinOffset; }
    template <class F>
    std::pair<double, double> both(F f) const {
        return {f(sys_.Comp1_para, Tk()), f(sys_.Comp2_para, Tk())};
    }

    double T_;  // degC
    const BinarySystem& sys_;
};

}  // namespace corvane::testing
