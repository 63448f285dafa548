/*
 * Estimates the flow solution directly, without solving the coupled tray equations. The heat terms
 * come first, since boil-up and feed condition fix the vapour flows. Weir outflows then give the
 * liquid, and the overall balance closes the product flows. The instant's tray state and pressures
 * must already be loaded.
 */
#include "model/startup_guess.h"

#include <algorithm>

#include "properties/mixture.h"
#include "properties/phys_properties.h"

namespace corvane {

namespace {
constexpr double kFeedBubbleGuess = 82.0;  // degC
}

StartupGuess startup_first_guess(const FlowSystem& instant, std::span<double> A0) {
    const ColumnParameters& p = instant.parameters();
    const TrayHydraulics& hyd = instant.hydraulics();
    const BinarySystem& sys = *p.system;
    const ComponentData& c1 = sys.Comp1_para;
    const ComponentData& c2 = sys.Comp2_para;
    const int N = p.Ns;
    const FlowSolution fs{N};
    StartupGuess g{};

    // Bottoms.
    const double PBo = instant.P[N - 1];
    g.TbBo = BP(sys, kStartupBottomsGuess, PBo);
    g.yB = EquilibriumY(sys, kStartupBottomsGuess, g.TbBo, PBo);

    // Feed thermal condition.
    g.TbF = bubble_temperature(sys, p.zF, 760.0, kFeedBubbleGuess);
    const double TFk = p.TF + kKelvinOffset;
    const double lamF =
        p.zF * correlations::heat_of_vaporization(c1, TFk) + (1.0 - p.zF) * correlations::heat_of_vaporization(c2, TFk);
    const double TbFk = g.TbF + kKelvinOffset;
    const double H1 = liquid_heat_capacity_integral(c1, TFk, TbFk);
    const double H2 = liquid_heat_capacity_integral(c2, TFk, TbFk);
    // Feed colder than its bubble point gives a positive integral, so q exceeds 1 and Vo falls
    // below Vbo.
    g.q = 1.0 + (p.zF * H1 + (1.0 - p.zF) * H2) / (1000.0 * lamF);

    // Boil-up and vapour above the feed.
    const double TbBok = g.TbBo + kKelvinOffset;
    const double lamBo = g.yB * correlations::heat_of_vaporization(c1, TbBok) +
                         (1.0 - g.yB) * correlations::heat_of_vaporization(c2, TbBok);
    g.Vbo = p.Qreb / lamBo;
    g.Vo = g.Vbo + (1.0 - g.q) * p.F;

    double* L = A0.data() + fs.L();
    double* V = A0.data() + fs.V();
    double* y = A0.data() + fs.y();
    for (int n = 0; n < N - 1; ++n) {
        L[n] = hyd.startup_weir_outflow(instant.tray_liquid(n));
        // n is 0-based: with nF = 3, n = 0..2 take Vo.
        V[n] = (n + 1 <= p.nF) ? g.Vo : g.Vbo;
        y[n] = instant.yeq[n];
    }
    // Overrides the loop's Vo when nF reaches Ns-1.
    V[N - 2] = g.Vbo;  // the last tray always carries the boil-up
    V[N - 1] = g.Vbo;
    y[N - 1] = g.yB;
    g.Bo = L[N - 2] - g.Vbo;
    g.Do = p.F - g.Bo;
    L[N - 1] = g.Bo;
    A0[fs.xB()] = kStartupBottomsGuess;
    A0[fs.D()] = g.Do;

    // Only A0 is cut; g keeps the signed flows. With L = 5, Vbo = 6 and F = 10, Bo = -1 is stored
    // as 0 while D stays 11. A NaN passes through std::max unchanged.
    for (std::size_t i = 0; i < fs.size(); ++i) A0[i] = std::max(A0[i], 0.0);
    return g;
}

}  // namespace corvane
