// The JSON summary is read by other programs: its layout, its key order and
// its number format (10 significant digits, whole numbers without a
// fraction, null for a value that is not finite) are kept exactly.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "session/run_summaries.h"
#include "runs/series_fields.h"

namespace corvane::batch {
namespace {

// A three-stage run with one output time whose values go through the
// number formats in turn.
RunReport small_report() {
    // Each value tries one case of the number format. 0.1 + 0.2 is not exactly 0.3 in binary but
    // prints as 0.3 at ten digits, 99999.999996 has eleven digits and rounds up to 100000, and the
    // NaN and the infinity both become null.
    const double values[] = {760.0,
                             0.1234567890123,
                             1.5e12,
                             -2.5e-7,
                             std::numeric_limits<double>::quiet_NaN(),
                             0.1 + 0.2,
                             1e10,
                             std::numeric_limits<double>::infinity(),
                             99999.999996,
                             0.0};
    std::size_t next = 0;
    // One counter serves every field and starts again after ten values, so what a field receives
    // depends on the order and widths in kSeriesFields. In the expected text x shows 760,
    // 0.123456789 and 1.5e+12 for stages 1 to 3, and y goes on with -2.5e-07, null and 0.3. A
    // field added or moved shifts the values after it.
    const auto value = [&] { return values[next++ % std::size(values)]; };
    RunReport r;
    r.run_number = 2;
    r.settings.Ns = 3;
    r.settings.tolerance = IntegrationTolerance::Specified;
    r.F = 0.5;
    // Kept equal to settings.Ns. Three stages give three entries under trays but two under
    // hydraulics.
    r.series.Ns = 3;
    // One output time, so each scalar field below gets one value and each row field one row.
    r.series.t_val = {360.0};
    for (const SeriesField& f : kSeriesFields) {
        if (f.extent == SeriesExtent::scalar) {
            (r.series.*f.scalars).push_back(value());
            continue;
        }
        std::vector<double> row(extent_width(f.extent, 3));
        for (double& v : row) v = value();
        (r.series.*f.rows).push_back(row);
    }
    r.mt.xD = 0.8123456789049;
    r.mt.xB = 1e-5;
    r.mt.q = 1.0;
    r.mt.xint[0] = 0.25;
    // Negative zero keeps its sign and is written as -0.
    r.mt.xint[1] = -0.0;
    r.TFs = 84.36067105;
    r.time_int = 0.035960476;
    r.rhs_evaluations = 1124;
    r.warnings.first = true;
    r.stop_reason = StopReason::StopFlag;
    // The detail text rounds the time to one decimal, so 359.96 reads as 360.0 s, and names tray
    // 2.
    r.stop = {StopCause::tray_dry, 359.96, 2, -1e-3};
    r.continuation_runs = 12;
    r.continuation_rescues = 2;
    // The report must exist before the next two lines write through it.
    r.intervention = InterventionReport{};
    r.intervention->settings.t_I = 200.0;
    // Eleven digits, rounded to ten: the actual time prints as 200.
    r.intervention->t2 = 199.99999999;
    return r;
}

TEST(RunSummaries, ARunsEntryKeepsItsLayoutAndNumberFormat) {
    EXPECT_EQ(
        run_summary_json(small_report()),
        R"({"run": 2, "system": "Ethanol-Water System", "mode": "Startup", "sim_mode": "Lab Simulation", )"
        R"("stages": 3, "tolerance": "specified", "t_last": 360, "F": 0.5, "xD": 0.8123456789, "D": 0, "xB": 1e-05, "B": 760, "TFs": 84.36067105, )"
        R"("q": 1, "xint": [0.25, -0], "warning": "Yes", "warning_2": "None", "t_intervention": 200, )"
        R"("t_intervention_actual": 200, "runtime_s": 0.035960476, "rhs_evaluations": 1124, )"
        R"("stop_reason": "tray dry", "stop_detail": "Stopped at 360.0 s: tray 2 runs dry. Try: raise the )"
        R"(reflux ratio or the feed flow, or lower the reboiler power.", "continuation_solves": 12, )"
        R"("continuation_rescues": 2,)"
        "\n"
        R"(   "trays": [{"stage": 1, "x": 760, "y": -2.5e-07, "T": 1e+10, "P": 0, "L": 1.5e+12, "V": 0.3, )"
        R"("EmV": 1e+10}, {"stage": 2, "x": 0.123456789, "y": null, "T": null, "P": 760, "L": -2.5e-07, )"
        R"("V": 1e+10, "EmV": null}, {"stage": 3, "x": 1.5e+12, "y": 0.3, "T": 100000, "P": 0.123456789, )"
        R"("L": null, "V": null, "EmV": 100000}],)"
        "\n"
        R"(   "hydraulics": [{"tray": 1, "M": 100000, "hcl": 760, "hFe": 1.5e+12, "phiE": null}, )"
        R"({"tray": 2, "M": 0, "hcl": 0.123456789, "hFe": -2.5e-07, "phiE": 0.3}]})");
}

// A run the user stopped is named so, in full, and reads back as that stop.
TEST(RunSummaries, AUsersStopIsSaidInFull) {
    RunReport r = small_report();
    r.settings.tt = 25.0;
    r.stop_reason = StopReason::Cancelled;
    // The time is cut to whole seconds, not rounded: 212.7 reads as 212 s. The end time tt is in
    // minutes, so 25 reads as 1500 s.
    r.stop = {StopCause::cancelled, 212.7};
    const std::string json = run_summary_json(r);
    EXPECT_NE(
        json.find(R"("stop_reason": "stopped by the user", "stop_detail": "Stopped at 212 s of 1500 s by the user")"),
        std::string::npos)
        << json;
    EXPECT_EQ(stop_cause_of_key("stopped by the user"), StopCause::cancelled);
    // The lookup takes the words written under stop_reason; the enumerator's own name is not a
    // key.
    EXPECT_EQ(stop_cause_of_key("cancelled"), std::nullopt);
}

TEST(RunSummaries, TheSummaryHoldsOneRunPerLine) {
    // An empty list still keeps the line break between its brackets. With two runs, the comma
    // follows the first entry only.
    EXPECT_EQ(summary_json({}), "{\"runs\": [\n]}\n");
    EXPECT_EQ(summary_json({"{\"run\": 1}", "{\"run\": 2}"}), "{\"runs\": [\n  {\"run\": 1},\n  {\"run\": 2}\n]}\n");
}

}  // namespace
}  // namespace corvane::batch
