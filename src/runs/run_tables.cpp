/*
 * Lays out a run's report as labelled tables. build_run_tables takes the last row of the series as
 * the end state, chooses the settings layout by whether the run had an intervention, and adds the
 * phase-1 and control tables only when their data are there; format_run_tables then joins the
 * tables into text. The helpers append or list labels and cells in step, so that label i belongs
 * to cell row i. They read the series and the optional parts of the report unchecked and rely on
 * build_run_tables having tested for them.
 */
#include "runs/run_tables.h"

#include "runs/closed_loop_series.h"
#include "runs/run_events.h"

namespace corvane {

namespace {

// "zF" with the component name "Methanol" gives "zF (Methanol)".
std::string mvc_heading(std::string_view prefix, std::string_view MVC) {
    return std::string(prefix) + " (" + std::string(MVC) + ")";
}

// The run's integration tolerance as the settings' last row, in each of
// their `columns` (both phases of an intervention run integrate alike), so
// that every row before it stays where it has always been.
void add_tolerance_row(ResultTable& t, IntegrationTolerance tolerance, std::size_t columns) {
    t.row_labels.emplace_back(kIntegrationToleranceCaption);
    // Builds one row of `columns` equal cells: 2 puts the same tolerance under both the before and
    // the after heading, so the row is as wide as the rest of its table.
    t.cells.emplace_back(columns, TableValue(std::string(to_string(tolerance))));
}

ResultTable column_settings_plain(const RunReport& r) {
    const RunSettings& s = r.settings;
    ResultTable t;
    t.column_headings = {"Column Settings"};
    t.row_labels = {"R", "RP (kW)", "RP_eff (%)", "F (L/h)", mvc_heading("zF", r.MVC()), "nF", "TF (°C)", "NS"};
    // The values must keep the order of the eight labels above, since only position ties them
    // together. The two integers are cast to double because a braced list in a range-for needs a
    // single element type.
    for (double v : {s.R, s.RP, s.Qreb_eff_set, s.F_Lh, s.zF, double(s.feed_tray), s.TF, double(s.Ns)})
        t.cells.push_back({round3(v)});
    add_tolerance_row(t, s.tolerance, 1);
    return t;
}

// Requires r.intervention to be set, since it is dereferenced at once. The before column comes
// from the run's settings, the after column from the intervention's operating point.
ResultTable column_settings_intervention(const RunReport& r) {
    const RunSettings& s = r.settings;
    const OperatingPoint& a = r.intervention->settings.after;
    ResultTable t;
    t.column_headings = {"Column Settings", "Column Settings"};
    t.row_labels = {"Type", "R",       "RP (kW)", "RP_eff (%)", "F (L/h)", mvc_heading("zF", r.MVC()),
                    "nF",   "TF (°C)", "NS",      "Warning"};
    // One row for each of the ten labels above, in the same order. Feed tray and stage count are
    // read from the run's settings for both columns, as an intervention leaves them as they were.
    // The values are passed on as set, without the rounding of the plain table.
    t.cells = {
        {std::string("Before Intervention"), std::string("After Intervention")},
        {s.R, a.R},
        {s.RP, a.RP},
        {s.Qreb_eff_set, a.Qreb_eff_set},
        {s.F_Lh, a.F_Lh},
        {s.zF, a.zF},
        {(long long)s.feed_tray, (long long)s.feed_tray},
        {s.TF, a.TF},
        {(long long)s.Ns, (long long)s.Ns},
        {yes_or_none(r.warnings.first), yes_or_none(r.warnings.second)},
    };
    add_tolerance_row(t, s.tolerance, 2);
    return t;
}

// The rows depend on the run: intervention times, warning, operating limit and stop appear only
// where they apply, so a row has to be found by its label and not by its index.
ResultTable run_info(const RunReport& r) {
    const RunSettings& s = r.settings;
    ResultTable t;
    t.column_headings = {"Run Info"};
    // Adds label and cell together, which keeps the two lists equally long whichever rows are left
    // out.
    const auto add = [&t](const char* label, TableValue v) {
        t.row_labels.emplace_back(label);
        t.cells.push_back({std::move(v)});
    };
    add("Simulation Mode", std::string(to_string(s.sim_mode)));
    add("System", s.system);
    add("Run #", (long long)r.run_number);
    add("Mode", std::string(to_string(s.mode)));
    add("Intervention", yes_or_none(r.intervention.has_value()));
    if (r.intervention) {
        add("Intervention Time (s)", r.intervention->settings.t_I);
        add("Actual Intervention Time (s)", round3(r.intervention->t2));
    }
    // The time asked for is in minutes and the time reached in seconds: a run set to 25 min and
    // stopped at 212 s shows 25 here and 212 in the next row.
    add("Simulation Time (min)", round3(s.tt));
    add("Actual Simulation Time (s)", round3(r.last_time()));
    add("Runtime (s)", round3(r.time_int));
    // An intervention run has its warnings, one for each phase, in the column settings table
    // instead.
    if (!r.intervention) add("Warning", yes_or_none(r.warnings.first));
    // Only a run that went on past an operating limit has this row.
    if (r.limit_passed) add("Operating Limit", limit_warning_text(*r.limit_passed));
    // A run that ended before its time says why, so its block never reads
    // as a complete run.
    if (r.stop.early()) add("Stop", stop_text(r.stop, s.end_time()));
    return t;
}

// The closed-loop column as it ran: the model, what the top and the bottom
// set, each loop's set point, gain and reset time at the start of the run
// (defaults resolved), the temperature loop's stage and lag, the events.
ResultTable control_settings(const RunReport& r) {
    const ClosedLoopSettings& c = r.settings.closed_loop;
    // The loops and configuration are read from the report's control, while the fixed flows and
    // the events come from the settings. Requires r.closed_loop to be set.
    const ColumnControl& k = r.closed_loop->control;
    ResultTable t;
    t.column_headings = {"Control Settings"};
    const auto add = [&t](std::string label, TableValue v) {
        t.row_labels.push_back(std::move(label));
        t.cells.push_back({std::move(v)});
    };
    add("Column Model", std::string(to_string(r.settings.model)));
    add("Top Sets", std::string(to_string(k.top)));
    add("Bottom Sets", std::string(to_string(k.bottom)));
    // Only a flow that the chosen configuration holds as an input gets a row; under other
    // configurations the setting plays no part in the table.
    if (k.top == TopConfiguration::RefluxFlow) add("Lo (mol/s)", c.Lo);
    if (k.top == TopConfiguration::DistillateFlow) add("D (mol/s)", c.D);
    if (k.bottom == BottomConfiguration::BottomsFlow) add("B (mol/s)", c.B);
    // Each loop gives three rows: "Drum Level" with "mol" becomes "Drum Level Set Point (mol)",
    // "Drum Level Gain" and "Drum Level Reset Time (s)".
    const auto add_loop = [&add](const std::string& name, const FeedbackLoop& f, const char* unit) {
        add(name + " Set Point (" + unit + ")", f.set_point);
        add(name + " Gain", f.gain);
        add(name + " Reset Time (s)", f.reset_time);
    };
    add_loop("Drum Level", k.drum, "mol");
    add_loop("Sump Level", k.sump, "mol");
    add("Temperature Loop", std::string(k.temperature.on ? "On" : "Off"));
    // With the loop off, its handle, stage, tuning and lag are left out, so the table shows no
    // settings that had no effect.
    if (k.temperature.on) {
        add("Temperature Loop Moves", std::string(to_string(k.temperature.handle)));
        add("Temperature Stage", static_cast<long long>(k.temperature.stage));
        add_loop("Temperature", k.temperature.loop, "°C");
        add("Temperature Lag (s)", k.temperature.lag);
    }
    add("Events", c.events.empty() ? std::string("None") : events_text(c.events));
    return t;
}

// The closed-loop series' columns at the run's last kept time.
ResultTable control_end(const RunReport& r) {
    const ClosedLoopReport& cl = *r.closed_loop;
    ResultTable t;
    t.column_headings = {"Control at the End"};
    // The column list is made from the run's own control, so the rows follow its configuration.
    // vessels.back() needs at least one kept time, which build_run_tables tests before the call.
    for (const ClosedLoopColumn& col : closed_loop_columns(cl.control)) {
        t.row_labels.push_back(col.name);
        t.cells.push_back({round3(col.value(cl.control, cl.vessels.back()))});
    }
    return t;
}

ResultTable product_table(const char* label, const char* composition, const char* flow, double x, double f) {
    ResultTable t;
    t.column_headings = {composition, flow};
    t.row_labels = {label};
    t.cells = {{round3(x), round3(f)}};
    return t;
}

}  // namespace

// `row` must be below s.size(). Stages are stored from index 0 and labelled from 1: with Ns = 10,
// k = 0 is "Tray# 1" and k = 9 is "Tray# 10 (Reboiler)".
ResultTable tray_table(const ResultSeries& s, std::size_t row, std::string_view MVC) {
    ResultTable t;
    t.column_headings = {mvc_heading("x", MVC), mvc_heading("y", MVC), "T (°C)", "P (mmHg)",
                         "L (mol/s)",           "V (mol/s)",           "EmV"};
    for (int k = 0; k < s.Ns; ++k) {
        t.row_labels.push_back(k == s.Ns - 1 ? "Tray# " + std::to_string(k + 1) + " (Reboiler)"
                                             : "Tray# " + std::to_string(k + 1));
        t.cells.push_back({round3(s.x_val[row][k]), round3(s.y_val[row][k]), round3(s.T_val[row][k]),
                           round3(s.P_val[row][k]), round3(s.L_val[row][k]), round3(s.V_val[row][k]),
                           round3(s.EmV_val[row][k])});
    }
    return t;
}

ResultTable hydraulics_table(const ResultSeries& s, std::size_t row) {
    ResultTable t;
    t.column_headings = {"M (mol)", "hcl (mm)", "hFe (mm)", "phiE"};
    // The reboiler has no tray hydraulics, so these quantities hold Ns - 1 values a row; going on
    // to Ns would read past their end.
    for (int k = 0; k < s.Ns - 1; ++k) {
        t.row_labels.push_back("Tray# " + std::to_string(k + 1));
        t.cells.push_back({round3(s.M_val_org[row][k]), round3(s.hcl_val[row][k]), round3(s.hFe_val[row][k]),
                           round3(s.phiE_val[row][k])});
    }
    return t;
}

std::vector<RunTable> build_run_tables(const RunReport& r) {
    std::vector<RunTable> tables;
    const ResultSeries& s = r.series;
    // Without this return, size() - 1 would wrap around to a huge index for an empty series.
    if (s.empty()) return tables;
    const std::size_t last = s.size() - 1;
    tables.push_back({TableKind::Tray, tray_table(s, last, r.MVC())});
    tables.push_back({TableKind::Hydraulics, hydraulics_table(s, last)});
    // Phase 1 is a series of its own, so its last row has its own index and not `last`. An empty
    // phase 1 gives no tables, for the same reason as above.
    if (r.intervention && !r.intervention->phase1.empty()) {
        const ResultSeries& p1 = r.intervention->phase1;
        tables.push_back({TableKind::Phase1Tray, tray_table(p1, p1.size() - 1, r.MVC())});
        tables.push_back({TableKind::Phase1Hydraulics, hydraulics_table(p1, p1.size() - 1)});
    }
    tables.push_back(
        {TableKind::ColumnSettings, r.intervention ? column_settings_intervention(r) : column_settings_plain(r)});
    tables.push_back({TableKind::RunInfo, run_info(r)});
    // The distillate's composition is that of the vapour leaving the top stage, y at index 0.
    tables.push_back(
        {TableKind::Distillate, product_table("Distillate", "xD", "D (mol/s)", s.y_val[last][0], s.D_val[last])});
    // The bottom product has the liquid composition of the reboiler, the last stage at index Ns -
    // 1.
    tables.push_back({TableKind::BottomProduct,
                      product_table("Bottom Product", "xB", "B (mol/s)", s.x_val[last][s.Ns - 1], s.B_val[last])});
    // Both control tables depend on this test: the first dereferences the report, the second also
    // takes its last vessel values.
    if (r.closed_loop && !r.closed_loop->vessels.empty()) {
        tables.push_back({TableKind::ControlSettings, control_settings(r)});
        tables.push_back({TableKind::ControlEnd, control_end(r)});
    }
    return tables;
}

std::string run_summary_text(const RunReport& r) {
    return format_line("Run #%d  Simulation Time: %ds  Runtime: %ds", r.run_number, static_cast<int>(r.last_time()),
                       static_cast<int>(r.time_int));
}

// A line end follows every table, the last one too; an empty list gives an empty string.
std::string format_run_tables(const std::vector<RunTable>& tables) {
    std::string out;
    for (const RunTable& t : tables) {
        out += format_table(t.table);
        out += '\n';
    }
    return out;
}

}  // namespace corvane
