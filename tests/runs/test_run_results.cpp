#include <gtest/gtest.h>

#include <cmath>

#include "properties/mixture.h"
#include "runs/run_phase.h"
#include "runs/run_session.h"
#include "runs/run_setup.h"
#include "runs/run_tables.h"
#include "texts/diagram_texts.h"

namespace corvane {
namespace {

TEST(NegativeCut, KeptOutputPositions) {
    const struct {
        std::size_t outputs;
        long first_negative;
        std::size_t kept;
    } cases[] = {
        {601, -1, 601},  // no negative value
        {601, 50, 47},   // keeps 0..46
        {601, 4, 1},     // keeps position 0 alone
        {601, 3, 1},     // would keep nothing: the initial state stays
        {601, 0, 1},    {0, -1, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(kept_output_count(c.outputs, c.first_negative), c.kept) << c.first_negative;

    const std::vector<std::vector<double>> states{{0.1, 1.0}, {0.1, 0.5}, {-1e-9, 0.4}, {-0.1, -0.2}};
    EXPECT_EQ(first_negative_position(states), 2);
    EXPECT_EQ(first_negative_position({{0.0, 0.0}}), -1);
}

// A value between -1e-9 and 0 is rounding: it becomes 0 and cuts nothing;
// one further below zero stays and cuts.
TEST(NegativeCut, RoundingSizedNegativesAreKeptAsZero) {
    std::vector<std::vector<double>> states{{0.2, -1e-9}, {-9e-12, 5.0}, {-1.0000001e-9, 4.0}, {-0.0, 0.3}};
    clamp_rounding_negatives(states);
    const std::vector<std::vector<double>> want{{0.2, 0.0}, {0.0, 5.0}, {-1.0000001e-9, 4.0}, {0.0, 0.3}};
    EXPECT_EQ(states, want);
    EXPECT_FALSE(std::signbit(states[0][1]));
    EXPECT_EQ(first_negative_position(states), 2);
}

TEST(NonFiniteCut, ARecordThatIsNotFiniteIsCutOffAsANegativeValueIs) {
    // A 20 s start-up phase of the laboratory column at the page's start values.
    const RunSettings s;
    const BinarySystem& sys = system_by_name(s.system);
    const ColumnParameters params = column_parameters(sys, s.Ns, s.feed_tray, s.operating_point());
    std::optional<SteadyProfile> no_profile;
    const InitialState init = initial_state(sys, s.mode, 0, s.Ns, s.zF, params.geometry, no_profile);
    SolverMemory mem;
    reset_solver_memory(mem, init.Po);
    const PhaseInputs in{.params = &params,
                         .mode = s.mode,
                         .steady = nullptr,
                         .window = {},
                         .y0 = init.state,
                         .t0 = 0.0,
                         .t_end = 21.0,
                         .times = {},  // every second
                         .P_eval = init.Po,
                         .integration = integrator_options(s.tolerance),
                         .carry_evaluation_pressure = evaluation_carries_pressure(s.tolerance),
                         .stall = stall_rule(s.tolerance)};
    const PhaseOutput phase = run_phase(in, mem, silent_console());
    ASSERT_EQ(phase.series.size(), 21u);
    ASSERT_FALSE(phase.cut_off);

    // The output times evaluated again, with tray 1 of one of them holding a
    // liquid of impossible composition: it has no finite bubble point, the
    // residuals that involve the tray are not finite, both the equation
    // solver and the least-squares fallback fail, and its record is not finite.
    const struct {
        long nonfinite_at;
        std::size_t kept;
    } cases[] = {
        {-1, 21},  // every record finite: all kept, as the phase kept them
        {12, 9},   // keeps 0..8, as a negative value at 12 would
        {2, 1},    // keeps the start alone
        {0, 0},    // the start itself: nothing finite to keep
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nonfinite_at);
        IntegrationResult outputs;
        outputs.t = phase.series.t_val;
        outputs.y = phase.states;
        if (c.nonfinite_at >= 0) outputs.y[static_cast<std::size_t>(c.nonfinite_at)][0] = 100.0;
        ResultSeries series;
        EXPECT_EQ(evaluate_output_times(in, mem, silent_console(), outputs, series), c.nonfinite_at >= 0);
        ASSERT_EQ(series.size(), c.kept);
        EXPECT_EQ(outputs.t.size(), c.kept);
        EXPECT_EQ(outputs.y.size(), c.kept);
        // The rows kept are the phase's own rows, bit for bit.
        const auto expect_first_rows = [&c](const auto& got, const auto& all) {
            EXPECT_EQ(got, std::vector(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(c.kept)));
        };
        expect_first_rows(series.t_val, phase.series.t_val);
        expect_first_rows(series.M_val_org, phase.series.M_val_org);
        expect_first_rows(series.x_val, phase.series.x_val);
        expect_first_rows(series.T_val, phase.series.T_val);
        expect_first_rows(series.P_val, phase.series.P_val);
        expect_first_rows(series.V_val, phase.series.V_val);
        expect_first_rows(series.hcl_val, phase.series.hcl_val);
        expect_first_rows(series.EmV_val, phase.series.EmV_val);
        expect_first_rows(series.D_val, phase.series.D_val);
    }
}

// Precisely integrated, the everyday run's reported products balance the
// feed at steady state: the evaluation at each second carries the column's
// own pressures, so its flows are those of the column integrated.
TEST(ReportedBalance, DistillateAndBottomsMakeTheFeedAtSteadyState) {
    RunSettings s;
    s.R = 2.87;
    s.RP = 21.1;
    RunSession session;
    RunHooks hooks;
    hooks.console = silent_console();
    const RunReport r = session.compute_run(s, hooks);
    ASSERT_EQ(r.series.size(), 601u);
    double products = 0.0;
    for (std::size_t i = 540; i <= 600; ++i) products += r.series.D_val[i] + r.series.B_val[i];
    EXPECT_NEAR(products / 61.0 / r.F - 1.0, 0.0, 1e-4);
}

TEST(McCabeThieleQuantities, FeedConditionAndIntersection) {
    double TFs = 0;
    // The feed enters at 25 degC, below the 84.36 returned through the last argument, and q comes
    // out above 1. That argument is optional; the bubble-point case further down leaves it out.
    const McCabeThiele ew = mccabe_thiele(ethanol_water_system, 0.6, 0.02, 0.15, 25, 2.87, &TFs);
    EXPECT_NEAR(TFs, 84.36, 0.01);
    EXPECT_NEAR(ew.q, 1.114, 0.001);
    EXPECT_NEAR(ew.xint[0], 0.1628, 2e-4);
    EXPECT_NEAR(ew.xint[1], 0.2758, 2e-4);
    // Both operating lines and the q-line pass through the intersection.
    EXPECT_NEAR(ew.xint[1], 2.87 / 3.87 * ew.xint[0] + 0.6 / 3.87, 1e-12);
    // The q-line divides by q - 1, here about 0.114, which magnifies rounding, hence a wider
    // tolerance than for the operating line.
    EXPECT_NEAR(ew.xint[1], ew.q / (ew.q - 1) * ew.xint[0] - 0.15 / (ew.q - 1), 1e-9);

    const McCabeThiele mi = mccabe_thiele(methanol_isopropanol_system, 0.8, 0.1, 0.44, 25, 1.5, &TFs);
    EXPECT_NEAR(TFs, 73.98, 0.01);
    EXPECT_NEAR(mi.q, 1.160, 0.001);

    // A feed at its bubble point: the q-line is vertical through zF.
    const double Tb = BP(ethanol_water_system, 0.15, 760);
    // With q at 1 the slope q / (q - 1) has no finite value, so the intersection takes x = zF and
    // reads y from the upper operating line: 0.7416 * 0.15 + 0.1550 = 0.2663.
    const McCabeThiele sat = mccabe_thiele(ethanol_water_system, 0.6, 0.02, 0.15, Tb, 2.87);
    EXPECT_NEAR(sat.q, 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(sat.xint[0], 0.15);
    EXPECT_NEAR(sat.xint[1], 2.87 / 3.87 * 0.15 + 0.6 / 3.87, 1e-12);
}

// A series with recognisable values: quantity code * 100 + stage + time row / 1000.
ResultSeries synthetic_series(int Ns, int rows) {
    ResultSeries s;
    s.Ns = Ns;
    // Stages count from 1 in the encoded value: x (code 2) of stage 1 in row 2 is 200 + 1 + 0.002
    // = 201.002. Codes stay apart as long as a block is narrower than 100 entries.
    const auto block = [&](SeriesRows& m, int code, int width) {
        for (int i = 0; i < rows; ++i) {
            m.emplace_back();
            for (int k = 0; k < width; ++k) m.back().push_back(code * 100 + k + 1 + i / 1000.0);
        }
    };
    for (int i = 0; i < rows; ++i) {
        s.t_val.push_back(i);
        s.D_val.push_back(0.07 + i * 1e-4);
        s.B_val.push_back(0.45 + i * 1e-4);
    }
    // The blocks of width Ns - 1 are quantities of the trays alone; stage Ns is the reboiler and
    // has no entry in them.
    block(s.M_val_org, 1, Ns - 1);
    block(s.x_val, 2, Ns);
    block(s.y_val, 3, Ns);
    block(s.T_val, 4, Ns);
    block(s.P_val, 5, Ns);
    block(s.L_val, 6, Ns);
    block(s.V_val, 7, Ns);
    block(s.hcl_val, 8, Ns - 1);
    block(s.hFe_val, 9, Ns - 1);
    block(s.EmV_val, 10, Ns);
    block(s.phiE_val, 11, Ns - 1);
    return s;
}

TEST(StoredProfile, LayoutOfTheLastRow) {
    const ResultSeries s = synthetic_series(7, 3);
    // Row 2 is the last of three, so the values taken from the blocks end in .002. The reflux flow
    // is not the 601.002 of the liquid entering stage 1 but the reflux ratio times the distillate
    // flow: 2.0 * 0.0702 = 0.1404.
    const SteadyProfile p = stored_steady_profile(s, 2.0);
    ASSERT_EQ(p.values.size(), 51u);
    EXPECT_TRUE(p.is_stored_layout());
    EXPECT_DOUBLE_EQ(p.values[0], 201.002);   // x of stage 1, last row
    EXPECT_DOUBLE_EQ(p.values[14], 602.002);  // outflow of tray 1 = liquid entering stage 2
    EXPECT_DOUBLE_EQ(p.values[19], 607.002);  // outflow of tray 6
    EXPECT_DOUBLE_EQ(p.values[20], s.B_val[2]);
    EXPECT_DOUBLE_EQ(p.Lo(), 2.0 * s.D_val[2]);
    EXPECT_DOUBLE_EQ(p.D(), s.D_val[2]);
    EXPECT_DOUBLE_EQ(p.T()[6], 407.002);
    EXPECT_DOUBLE_EQ(p.P()[0], 501.002);
    EXPECT_DOUBLE_EQ(p.hcl()[5], 806.002);
    EXPECT_DOUBLE_EQ(p.values[50], 0.0);
}

TEST(RunTables, PlainRunLabelsHeadingsAndRounding) {
    RunReport r;
    r.series = synthetic_series(10, 2);
    r.settings.Ns = 10;
    r.settings.R = 2.87;
    r.settings.tt = 2.5;
    r.settings.tolerance = IntegrationTolerance::Specified;
    r.run_number = 3;
    r.time_int = 1.23456;
    const std::vector<RunTable> t = build_run_tables(r);
    ASSERT_EQ(t.size(), 6u);
    const ResultTable& tray = t[0].table;
    EXPECT_EQ(tray.column_headings.front(), "x (EtOH)");
    EXPECT_EQ(tray.column_headings[2], "T (°C)");
    ASSERT_EQ(tray.row_labels.size(), 10u);
    EXPECT_EQ(tray.row_labels[0], "Tray# 1");
    EXPECT_EQ(tray.row_labels[9], "Tray# 10 (Reboiler)");
    EXPECT_EQ(std::get<double>(tray.cells[0][0]), 201.001);  // last row, rounded to 3 decimals
    EXPECT_EQ(t[1].table.row_labels.size(), 9u);
    EXPECT_EQ(t[1].table.column_headings, (std::vector<std::string>{"M (mol)", "hcl (mm)", "hFe (mm)", "phiE"}));

    const ResultTable& settings = t[2].table;
    // The run's integration tolerance last, below every row the settings always had.
    EXPECT_EQ(settings.row_labels, (std::vector<std::string>{"R", "RP (kW)", "RP_eff (%)", "F (L/h)", "zF (EtOH)", "nF",
                                                             "TF (°C)", "NS", "Integration tolerance"}));
    EXPECT_EQ(std::get<double>(settings.cells[7][0]), 10.0);
    EXPECT_EQ(std::get<std::string>(settings.cells[8][0]), "As specified");
    const ResultTable& info = t[3].table;
    ASSERT_EQ(info.row_labels.size(), 9u);
    EXPECT_EQ(info.row_labels[2], "Run #");
    EXPECT_EQ(std::get<long long>(info.cells[2][0]), 3);
    EXPECT_EQ(std::get<double>(info.cells[7][0]), 1.235);
    EXPECT_EQ(std::get<double>(info.cells[6][0]), 1.0);
    EXPECT_EQ(std::get<std::string>(info.cells[4][0]), "None");  // no intervention
    EXPECT_EQ(std::get<std::string>(info.cells[8][0]), "None");
    EXPECT_EQ(t[4].table.row_labels, std::vector<std::string>{"Distillate"});
    EXPECT_EQ(std::get<double>(t[4].table.cells[0][0]), 301.001);
    EXPECT_EQ(std::get<double>(t[5].table.cells[0][0]), 210.001);  // x of stage Ns

    const std::string text = format_run_tables(t);
    EXPECT_NE(text.find("Tray# 10 (Reboiler)"), std::string::npos);
    EXPECT_NE(text.find("Run Info"), std::string::npos);
}

// A run that ended before its time says why in its Run Info, after the
// warning; the user's stop by the time reached and the time asked for.
TEST(RunTables, AnEarlyStopIsSaidInTheRunInfo) {
    const struct {
        RunStop stop;
        double tt;  // min
        const char* said;
    } cases[] = {
        {{StopCause::cancelled, 212.7}, 25, "Stopped at 212 s of 1500 s by the user"},
        {{StopCause::cancelled, 59.99}, 1.5, "Stopped at 59 s of 90 s by the user"},
        {{StopCause::tray_dry, 8.04, 3},
         10,
         "Stopped at 8.0 s: tray 3 runs dry. Try: raise the reflux ratio or the feed flow, or lower the reboiler "
         "power."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        RunReport r;
        r.series = synthetic_series(7, 2);
        r.settings.tt = c.tt;
        r.stop = c.stop;
        EXPECT_EQ(stop_text(r.stop, 60.0 * c.tt), c.said);
        const std::vector<RunTable> tables = build_run_tables(r);
        const ResultTable& info = tables[3].table;
        ASSERT_EQ(info.row_labels.size(), 10u);
        EXPECT_EQ(info.row_labels[8], "Warning");
        EXPECT_EQ(info.row_labels[9], "Stop");
        EXPECT_EQ(std::get<std::string>(info.cells[9][0]), c.said);
    }
}

TEST(RunTables, InterventionRunHasEightTables) {
    RunReport r;
    r.series = synthetic_series(7, 4);
    r.settings.R = 2.87;
    InterventionReport iv;
    iv.settings.after = {50, 0.2, 30, 3.0, 22, 56};
    iv.settings.t_I = 100.5;
    iv.t2 = 100.5;
    iv.phase1 = synthetic_series(7, 2);
    r.intervention = iv;
    r.warnings.first = true;  // the first phase ended before the intervention time
    r.settings.tolerance = IntegrationTolerance::Precise;
    const std::vector<RunTable> t = build_run_tables(r);
    ASSERT_EQ(t.size(), 8u);
    EXPECT_EQ(t[2].kind, TableKind::Phase1Tray);
    EXPECT_EQ(std::get<double>(t[2].table.cells[0][0]), 201.001);  // phase-1 last row
    const ResultTable& settings = t[4].table;
    EXPECT_EQ(settings.column_headings, (std::vector<std::string>{"Column Settings", "Column Settings"}));
    ASSERT_EQ(settings.row_labels.size(), 11u);
    EXPECT_EQ(std::get<std::string>(settings.cells[0][1]), "After Intervention");
    EXPECT_EQ(std::get<double>(settings.cells[1][1]), 3.0);
    EXPECT_EQ(std::get<long long>(settings.cells[6][0]), 3);
    EXPECT_EQ(settings.row_labels[9], "Warning");
    EXPECT_EQ(std::get<std::string>(settings.cells[9][0]), "Yes");
    EXPECT_EQ(std::get<std::string>(settings.cells[9][1]), "None");
    // Both phases integrate with the run's tolerance.
    EXPECT_EQ(settings.row_labels[10], "Integration tolerance");
    EXPECT_EQ(settings.cells[10], (std::vector<TableValue>{std::string("Precise"), std::string("Precise")}));
    const ResultTable& info = t[5].table;
    ASSERT_EQ(info.row_labels.size(), 10u);
    EXPECT_EQ(info.row_labels[4], "Intervention");
    EXPECT_EQ(std::get<std::string>(info.cells[4][0]), "Yes");
    EXPECT_EQ(info.row_labels[5], "Intervention Time (s)");
    EXPECT_EQ(info.row_labels[6], "Actual Intervention Time (s)");
    EXPECT_EQ(info.row_labels.back(), "Runtime (s)");
}

TEST(Formatting, ShortestRealForm) {
    EXPECT_EQ(format_real(2.87), "2.87");
    // A whole number keeps one decimal, so it still reads as a real value.
    EXPECT_EQ(format_real(45), "45.0");
    EXPECT_EQ(format_real(0.15), "0.15");
    EXPECT_EQ(format_real(1.0), "1.0");
    EXPECT_EQ(round3(2.34567), 2.346);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST(DiagramTextsOfARun, InputsAndOutputsAtTheirPlaces) {
    RunReport r;
    r.series = synthetic_series(7, 2);
    r.settings.R = 2.87;
    r.settings.RP = 25;
    r.F = 0.52335;
    r.mt.xD = 0.66512;
    r.mt.xB = 0.08599;
    const std::vector<DiagramText> t = diagram_texts(r);
    ASSERT_EQ(t.size(), 15u);
    const struct {
        std::size_t i;
        const char* tag;
        const char* text;
        int x, y;
        bool output;
    } want[] = {
        {0, "Inp", "Blue: Input", 49, 450, false},
        {2, "NS", "Number of Stages: 7", 275, 170, false},
        {3, "FT", "Feed Tray: 3", 275, 186, false},
        {4, "F", "Feed Flow: 0.523 mol/s", 275, 201, false},
        {5, "feed", "EtOH Frac: 0.15", 275, 216, false},
        {6, "dist", "EtOH Frac: 0.665", 325, 65, true},
        {8, "bot", "EtOH Frac: 0.086", 292, 455, true},
        {10, "RR", "Reflux Ratio: 2.87", 205, 120, false},
        {11, "RPL", "Reboiler Power: 25.0 kW", 310, 390, false},
        {12, "RPEFF", "Reboiler Efficiency: 55%", 310, 405, false},
        {13, "NS", "Tray 6", 27, 330, false},
        {14, "NS", "7", 190, 358, false},
    };
    for (const auto& w : want) {
        EXPECT_EQ(t[w.i].tag, w.tag) << w.i;
        EXPECT_EQ(t[w.i].text, w.text) << w.i;
        EXPECT_EQ(t[w.i].x, w.x) << w.i;
        EXPECT_EQ(t[w.i].y, w.y) << w.i;
        EXPECT_EQ(t[w.i].output, w.output) << w.i;
    }
    r.settings.R = 1;
    EXPECT_EQ(diagram_texts(r)[10].text, "Reflux Ratio: 1.0");
    // An intervention run shows the after-intervention settings.
    InterventionReport iv;
    iv.settings.after = {50, 0.2, 30, 3.5, 22, 56};
    r.intervention = iv;
    const std::vector<DiagramText> after = diagram_texts(r);
    EXPECT_EQ(after[5].text, "EtOH Frac: 0.20");
    EXPECT_EQ(after[10].text, "Reflux Ratio: 3.5");
    EXPECT_EQ(after[12].text, "Reboiler Efficiency: 56%");
    EXPECT_EQ(after[2].text, "Number of Stages: 7");
}

}  // namespace
}  // namespace corvane
