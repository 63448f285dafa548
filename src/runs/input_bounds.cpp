/*
 * Picks input ranges and default operating points from fixed tables, by simulation mode and by
 * which parameter set the system refers to.
 */
#include "runs/input_bounds.h"

#include "runs/run_settings.h"

namespace corvane {

InputBounds input_bounds(SimulationMode sim_mode, const BinarySystem& sys) {
    constexpr Range eff{50, 60};
    constexpr Range time{1, 25};
    // Values follow the member order of InputBounds; the system plays no part in this mode.
    if (sim_mode == SimulationMode::Design)
        return {{5, 50}, {0.5, 5}, {10, 1000}, {0.1, 0.8}, {40, 1000}, {10, 70}, eff, time};
    // Compares addresses, not contents: an equal copy of the parameters would fall through to the
    // last row.
    if (&sys.Sys_para == &methanol_isopropanol_para)
        return {{5, 10}, {0.7, 4}, {13, 36}, {0.2, 0.7}, {28, 83}, {10, 50}, eff, time};
    return {{5, 10}, {0.5, 4.5}, {10, 60}, {0.1, 0.6}, {15, 100}, {20, 90}, eff, time};
}

const SystemDefaults& system_defaults(const BinarySystem& sys) {
    //                                             F_Lh, zF, TF, R, RP, Qreb_eff_set;  Ns, feed tray
    static constexpr SystemDefaults ethanol_water{{45, 0.15, 25.0, 2.87, 21.1, 55}, 7, 3};
    static constexpr SystemDefaults methanol_isopropanol{{45, 0.44, 25.0, 1.5, 23.0, 55}, 7, 3};
    // Both rows are static, so the returned reference stays valid.
    return &sys.Sys_para == &methanol_isopropanol_para ? methanol_isopropanol : ethanol_water;
}

}  // namespace corvane
