/*
 * Picks the stretch of a closed-loop run that follows its first disturbing event and scores each
 * loop's response in it. The events fix the time window and tell which loop, if one, had its set
 * point stepped. The run's series and vessel rows, matched by index, then supply the samples for
 * score_response. The searches take the events in list order, so they must be sorted by time.
 */
#include "runs/closed_loop_scores.h"

#include <algorithm>
#include <optional>

namespace corvane {

namespace {

// Switching a loop between manual and automatic does not start a response to score.
bool is_disturbing(const RunEvent& e) { return e.target != EventTarget::manual && e.target != EventTarget::automatic; }

// The loop's measured value and set point in a row.
struct LoopValues {
    double measured, set_point;
};
LoopValues loop_values(LoopName l, const DrumSumpValues& v) {
    switch (l) {
        case LoopName::drum: return {v.MD, v.drum_set_point};
        case LoopName::sump: return {v.MB, v.sump_set_point};
        case LoopName::temperature: break;
    }
    return {v.T_measured, v.temperature_set_point};
}

const FeedbackLoop& loop_of(const ColumnControl& k, LoopName l) {
    switch (l) {
        case LoopName::drum: return k.drum;
        case LoopName::sump: return k.sump;
        case LoopName::temperature: break;
    }
    return k.temperature.loop;
}

// The loop's mode as the events before `t` leave it.
bool automatic_at(const ColumnControl& start, const std::vector<RunEvent>& events, LoopName l, double t) {
    // Starts from the mode the run began with and lets the last earlier switch decide. The
    // comparison is strict: a loop in manual until a switch at 300 s still counts as manual for an
    // event at 300 s.
    bool automatic = loop_of(start, l).automatic;
    for (const RunEvent& e : events)
        if (e.t < t && e.loop == l && (e.target == EventTarget::manual || e.target == EventTarget::automatic))
            automatic = e.target == EventTarget::automatic;
    return automatic;
}

// The loops in the order the scores list them.
std::vector<LoopName> scored_order(const ColumnControl& k, std::optional<LoopName> stepped) {
    std::vector<LoopName> order;
    if (stepped) order.push_back(*stepped);
    // An empty stepped differs from every loop, so without a set-point step none is held back here
    // on that account.
    for (LoopName l : {LoopName::temperature, LoopName::drum, LoopName::sump})
        if (l != stepped && (l != LoopName::temperature || k.temperature.on)) order.push_back(l);
    return order;
}

}  // namespace

std::vector<LoopScores> closed_loop_scores(const RunReport& report) {
    if (!report.closed_loop) return {};
    const std::vector<RunEvent>& events = report.settings.closed_loop.events;
    const auto first = std::find_if(events.begin(), events.end(), is_disturbing);
    if (first == events.end()) return {};
    const double t_event = first->t;
    // Any later event closes the window, a mode switch included; events at the same time as the
    // first do not.
    const auto next = std::find_if(first, events.end(), [&](const RunEvent& e) { return e.t > t_event; });
    const double t_end = next == events.end() ? report.last_time() : next->t;
    // A set-point step at the event's time, of the first loop stepped.
    std::optional<LoopName> stepped;
    // Looks only at the events sharing the first one's time, so an input change listed before a
    // set-point step does not hide the step.
    for (auto e = first; e != next && !stepped; ++e)
        if (e->target == EventTarget::set_point) stepped = e->loop;

    const ClosedLoopReport& c = *report.closed_loop;
    const std::vector<double>& t = report.series.t_val;
    std::vector<LoopScores> scores;
    for (LoopName l : scored_order(c.control, stepped)) {
        if (!automatic_at(c.control, events, l, t_event)) continue;
        const FeedbackLoop& loop = loop_of(c.control, l);
        LoopResponse r;
        r.kind = l == stepped ? ResponseKind::set_point : ResponseKind::disturbance;
        // Both ends count: with events at 200 s and 500 s, the rows at 200 and 500 are both taken.
        for (std::size_t i = 0; i < t.size() && i < c.vessels.size(); ++i)
            if (t[i] >= t_event && t[i] <= t_end) {
                const LoopValues v = loop_values(l, c.vessels[i]);
                r.t.push_back(t[i]);
                r.measured.push_back(v.measured);
                r.set_point.push_back(v.set_point);
            }
        // A single sample shows no response, so the loop is left out.
        if (r.t.size() < 2) continue;
        // Integral action drives the measured value to the set point. A proportional loop settles
        // with an offset, so it is judged against the value it reached.
        r.reference = loop.has_integral() ? r.set_point.back() : r.measured.back();
        scores.push_back({l, r.kind, t_event, score_response(r)});
    }
    return scores;
}

}  // namespace corvane
