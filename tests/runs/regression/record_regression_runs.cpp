// Records the regression table: runs every case of a fixture file with the
// program as built and writes the fixture again with the results and their
// rounding noise (the whole table run again with one numeric input at a
// time moved by one unit in the last place, up and then down; the noise is
// the largest move of each result from the program's own unmoved run).
// Used once, with the code whose results are the reference, and whenever a
// case is added:
//   record-regression-runs tests/runs/regression_runs.csv > new.csv
// With --noise-only the recorded results stay as they are and only the
// noise is measured again; each noise becomes the larger of the recorded
// one (the recording program's) and the new one (the program as built),
// since a result may sit anywhere within either:
//   record-regression-runs --noise-only tests/runs/regression_runs.csv > new.csv

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <future>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "regression/regression_runs.h"

namespace {

using namespace corvane::regression;

// Passes of the noise measurement run side by side, each in its own
// sessions; the machine is shared, so only a few at once.
constexpr std::size_t kPassesAtOnce = 4;

struct NoisePass {
    NudgedInput input;
    NudgeDirection direction;
};

// Each case's outcome with the pass's input nudged, or nothing for a case
// without that input.
using PassOutcomes = std::vector<std::optional<RunOutcome>>;

PassOutcomes run_pass(const std::vector<RegressionCase>& cases, NoisePass pass) {
    std::set<std::string> continued;
    for (const RegressionCase& c : cases)
        if (!c.continues.empty()) continued.insert(c.continues);
    CaseRunner runner;
    PassOutcomes outcomes(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::optional<RegressionCase> nudged = with_input_nudged(cases[i], pass.input, pass.direction);
        if (nudged)
            outcomes[i] = runner.run(*nudged);
        else if (continued.count(cases[i].id))
            runner.run(cases[i]);  // a later case continues this run's session
    }
    return outcomes;
}

// Widens the noise n by how far a nudged run o moved from the unmoved run.
void widen_noise(RoundingNoise& n, const RunOutcome& unmoved, const RunOutcome& o) {
    n.xD = std::max(n.xD, std::abs(o.xD - unmoved.xD));
    n.xB = std::max(n.xB, std::abs(o.xB - unmoved.xB));
    n.D = std::max(n.D, std::abs(o.D - unmoved.D));
    n.B = std::max(n.B, std::abs(o.B - unmoved.B));
    n.evaluations = std::max(n.evaluations, std::abs(o.evaluations - unmoved.evaluations));
}

// Widens each case's noise by the moves of its nudged runs from `unmoved`,
// the same cases' runs with no input moved.
void measure_noise(std::vector<RegressionCase>& cases, const std::vector<RunOutcome>& unmoved) {
    std::vector<NoisePass> passes;
    for (NudgedInput input : kNudgedInputs)
        for (NudgeDirection direction : {NudgeDirection::Up, NudgeDirection::Down})
            passes.push_back({input, direction});
    for (std::size_t first = 0; first < passes.size(); first += kPassesAtOnce) {
        const std::size_t end = std::min(passes.size(), first + kPassesAtOnce);
        std::vector<std::future<PassOutcomes>> running;
        for (std::size_t p = first; p < end; ++p)
            running.push_back(std::async(std::launch::async, run_pass, std::cref(cases), passes[p]));
        for (auto& r : running) {
            const PassOutcomes outcomes = r.get();
            for (std::size_t i = 0; i < cases.size(); ++i)
                if (outcomes[i]) widen_noise(cases[i].noise, unmoved[i], *outcomes[i]);
        }
        std::cerr << "rounding noise passes " << end << " of " << passes.size() << " done\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool noise_only = argc == 3 && std::string(argv[1]) == "--noise-only";
    if (argc != 2 && !noise_only) {
        std::cerr << "usage: record-regression-runs [--noise-only] FIXTURE.csv > RECORDED.csv\n";
        return 2;
    }
    try {
        std::vector<RegressionCase> cases = read_cases(argv[argc - 1]);
        std::vector<RunOutcome> unmoved;
        CaseRunner runner;
        for (auto& c : cases) {
            unmoved.push_back(runner.run(c));
            if (!noise_only) {
                c.recorded = unmoved.back();
                c.noise = {};
            }
            std::cerr << c.id << ": t_last " << unmoved.back().t_last << " s, " << unmoved.back().evaluations
                      << " evaluations\n";
        }
        measure_noise(cases, unmoved);
        write_cases(std::cout, cases);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
