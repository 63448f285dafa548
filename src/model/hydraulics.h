#pragma once
// Tray correlations of the column model: transfer units and Murphree
// efficiency, vapour load and froth, weir outflow, the clear-liquid outflow
// estimate for the start-up guess, tray pressure drop and the pressure
// profile. Every function works on one tray; none allocates or reports an
// error: at the limits the arithmetic follows IEEE rules (a tray with no
// liquid outflow and some vapour has an infinite stripping factor and
// EmV = 0; a tray with no vapour has phiE = 1 and hH = 0).

#include "model/column_numerics.h"
#include "model/tray_geometry.h"
#include "properties/component_data.h"

namespace corvane {

// The liquid standing on a tray.
struct TrayLiquid {
    double M;  // holdup, mol
    double x;  // composition
    double T;  // bubble temperature, degC
    double P;  // pressure, mmHg
};

// The vapour leaving a tray.
struct TrayVapour {
    double V;  // flow, mol/s
    double y;  // composition
};

// The trays of a column, stage by stage from the top: arrays of the
// liquids' holdups, compositions, temperatures and pressures and of the
// flows and compositions of the vapours leaving the trays.
struct TrayArrays {
    const double* M;
    const double* x;
    const double* T;
    const double* P;
    const double* V;
    const double* y;

    TrayLiquid liquid(int n) const { return {M[n], x[n], T[n], P[n]}; }
    TrayVapour vapour(int n) const { return {V[n], y[n]}; }
};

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
    double load_power;  // (uA sqrt(Ks))^0.91, of which phiE is exp(-12.55 load_power)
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

// A tray's weir outflow and its partial derivatives along the vapour's flow
// V and composition y.
struct WeirOutflowSlopes {
    double Lcal;  // mol/s
    double dV;    // dLcal/dV
    double dy;    // dLcal/dy
};

// A tray's Murphree efficiency and its partial derivatives along the
// vapour's flow V, the liquid's outflow L and the vapour's composition y.
struct EfficiencySlopes {
    double EmV;
    double dV, dL, dy;
};

// Pressure above the top tray, mmHg.
inline constexpr double kTopPressure = 760.0;

class TrayHydraulics {
public:
    // The weir formula's 1.5 power by pow, or as h * sqrt(h), and the
    // liquid-phase transfer units' power as the numerics say.
    TrayHydraulics(const BinarySystem& sys, const TrayGeometry& geometry,
                   const ColumnNumerics& numerics = kLastBitNumerics);

    const BinarySystem& system() const { return sys_; }
    const TrayGeometry& geometry() const { return g_; }
    double weir_coefficient() const { return C_; }   // C of the weir formula
    double slot_coefficient() const { return Cv_; }  // Cv of the slot head

    // Transfer units and efficiency of a tray from its liquid, the vapour
    // leaving it and its liquid outflow L (mol/s).
    TrayEfficiency efficiency(const TrayLiquid& liquid, const TrayVapour& vapour, double L) const;
    // The same in two parts: the liquid's terms, then the vapour viscosity
    // (cP) and the outgoing flows V and L (mol/s). The parts give the same
    // values to the last bit.
    EfficiencyLiquidTerms efficiency_liquid_terms(const TrayLiquid& liquid) const;
    TrayEfficiency efficiency(const EfficiencyLiquidTerms& liquid, double visG, double V, double L) const;
    // The second part split again: the gas-phase transfer units from the
    // vapour viscosity (fixed while the vapour composition is), then the
    // efficiency from them and the flows. The same values to the last bit.
    double gas_transfer_units(const EfficiencyLiquidTerms& liquid, double visG) const;
    TrayEfficiency efficiency_from_gas_units(const EfficiencyLiquidTerms& liquid, double Ng, double V, double L) const;

    // The efficiency as efficiency_from_gas_units() gives it, with its
    // slopes; Ng = gas_transfer_units(liquid, visG), the vapour viscosity's
    // slope along y is dvisG_dy.
    EfficiencySlopes efficiency_slopes(const EfficiencyLiquidTerms& liquid, double Ng, double visG, double dvisG_dy,
                                       double V, double L) const;

    TrayFroth froth(const TrayLiquid& liquid, const TrayVapour& vapour) const;
    // The same in two parts: the liquid's terms, then the vapour density
    // (kg/m3), molar mass (kg/mol) and flow (mol/s).
    FrothLiquidTerms froth_liquid_terms(const TrayLiquid& liquid) const;
    TrayFroth froth(const FrothLiquidTerms& liquid, double rouG, double MWG, double V) const;

    // Liquid over the weir from the froth's clear-liquid height hcl and
    // density phiE and its liquid's density rouL and molar mass MWL (the
    // other fields are not read).
    WeirOutflow weir_outflow(const TrayFroth& f) const;
    // The weir outflow of the froth f = froth(liquid, rouG, MWG, V) with its
    // slopes, the vapour density's and molar mass's slopes along y being
    // drouG_dy and dMWG_dy. Below the crest the outflow and its slopes are
    // zero; a froth of no vapour has infinite slopes.
    WeirOutflowSlopes weir_outflow_slopes(const TrayFroth& f, double V, double drouG_dy, double dMWG_dy) const;

    // Clear-liquid weir outflow (no froth), used to build the start-up first
    // guess; zero unless the clear liquid stands strictly above the weir.
    double startup_weir_outflow(const TrayLiquid& liquid) const;

    TrayPressureDrop pressure_drop(const TrayLiquid& liquid, const TrayVapour& vapour) const;
    // The same from the liquid's froth terms and the vapour's density
    // (kg/m3), molar mass (kg/mol) and flow (mol/s), as froth() takes them.
    TrayPressureDrop pressure_drop(const FrothLiquidTerms& liquid, double rouG, double MWG, double V) const;

    // New pressure profile of Ns stages from the trays' liquids at their
    // current pressures and the vapours leaving them (Ns-1 entries are read
    // from each array). P_new must not alias trays.P.
    void pressure_profile(int Ns, const TrayArrays& trays, double* P_new) const;

private:
    const BinarySystem& sys_;
    TrayGeometry g_;
    double geometry_factor_;  // FOA, hole and weir terms of both transfer-unit correlations
    double C_;
    double Cv_;
    bool weir_power_by_square_root_;
    bool liquid_units_from_shared_power_;
};

}  // namespace corvane
