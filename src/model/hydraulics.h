#pragma once
// Tray correlations of the column model: transfer units and Murphree
// efficiency, vapour load and froth, weir outflow, the clear-liquid outflow
// estimate for the start-up guess, tray pressure drop and the pressure
// profile. Every function works on one tray; none allocates or reports an
// error: at the limits the arithmetic follows IEEE rules (a tray with no
// liquid outflow and some vapour has an infinite stripping factor and
// EmV = 0; a tray with no vapour has phiE = 1 and hH = 0).

#include "model/tray_geometry.h"
#include "properties/component_data.h"

namespace corvane {

struct TrayEfficiency {
    double Ng;   // gas-phase transfer units
    double NL;   // liquid-phase transfer units
    double m;    // slope of the equilibrium line
    double S;    // stripping factor
    double Nog;  // overall gas-phase transfer units
    double EmV;  // Murphree vapour efficiency (= point efficiency)
};

struct TrayFroth {
    double rouL, rouG;  // kg/m3
    double MWL, MWG;    // kg/mol
    double QV;          // vapour volumetric flow, m3/s
    double hcl;         // clear-liquid height, mm
    double uA;          // vapour velocity over the active area, m/s
    double Ks;          // rouG / (rouL - rouG)
    double phiE;        // froth density (liquid fraction of the froth)
    double hFe;         // froth height, mm
};

// What the efficiency of a tray takes from its liquid (composition,
// temperature, pressure): fixed while the flows are solved.
struct EfficiencyLiquidTerms {
    double visL_factor;  // (visL / 0.2)^-0.1 of the gas-phase transfer units
    double NL;           // liquid-phase transfer units
    double m;            // slope of the equilibrium line
};

// What the froth of a tray takes from its liquid and holdup.
struct FrothLiquidTerms {
    double rouL;  // kg/m3
    double MWL;   // kg/mol
    double hcl;   // clear-liquid height, mm
};

struct WeirOutflow {
    double how;   // froth height above the weir crest, mm
    double Lcal;  // liquid over the weir, mol/s
};

struct TrayPressureDrop {
    double QV;    // m3/s
    double uH;    // slot velocity, m/s
    double hH;    // head of the vapour through the slots, mm of liquid
    double hcl;   // clear-liquid height, mm
    double ht;    // total tray head, mm of liquid
    double delP;  // mmHg
};

// Pressure above the top tray, mmHg.
inline constexpr double kTopPressure = 760.0;

class TrayHydraulics {
public:
    TrayHydraulics(const BinarySystem& sys, const TrayGeometry& geometry);

    const BinarySystem& system() const { return sys_; }
    const TrayGeometry& geometry() const { return g_; }
    double weir_coefficient() const { return C_; }    // C of the weir formula
    double slot_coefficient() const { return Cv_; }   // Cv of the slot head

    // Transfer units and efficiency from the viscosities (cP) and the tray's
    // own outgoing flows V and L (mol/s).
    TrayEfficiency efficiency(double visL, double visG, double x, double T, double P, double V,
                              double L) const;
    // Convenience: the viscosities from x, y and T.
    TrayEfficiency efficiency(double x, double y, double T, double P, double V, double L) const;
    // The same in two parts: the liquid's terms, then the vapour viscosity
    // (cP) and the flows. The parts give the same values to the last bit.
    EfficiencyLiquidTerms efficiency_liquid_terms(double visL, double x, double T, double P) const;
    TrayEfficiency efficiency(const EfficiencyLiquidTerms& liquid, double visG, double V, double L) const;

    TrayFroth froth(double M, double x, double T, double P, double V, double y) const;
    // The same in two parts: the liquid's terms, then the vapour density
    // (kg/m3), molar mass (kg/mol) and flow.
    FrothLiquidTerms froth_liquid_terms(double M, double x, double T) const;
    TrayFroth froth(const FrothLiquidTerms& liquid, double rouG, double MWG, double V) const;

    WeirOutflow weir_outflow(double hcl, double phiE, double rouL, double MWL) const;
    WeirOutflow weir_outflow(const TrayFroth& f) const { return weir_outflow(f.hcl, f.phiE, f.rouL, f.MWL); }

    // Clear-liquid weir outflow (no froth), used to build the start-up first
    // guess; zero unless the clear liquid stands strictly above the weir.
    double startup_weir_outflow(double M, double x, double T) const;

    TrayPressureDrop pressure_drop(double V, double y, double M, double x, double T, double P) const;

    // New pressure profile of Ns stages from the vapour flows and
    // compositions leaving the trays and the trays' holdups, compositions,
    // temperatures and current pressures (Ns-1 entries are read from each
    // tray array, Ns from P). P_new must not alias P.
    void pressure_profile(int Ns, const double* V, const double* y, const double* M, const double* x,
                          const double* T, const double* P, double* P_new) const;

private:
    const BinarySystem& sys_;
    TrayGeometry g_;
    double geometry_factor_;  // FOA, hole and weir terms of both transfer-unit correlations
    double C_;
    double Cv_;
};

}  // namespace corvane
