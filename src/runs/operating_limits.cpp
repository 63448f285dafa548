#include "runs/operating_limits.h"

#include <algorithm>
#include <cstdio>

#include "model/column_limit.h"

namespace corvane {

namespace {

std::optional<LimitPassed> passed_in_row(const ResultSeries& s, std::size_t i, int feed_tray) {
    const int trays = s.Ns - 1;
    const double t = s.t_val[i];
    for (int n = 0; n < trays; ++n)
        if (!(s.M_val_org[i][n] > 0.0)) return LimitPassed{{StopCause::tray_dry, t, n + 1, s.M_val_org[i][n], 0.0}};
    std::optional<LimitPassed> flooded;
    double least = kLeastFrothDensity;
    for (int n = 0; n < trays; ++n)
        if (s.phiE_val[i][n] < least) {
            least = s.phiE_val[i][n];
            flooded =
                LimitPassed{{StopCause::vapour_beyond_trays, t, n + 1, least, kLeastFrothDensity}, s.hFe_val[i][n]};
        }
    if (flooded) return flooded;
    const double off_feed = s.V_val[i][feed_tray - 1], into_feed = s.V_val[i][feed_tray];
    if (off_feed <= kNoVapour && into_feed > kNoVapour)
        return LimitPassed{{StopCause::vapour_quenched, t, feed_tray, off_feed, into_feed}};
    const double boiled = s.V_val[i][s.Ns - 1];
    if (s.B_val[i] < 0.0)
        return LimitPassed{{StopCause::reboiler_dry, t, 0, boiled, std::max(0.0, s.B_val[i] + boiled)}};
    return std::nullopt;
}

template <typename... Values>
std::string format(const char* pattern, Values... values) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

}  // namespace

std::optional<LimitPassed> first_limit_passed(const ResultSeries& series, int feed_tray) {
    if (series.Ns < 3 || feed_tray < 1 || feed_tray > series.Ns - 1) return std::nullopt;
    for (std::size_t i = 0; i < series.size(); ++i)
        if (std::optional<LimitPassed> passed = passed_in_row(series, i, feed_tray)) return passed;
    return std::nullopt;
}

std::string limit_warning_text(const LimitPassed& passed) {
    const RunStop& s = passed.at;
    switch (s.cause) {
        case StopCause::tray_dry: return format("a tray ran dry from %g s: tray %d holds no liquid", s.t, s.tray);
        case StopCause::vapour_beyond_trays:
            return format("trays flooded from %g s: tray %d's froth is %.3g %% liquid, %.3g m high", s.t, s.tray,
                          100.0 * s.value, passed.froth_height_mm / 1000.0);
        case StopCause::vapour_quenched:
            return format("the feed condenses all the vapour from %g s: no vapour leaves feed tray %d", s.t, s.tray);
        case StopCause::reboiler_dry:
            return format("the reboiler boils dry from %g s: %.3g mol/s boiled, %.3g mol/s reaching it", s.t, s.value,
                          s.limit);
        default: break;
    }
    return format("an operating limit was passed at %g s", s.t);
}

}  // namespace corvane
