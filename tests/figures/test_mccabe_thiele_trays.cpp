#include "figures/mccabe_thiele_trays.h"
#include "properties/mixture.h"
#include "../support/made_up_series.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

McCabeThiele end_state(double xD, double xB, double zF, double xint_x, double xint_y) {
    McCabeThiele mt;
    mt.xD = xD;
    mt.xB = xB;
    mt.zF = zF;
    mt.xint[0] = xint_x;
    mt.xint[1] = xint_y;
    return mt;
}

// The staircase steps across to the equilibrium curve and down to the
// operating line in turn, from the distillate to the bottoms.
TEST(IdealStages, StepBetweenTheEquilibriumCurveAndTheOperatingLines) {
    const struct {
        const char* what;
        McCabeThiele mt;
    } cases[] = {
        {"a 7-stage lab run", end_state(0.6, 0.02, 0.15, 0.1628, 0.2758)},
        {"a purer distillate", end_state(0.78, 0.005, 0.15, 0.17, 0.38)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TrayOverlay overlay;
        step_off_ideal_stages(ethanol_water_system, c.mt, overlay);
        const auto& x = overlay.step_x;
        const auto& y = overlay.step_y;
        ASSERT_GE(x.size(), 4);
        EXPECT_EQ(x.front(), c.mt.xD);
        EXPECT_EQ(y.front(), c.mt.xD);
        // Corners 1, 3, 5, ... on the equilibrium curve; 2, 4, ... on the
        // operating line, except the last, on the diagonal below xB.
        for (int i = 1; i + 1 < x.size(); ++i) {
            if (i % 2 == 1) {
                EXPECT_NEAR(EquilibriumXY(ethanol_water_system, x[i], 760.0), y[i], 1e-9) << i;
                EXPECT_EQ(y[i], y[i - 1]) << i;  // across
            } else {
                EXPECT_NEAR(y[i], operating_line_y(c.mt, x[i]), 1e-12) << i;
                EXPECT_EQ(x[i], x[i - 1]) << i;  // down
                EXPECT_GT(x[i], c.mt.xB) << i;
            }
        }
        EXPECT_LE(x.back(), c.mt.xB);
        EXPECT_EQ(y.back(), x.back());
    }
    // Both operating lines meet in xint.
    const McCabeThiele mt = cases[0].mt;
    EXPECT_NEAR(operating_line_y(mt, mt.xint[0]), mt.xint[1], 1e-12);
    EXPECT_NEAR(operating_line_y(mt, mt.xD), mt.xD, 1e-12);
    EXPECT_NEAR(operating_line_y(mt, mt.xB), mt.xB, 1e-12);
}

// Operating lines that cross the equilibrium curve pinch: the staircase
// stops there instead of stepping on for ever; a column without separation
// has none.
TEST(IdealStages, StopAtAPinchAndAreAbsentWithoutSeparation) {
    TrayOverlay pinched;
    step_off_ideal_stages(ethanol_water_system, end_state(0.8, 0.02, 0.15, 0.3, 0.7), pinched, 100);
    EXPECT_LT(pinched.step_x.size(), 2 * 100 + 1);
    EXPECT_GT(pinched.step_x.back(), 0.02);

    TrayOverlay none;
    step_off_ideal_stages(ethanol_water_system, end_state(0.02, 0.02, 0.15, 0.02, 0.02), none);
    EXPECT_TRUE(none.step_x.isEmpty());
}

TEST(IdealStages, TheTraysAreTheEndStatesStagePoints) {
    const ResultSeries s = testing_series::make_series(9, 5, 300.0);
    const TrayOverlay overlay =
        mccabe_thiele_trays(&s, end_state(0.6, 0.02, 0.15, 0.1628, 0.2758), ethanol_water_system);
    ASSERT_EQ(overlay.tray_x.size(), 9);
    for (int n = 0; n < 9; ++n) {
        EXPECT_EQ(overlay.tray_x[n], s.x_val.back()[static_cast<std::size_t>(n)]);
        EXPECT_EQ(overlay.tray_y[n], s.y_val.back()[static_cast<std::size_t>(n)]);
    }
    EXPECT_TRUE(mccabe_thiele_trays(nullptr, end_state(0.6, 0.02, 0.15, 0.1628, 0.2758), ethanol_water_system)
                    .tray_x.isEmpty());
}

}  // namespace
}  // namespace corvane
