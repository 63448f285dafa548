/*
 * Turns a tray's liquid state and vapour flow into its weir outflow, Murphree efficiency and
 * pressure drop, with analytic slopes of the first two. The constructor reduces the geometry to
 * fixed coefficients that the methods then only read. The efficiency, froth and pressure drop are
 * split in two: terms that depend on the liquid alone are evaluated first, then combined with the
 * vapour, so a caller varying only flows can keep the first part. weir_outflow() and its slopes
 * start from a froth() result, while the pressure drop and the startup outflow need no froth.
 */
#include "model/hydraulics.h"

#include <cmath>

#include "properties/mixture.h"

namespace corvane {

namespace {
constexpr double kSlotDepth = 1.6;  // mm, enters the slot coefficient
constexpr double kStartupWeirExponent = 1.0 / 0.704;
constexpr double kGravity = 9.81;
constexpr double kPaPerAtm = 101325.0;
constexpr double kMmHgPerAtm = 760.0;
}  // namespace

TrayHydraulics::TrayHydraulics(const BinarySystem& sys, const TrayGeometry& geometry, const ColumnNumerics& numerics)
    : sys_(sys),
      g_(geometry),
      weir_power_by_square_root_(numerics.weir_power_by_square_root),
      liquid_units_from_shared_power_(numerics.liquid_units_from_shared_power) {
    // Shared by the liquid and gas transfer units. Each ratio is 1 at FOA 0.08, Dhole 12 and Hweir
    // 50, so the factor is 1 there.
    geometry_factor_ =
        std::pow(g_.FOA / 0.08, -0.2) * std::pow(g_.Dhole / 12.0, -0.1) * std::pow((g_.Hweir + 5.0) / 55.0, 0.05);
    // Falls from 940 at no weir towards 501 as the weir gets higher; at Hweir 50 it is about
    // 501.4.
    C_ = 501.0 + 439.0 * std::exp(-0.1378 * g_.Hweir);
    Cv_ = 0.74 * (g_.Aslot / g_.Aactive) + std::exp(0.29 * kSlotDepth / g_.Dhole - 0.56);
}

EfficiencyLiquidTerms TrayHydraulics::efficiency_liquid_terms(const TrayLiquid& liquid) const {
    const double visL = LiqStreamViscosity(sys_, liquid.x, liquid.T);
    EfficiencyLiquidTerms t;
    t.visL_factor = std::pow(visL / 0.2, -0.1);
    const double cube = t.visL_factor * t.visL_factor * t.visL_factor;
    // Cubing and squaring the -0.1 power gives the -0.6 power without a second pow, but may round
    // differently, so the numerics choose the form. At visL 0.4 both give about 0.66.
    const double power = liquid_units_from_shared_power_ ? cube * cube : std::pow(visL / 0.2, -0.6);
    t.NL = 5.0 * power * geometry_factor_;
    t.m = EQslope_TP(sys_, liquid.x, liquid.T, liquid.P);
    return t;
}

// Takes neither V nor L, so the result stays valid while only the flows change.
double TrayHydraulics::gas_transfer_units(const EfficiencyLiquidTerms& liquid, double visG) const {
    return 1.3 * std::pow(visG / 0.01, -0.3) * liquid.visL_factor * geometry_factor_;
}

TrayEfficiency TrayHydraulics::efficiency(const EfficiencyLiquidTerms& liquid, double visG, double V, double L) const {
    return efficiency_from_gas_units(liquid, gas_transfer_units(liquid, visG), V, L);
}

TrayEfficiency TrayHydraulics::efficiency_from_gas_units(const EfficiencyLiquidTerms& liquid, double Ng, double V,
                                                         double L) const {
    TrayEfficiency e;
    e.Ng = Ng;
    e.NL = liquid.NL;
    e.m = liquid.m;
    e.S = e.m * V / L;
    // The two phases' resistances add: with S = 1 and NL = Ng = 2, Nog is 1 and EmV about 0.632.
    e.Nog = 1.0 / (e.S / e.NL + 1.0 / e.Ng);
    e.EmV = 1.0 - std::exp(-e.Nog);
    return e;
}

EfficiencySlopes TrayHydraulics::efficiency_slopes(const EfficiencyLiquidTerms& liquid, double Ng, double visG,
                                                   double dvisG_dy, double V, double L) const {
    const TrayEfficiency e = efficiency_from_gas_units(liquid, Ng, V, L);
    // EmV = 1 - exp(-Nog), Nog = 1 / (S/NL + 1/Ng), S = m V / L, Ng ~ visG^-0.3.
    const double dEmV_dNog = 1.0 - e.EmV;
    const double Nog2 = e.Nog * e.Nog;
    const double dNog_dS = -Nog2 / e.NL;
    const double dNog_dNg = Nog2 / (Ng * Ng);
    const double dNg_dy = -0.3 * Ng / visG * dvisG_dy;
    const double dS = dEmV_dNog * dNog_dS;
    // Slopes follow in the order V, L, y. The composition acts through the gas viscosity alone,
    // since m and NL belong to the liquid.
    return {e.EmV, dS * (e.m / L), dS * (-e.S / L), dEmV_dNog * dNog_dNg * dNg_dy};
}

TrayEfficiency TrayHydraulics::efficiency(const TrayLiquid& liquid, const TrayVapour& vapour, double L) const {
    return efficiency(efficiency_liquid_terms(liquid), VapStreamViscosity(sys_, vapour.y, liquid.T), vapour.V, L);
}

TrayFroth TrayHydraulics::froth(const TrayLiquid& liquid, const TrayVapour& vapour) const {
    return froth(froth_liquid_terms(liquid), VapStreamDensity(sys_, vapour.y, liquid.T, liquid.P),
                 calMW(sys_, vapour.y) / 1000.0, vapour.V);
}

FrothLiquidTerms TrayHydraulics::froth_liquid_terms(const TrayLiquid& liquid) const {
    FrothLiquidTerms t;
    t.rouL = LiqStreamDensity(sys_, liquid.x, liquid.T);
    t.MWL = calMW(sys_, liquid.x) / 1000.0;
    // Clear liquid height in mm: 4 mol at 0.05 kg/mol and 800 kg/m3 on 0.01 m2 stand 25 mm high.
    t.hcl = liquid.M * t.MWL / t.rouL / g_.Aactive * 1000.0;
    return t;
}

TrayFroth TrayHydraulics::froth(const FrothLiquidTerms& liquid, double rouG, double MWG, double V) const {
    TrayFroth f;
    f.rouL = liquid.rouL;
    f.rouG = rouG;
    f.MWL = liquid.MWL;
    f.MWG = MWG;
    f.QV = V * f.MWG / f.rouG;
    f.hcl = liquid.hcl;
    f.uA = f.QV / g_.Aactive;
    // The liquid must be denser than the vapour, or the square root below has no real value.
    f.Ks = f.rouG / (f.rouL - f.rouG);
    f.load_power = std::pow(f.uA * std::sqrt(f.Ks), 0.91);
    // Without vapour flow this is 1 and the froth is as high as the clear liquid; more vapour
    // lowers it and raises the froth.
    f.phiE = std::exp(-12.55 * f.load_power);
    f.hFe = f.hcl / f.phiE;
    return f;
}

WeirOutflow TrayHydraulics::weir_outflow(const TrayFroth& f) const {
    WeirOutflow w;
    w.how = f.hcl / f.phiE - g_.Hweir;
    // A froth below the crest gives no outflow; a NaN height stays NaN.
    if (w.how < 0.0) {
        w.Lcal = 0.0;
    } else {
        const double h = w.how / C_;
        const double h15 = weir_power_by_square_root_ ? h * std::sqrt(h) : std::pow(h, 1.5);
        const double QL = h15 * (g_.Lw / 1000.0 * f.phiE);  // m3/s
        w.Lcal = QL * f.rouL / f.MWL;
    }
    return w;
}

WeirOutflowSlopes TrayHydraulics::weir_outflow_slopes(const TrayFroth& f, double V, double drouG_dy,
                                                      double dMWG_dy) const {
    const WeirOutflow w = weir_outflow(f);
    const double rouG = f.rouG, MWG = f.MWG;
    // The negated test also catches a NaN height: Lcal is passed on as it is, with zero slopes.
    if (!(w.how >= 0.0)) return {w.Lcal, 0.0, 0.0};
    // QV = V MWG / rouG, uA = QV / Aactive, z = uA sqrt(Ks), phiE = exp(-12.55 z^0.91).
    const double dQV_dV = MWG / rouG;
    const double dQV_dy = V * (dMWG_dy * rouG - MWG * drouG_dy) / (rouG * rouG);
    const double gap = f.rouL - rouG;
    const double dKs_dy = f.rouL * drouG_dy / (gap * gap);
    const double root_Ks = std::sqrt(f.Ks);
    const double z = f.uA * root_Ks;
    const double dz_dV = dQV_dV / g_.Aactive * root_Ks;
    const double dz_dy = dQV_dy / g_.Aactive * root_Ks + f.uA * 0.5 / root_Ks * dKs_dy;
    // Dividing the stored power by z gives z^-0.09 without another pow; this needs a vapour flow
    // above zero.
    const double dphiE_dz = -12.55 * 0.91 * f.load_power / z * f.phiE;
    // Lcal = K h^1.5 phiE with h = (hcl / phiE - Hweir) / C and K = Lw/1000 rouL/MWL.
    const double h = w.how / C_;
    const double K = g_.Lw / 1000.0 * f.rouL / f.MWL;
    // A larger phiE lowers the froth but raises its liquid share. The first effect wins, so the
    // bracket is negative and the outflow grows with the vapour flow.
    const double dLcal_dphiE = K * std::sqrt(h) * (h - 1.5 * f.hcl / (f.phiE * C_));
    const double dLcal_dz = dLcal_dphiE * dphiE_dz;
    return {w.Lcal, dLcal_dz * dz_dV, dLcal_dz * dz_dy};
}

double TrayHydraulics::startup_weir_outflow(const TrayLiquid& liquid) const {
    const double rouL = LiqStreamDensity(sys_, liquid.x, liquid.T);
    const double MWL = calMW(sys_, liquid.x) / 1000.0;
    const double hclo = liquid.M * MWL / g_.Aactive / rouL;  // m
    const double howo = 1000.0 * hclo - g_.Hweir;            // mm
    // Unlike weir_outflow(), a NaN height gives zero here.
    if (!(howo > 0.0)) return 0.0;
    // Inverts howo = 44300 q^0.704 for the flow q per unit of weir length, then converts volume to
    // moles.
    return std::pow(howo / 44300.0, kStartupWeirExponent) * rouL / MWL * g_.Lw;
}

TrayPressureDrop TrayHydraulics::pressure_drop(const TrayLiquid& liquid, const TrayVapour& vapour) const {
    return pressure_drop(froth_liquid_terms(liquid), VapStreamDensity(sys_, vapour.y, liquid.T, liquid.P),
                         calMW(sys_, vapour.y) / 1000.0, vapour.V);
}

TrayPressureDrop TrayHydraulics::pressure_drop(const FrothLiquidTerms& liquid, double rouG, double MWG,
                                               double V) const {
    const double rouL = liquid.rouL;
    TrayPressureDrop d;
    d.QV = V * MWG / rouG;
    d.uH = d.QV / g_.Aslot;
    const double r = rouG / rouL;
    const double u = d.uH / Cv_;
    // Grows with the square of the vapour flow; at r = 0.0025 the last bracket is 1.75.
    d.hH = 50.86 * r * u * u * (1.0 + 15.0 * std::sqrt(r));
    d.hcl = liquid.hcl;
    d.ht = d.hH + d.hcl;
    // Converts mm of liquid to Pa, then mmHg: 50 mm at 800 kg/m3 is 392.4 Pa, or about 2.94 mmHg.
    d.delP = d.ht / 1000.0 * kGravity * rouL / kPaPerAtm * kMmHgPerAtm;
    return d;
}

void TrayHydraulics::pressure_profile(int Ns, const TrayArrays& trays, double* P_new) const {
    P_new[0] = kTopPressure;
    for (int n = 0; n < Ns - 1; ++n) {
        // Sums the drops downwards from the fixed top pressure, so Ns stages take Ns-1 drops and
        // the last stage adds none. Densities use the pressures held in trays, making this a
        // single pass, not an iteration to consistency.
        P_new[n + 1] = P_new[n] + pressure_drop(trays.liquid(n), trays.vapour(n)).delP;
    }
}

}  // namespace corvane
