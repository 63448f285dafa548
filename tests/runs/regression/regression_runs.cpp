/*
 * Turns the fixture's CSV text into regression cases and back, makes one-input variations of a
 * case, and runs cases through the simulation. Reading and writing share one header and one column
 * order, and doubles are written with enough digits to read back unchanged, so a table can be
 * read, re-recorded and read again without its inputs drifting. Running a case stores its finished
 * session under the case's id, and a later case that continues it starts from there, so the order
 * of cases in the file matters.
 */
#include "regression/regression_runs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "runs/run_session.h"

namespace corvane::regression {

namespace {

// Columns of the fixture: the run's inputs, then what was recorded.
constexpr const char* kHeader =
    "id,continues,slow,system,sim_mode,mode,Ns,feed_tray,tt_min,R,RP_kW,zF,F_Lh,TF_C,eff_pct,tolerance,"
    "t_I,after_R,after_RP,after_zF,"
    "t_last,xD,D,xB,B,warning,stop_reason,evaluations,outputs,"
    "xD_noise,D_noise,xB_noise,B_noise,evaluations_noise";
// Must equal the number of names in kHeader. parse_case indexes cells up to 33 without a check of
// its own and relies on read_cases having compared the count with this.
constexpr std::size_t kColumns = 34;

// Cells have no quoting, so no text field may contain a comma. std::getline yields nothing after a
// final comma, hence the extra push: "a,b," gives "a", "b" and an empty cell.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream in(line);
    std::string cell;
    while (std::getline(in, cell, ',')) cells.push_back(cell);
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    return cells;
}

// std::stod stops quietly at the first character it can't use, so the length check is what refuses
// "1.5x" (3 of 4 characters used).
double number(const std::string& cell) {
    std::size_t used = 0;
    const double v = std::stod(cell, &used);
    if (used != cell.size()) throw std::runtime_error("not a number: " + cell);
    return v;
}

// Compares with to_string, which write_cases also uses, so the spelling read is the spelling
// written.
OperationMode mode_from(const std::string& text) {
    for (OperationMode m : {OperationMode::Startup, OperationMode::Transient, OperationMode::TransientFromDefault})
        if (to_string(m) == text) return m;
    throw std::runtime_error("unknown operation mode: " + text);
}

SimulationMode sim_mode_from(const std::string& text) {
    if (const auto m = parse_simulation_mode(text)) return *m;
    throw std::runtime_error("unknown simulation mode: " + text);
}

// "precise" or "specified".
IntegrationTolerance tolerance_from(const std::string& key) {
    for (IntegrationTolerance t : kIntegrationTolerances)
        if (tolerance_key(t) == key) return t;
    throw std::runtime_error("unknown integration tolerance: " + key);
}

// Seventeen significant digits identify a double uniquely; with fewer, a rewritten input could
// differ in its last bits, which is the very size of change the noise measures.
std::string g17(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

RegressionCase parse_case(const std::vector<std::string>& c) {
    RegressionCase r;
    r.id = c[0];
    r.continues = c[1];
    r.slow = c[2] == "slow";
    RunSettings& s = r.settings;
    s.system = c[3];
    s.sim_mode = sim_mode_from(c[4]);
    s.mode = mode_from(c[5]);
    s.Ns = static_cast<int>(number(c[6]));
    s.feed_tray = static_cast<int>(number(c[7]));
    s.tt = number(c[8]);
    s.R = number(c[9]);
    s.RP = number(c[10]);
    s.zF = number(c[11]);
    s.F_Lh = number(c[12]);
    s.TF = number(c[13]);
    s.Qreb_eff_set = number(c[14]);
    s.tolerance = tolerance_from(c[15]);
    // An empty t_I marks a run without intervention; the three after_ cells are then not read.
    if (!c[16].empty()) {
        InterventionSettings iv;
        iv.t_I = number(c[16]);
        // Starts from the run's own operating point, so the settings above must be filled first.
        // Only R, RP and zF have columns of their own; the other values carry over unchanged.
        iv.after = s.operating_point();
        iv.after.R = number(c[17]);
        iv.after.RP = number(c[18]);
        iv.after.zF = number(c[19]);
        r.intervention = iv;
    }
    // A case not yet recorded may leave t_last empty and keeps zero results and noise, but its
    // line still needs all its commas.
    if (!c[20].empty()) {
        RunOutcome& o = r.recorded;
        o.t_last = number(c[20]);
        o.xD = number(c[21]);
        o.D = number(c[22]);
        o.xB = number(c[23]);
        o.B = number(c[24]);
        o.warning = c[25];
        o.stop_reason = c[26];
        o.evaluations = static_cast<long>(number(c[27]));
        o.outputs = static_cast<std::size_t>(number(c[28]));
        RoundingNoise& n = r.noise;
        n.xD = number(c[29]);
        n.D = number(c[30]);
        n.xB = number(c[31]);
        n.B = number(c[32]);
        n.evaluations = static_cast<long>(number(c[33]));
    }
    return r;
}

}  // namespace

std::optional<RegressionCase> with_input_nudged(const RegressionCase& c, NudgedInput input, NudgeDirection direction) {
    const double toward = direction == NudgeDirection::Up ? std::numeric_limits<double>::infinity()
                                                          : -std::numeric_limits<double>::infinity();
    // Moves by numeric order, not by magnitude: up from 1.0 gives 1.0000000000000002, while a
    // negative value moved up comes closer to zero.
    const auto nudge = [toward](double& v) { v = std::nextafter(v, toward); };
    RegressionCase n = c;
    RunSettings& s = n.settings;
    // Points into the copy n, so the caller's case stays unchanged.
    OperatingPoint* after = n.intervention ? &n.intervention->after : nullptr;
    switch (input) {
        // Composition, reflux ratio and reboiler power move only before an intervention here;
        // their later values are separate inputs with their own cases below.
        case NudgedInput::FeedComposition: nudge(s.zF); break;
        case NudgedInput::RefluxRatio: nudge(s.R); break;
        case NudgedInput::ReboilerPower: nudge(s.RP); break;
        case NudgedInput::FeedFlow:
            nudge(s.F_Lh);
            if (after) nudge(after->F_Lh);
            break;
        case NudgedInput::FeedTemperature:
            nudge(s.TF);
            if (after) nudge(after->TF);
            break;
        case NudgedInput::ReboilerEfficiency:
            nudge(s.Qreb_eff_set);
            if (after) nudge(after->Qreb_eff_set);
            break;
        case NudgedInput::RefluxRatioAfterIntervention:
            if (!after) return std::nullopt;
            nudge(after->R);
            break;
        case NudgedInput::ReboilerPowerAfterIntervention:
            if (!after) return std::nullopt;
            nudge(after->RP);
            break;
        case NudgedInput::FeedCompositionAfterIntervention:
            if (!after) return std::nullopt;
            nudge(after->zF);
            break;
    }
    return n;
}

std::vector<RegressionCase> read_cases(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::string line;
    std::getline(in, line);
    // The whole header must match exactly, so a renamed, added or reordered column is refused
    // before any cell is read by position.
    if (line != kHeader) throw std::runtime_error("unexpected header in " + path);
    std::vector<RegressionCase> cases;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        const std::vector<std::string> cells = split(line);
        if (cells.size() != kColumns) throw std::runtime_error("wrong number of cells: " + line);
        cases.push_back(parse_case(cells));
    }
    return cases;
}

void write_cases(std::ostream& out, const std::vector<RegressionCase>& cases) {
    out << kHeader << '\n';
    for (const RegressionCase& c : cases) {
        const RunSettings& s = c.settings;
        out << c.id << ',' << c.continues << ',' << (c.slow ? "slow" : "") << ',' << s.system << ','
            << to_string(s.sim_mode) << ',' << to_string(s.mode) << ',' << s.Ns << ',' << s.feed_tray << ','
            << g17(s.tt) << ',' << g17(s.R) << ',' << g17(s.RP) << ',' << g17(s.zF) << ',' << g17(s.F_Lh) << ','
            << g17(s.TF) << ',' << g17(s.Qreb_eff_set) << ',' << tolerance_key(s.tolerance) << ',';
        if (c.intervention) {
            const InterventionSettings& iv = *c.intervention;
            out << g17(iv.t_I) << ',' << g17(iv.after.R) << ',' << g17(iv.after.RP) << ',' << g17(iv.after.zF);
        } else {
            // Three commas make four empty cells, together with the commas written before and
            // after them, so the line keeps its column count.
            out << ",,,";
        }
        const RunOutcome& o = c.recorded;
        out << ',' << g17(o.t_last) << ',' << g17(o.xD) << ',' << g17(o.D) << ',' << g17(o.xB) << ',' << g17(o.B) << ','
            << o.warning << ',' << o.stop_reason << ',' << o.evaluations << ',' << o.outputs << ',' << g17(c.noise.xD)
            << ',' << g17(c.noise.D) << ',' << g17(c.noise.xB) << ',' << g17(c.noise.B) << ',' << c.noise.evaluations
            << '\n';
    }
}

// Sessions as they stood after each completed case, keyed by case id.
struct CaseRunner::Sessions {
    std::map<std::string, RunSession> by_case;
};

CaseRunner::CaseRunner() : sessions_(std::make_unique<Sessions>()) {}
// Defined here because destroying the unique_ptr needs the complete Sessions type, which the
// header only declares.
CaseRunner::~CaseRunner() = default;

RunOutcome CaseRunner::run(const RegressionCase& c) {
    RunSession session;
    if (!c.continues.empty()) {
        const auto it = sessions_->by_case.find(c.continues);
        if (it == sessions_->by_case.end()) throw std::runtime_error(c.id + " continues a run not made before");
        // Assigned from the stored entry without removing it, so several cases can continue the
        // same run.
        session = it->second;
    }
    RunHooks quiet;
    quiet.console = [](std::string_view) {};
    const RunReport r = c.intervention ? session.compute_intervention_run(c.settings, *c.intervention, quiet)
                                       : session.compute_run(c.settings, quiet);
    RunOutcome o;
    o.t_last = r.last_time();
    o.xD = r.mt.xD;
    o.xB = r.mt.xB;
    // back() on an empty series is undefined, so a run without outputs reports zero flows.
    o.D = r.series.D_val.empty() ? 0.0 : r.series.D_val.back();
    o.B = r.series.B_val.empty() ? 0.0 : r.series.B_val.back();
    o.warning = yes_or_none(r.warnings.first);
    // Joined with a slash because a comma would split the warning into two cells.
    if (r.intervention) o.warning += '/' + yes_or_none(r.warnings.second);
    o.stop_reason = to_string(r.stop_reason);
    o.evaluations = r.rhs_evaluations;
    o.outputs = r.series.size();
    // The session must take in the finished run before it is stored, since a continuing case
    // starts from the stored session. If the run throws, nothing is stored for this id.
    session.complete_run(r);
    sessions_->by_case[c.id] = std::move(session);
    return o;
}

}  // namespace corvane::regression
