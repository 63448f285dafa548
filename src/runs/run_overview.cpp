/*
 * Condenses a run's report into short text lines and a list of numeric end values. run_overview
 * builds the settings line, then the change line from either the intervention or the events, then
 * the end values and one line per loop score. The helpers write their measured values through
 * overview_number, so these all carry the same rounding, while the end values stay unrounded
 * doubles.
 */
#include "runs/run_overview.h"

#include <cstdio>

#include "runs/closed_loop_scores.h"
#include "runs/run_events.h"

namespace corvane {

namespace {

// The separator depends on whether the output is still empty: "a" and "b" with ", " give "a, b",
// and an empty first part leaves no leading separator.
std::string joined(const std::vector<std::string>& parts, std::string_view between) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : std::string(between)) + p;
    return out;
}

// The operating values an intervention changes, e.g. "R 3, 25 kW".
std::string intervention_text(const RunReport& r) {
    // The report must hold an intervention here; run_overview checks that before the call.
    const InterventionSettings& iv = r.intervention->settings;
    const OperatingPoint& before = r.settings.operating_point();
    struct Named {
        double OperatingPoint::*value;
        const char* before_unit;
        const char* after_unit;
    };
    // The first text goes before the number and the second after it. Flow and temperature share
    // the label "feed " and differ by unit, as in "feed 45 L/h" and "feed 30 degC".
    const Named values[] = {{&OperatingPoint::F_Lh, "feed ", " L/h"}, {&OperatingPoint::zF, "zF ", ""},
                            {&OperatingPoint::TF, "feed ", " degC"},  {&OperatingPoint::R, "R ", ""},
                            {&OperatingPoint::RP, "", " kW"},         {&OperatingPoint::Qreb_eff_set, "", " %"}};
    std::vector<std::string> changed;
    // The comparison is exact and made before rounding, so a change from 45 to 45.001 is listed
    // although it prints as 45.
    for (const Named& n : values)
        if (iv.after.*n.value != before.*n.value)
            changed.push_back(n.before_unit + overview_number(iv.after.*n.value) + n.after_unit);
    // t2 is when the second phase really began, which can differ from the requested time.
    return "intervention at " + overview_number(r.intervention->t2) +
           " s: " + (changed.empty() ? std::string("no change") : joined(changed, ", "));
}

std::string events_line(const ClosedLoopSettings& c) {
    return c.events.empty() ? std::string() : "events: " + events_text(c.events);
}

// The unit of what a loop measures: a level loop's holdup, the temperature loop's degC.
std::string_view measured_unit(LoopName loop) { return loop == LoopName::temperature ? "degC" : "mol"; }

std::string score_line(const LoopScores& s) {
    const ResponseScores& v = s.scores;
    const std::string unit(measured_unit(s.loop));
    std::string line = std::string(loop_key(s.loop)) +
                       (s.kind == ResponseKind::set_point ? " (set point at " : " (disturbance at ") +
                       overview_number(s.event_time) + " s): IAE " + overview_number(v.iae) + " " + unit + " s, ISE " +
                       overview_number(v.ise) + " " + unit + "^2 s";
    // A missing overshoot reads "none", while a measured zero reads "0 %".
    line += ", overshoot " + (v.overshoot_percent ? overview_number(*v.overshoot_percent) + " %" : std::string("none"));
    // Rise time is written for a set point change only; a disturbance line goes straight on to
    // settling.
    if (s.kind == ResponseKind::set_point)
        line += ", rise " + (v.rise_time ? overview_number(*v.rise_time) + " s" : std::string("none"));
    line +=
        ", settling (2 %) " + (v.settling_time ? overview_number(*v.settling_time) + " s" : std::string("not settled"));
    return line;
}

}  // namespace

std::string overview_number(double v) {
    // The longest results, such as -1.234e-308, take 11 characters and the terminator, so 32 is
    // ample. Trailing zeros drop out: 21.10 gives "21.1", and 12340 gives "1.234e+04".
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", v);
    return text;
}

RunOverview run_overview(const RunReport& r) {
    const RunSettings& s = r.settings;
    RunOverview o;
    o.number = r.run_number;
    o.mode = std::string(to_string(s.mode)) + (r.closed_loop ? " (closed-loop)" : "");
    o.settings = s.system + ", " + (s.sim_mode == SimulationMode::Lab ? "Lab" : "Design") + ", " +
                 std::to_string(s.Ns) + " stages (feed " + std::to_string(s.feed_tray) + "), " +
                 overview_number(s.F_Lh) + " L/h zF " + overview_number(s.zF) + " " + overview_number(s.TF) +
                 " degC, R " + overview_number(s.R) + ", " + overview_number(s.RP) + " kW " +
                 overview_number(s.Qreb_eff_set) + " %, " + overview_number(s.tt) + " min";
    // An intervention takes precedence over events; a run with neither keeps the empty string.
    if (r.intervention)
        o.change = intervention_text(r);
    else if (r.closed_loop)
        o.change = events_line(s.closed_loop);

    const ResultSeries& series = r.series;
    const bool any = !series.empty();
    const auto last_of = [&](const std::vector<double>& v) { return v.empty() ? 0.0 : v.back(); };
    // The last row's first temperature is the top and its last the reboiler. `any` is tested first
    // because back() needs a row to exist; without one both read 0.
    const double T_top = any && !series.T_val.back().empty() ? series.T_val.back().front() : 0.0;
    const double T_reb = any && !series.T_val.back().empty() ? series.T_val.back().back() : 0.0;
    o.end = {{"xD", "", r.mt.xD},
             {"xB", "", r.mt.xB},
             {"D", "mol/s", last_of(series.D_val)},
             {"B", "mol/s", last_of(series.B_val)},
             {"T top", "degC", T_top},
             {"T reboiler", "degC", T_reb},
             {"time", "s", r.last_time()}};
    for (const LoopScores& scored : closed_loop_scores(r)) o.scores.push_back(score_line(scored));
    return o;
}

}  // namespace corvane
