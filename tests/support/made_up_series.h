#pragma once
// A made-up result series for tests that need plausible curves without
// computing a run.

#include <cmath>
#include <vector>

#include "runs/result_series.h"

namespace corvane::testing_series {

// A made-up but plausible run: every profile relaxes from its start value
// towards a steady profile with a 150 s time constant.
inline ResultSeries make_series(int Ns, int rows, double t_end) {
    ResultSeries s;
    s.Ns = Ns;
    for (int r = 0; r < rows; ++r) {
        const double t = t_end * r / (rows - 1);
        const double f = 1.0 - std::exp(-t / 150.0);
        s.t_val.push_back(t);
        std::vector<double> x, y, T, P, L, V, EmV, M, hcl, hFe, phiE;
        for (int k = 1; k <= Ns; ++k) {
            const double frac = (k - 1.0) / (Ns - 1.0);
            const double xk = 0.12 + (0.80 - 0.75 * frac - 0.12) * f;
            x.push_back(xk);
            y.push_back(2.5 * xk / (1.0 + 1.5 * xk));
            T.push_back(78.5 + 20.0 * frac + 3.0 * (1.0 - f));
            P.push_back(760.0 + 2.0 * k + f);
            L.push_back(k == 1 ? 0.010 * f : 0.012 + 0.02 * f + (frac > 0.5 ? 0.01 : 0.0));
            V.push_back(0.014 + 0.012 * f);
            EmV.push_back(k == Ns ? 1.0 : 0.6);
            if (k < Ns) {
                M.push_back(2.0 + 0.15 * k + 0.4 * f);
                const double clear = 18.0 + 0.5 * k + 6.0 * f;
                hcl.push_back(clear);
                hFe.push_back(clear * (1.8 + 0.6 * f));
                phiE.push_back(1.0 / (1.8 + 0.6 * f));
            }
        }
        s.x_val.push_back(x);
        s.y_val.push_back(y);
        s.T_val.push_back(T);
        s.P_val.push_back(P);
        s.L_val.push_back(L);
        s.V_val.push_back(V);
        s.EmV_val.push_back(EmV);
        s.M_val_org.push_back(M);
        s.hcl_val.push_back(hcl);
        s.hFe_val.push_back(hFe);
        s.phiE_val.push_back(phiE);
        s.D_val.push_back(0.004 * f);
        s.B_val.push_back(0.02 - 0.004 * f);
    }
    return s;
}

}  // namespace corvane::testing_series
