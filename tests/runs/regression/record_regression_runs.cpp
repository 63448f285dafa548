// Records the regression table: runs every case of a fixture file with the
// program as built and writes the fixture again with the results and their
// rounding noise (the whole table run again with one input at a time
// changed by one unit in the last place). Used once, with the code whose
// results are the reference, and whenever a case is added:
//   record-regression-runs tests/runs/regression_runs.csv > new.csv

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <iostream>

#include "regression/regression_runs.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: record-regression-runs FIXTURE.csv > RECORDED.csv\n";
        return 2;
    }
    try {
        std::vector<corvane::regression::RegressionCase> cases = corvane::regression::read_cases(argv[1]);
        using namespace corvane::regression;
        CaseRunner runner;
        for (auto& c : cases) {
            c.recorded = runner.run(c);
            c.noise = {};
            std::cerr << c.id << ": t_last " << c.recorded.t_last << " s, " << c.recorded.evaluations
                      << " evaluations\n";
        }
        for (int input = 0; input < kNoiseInputs; ++input) {
            CaseRunner nudged_runner;
            for (auto& c : cases) {
                RegressionCase nudged = c;
                nudged.settings = with_input_nudged(c.settings, input);
                const RunOutcome o = nudged_runner.run(nudged);
                RoundingNoise& n = c.noise;
                n.xD = std::max(n.xD, std::abs(o.xD - c.recorded.xD));
                n.xB = std::max(n.xB, std::abs(o.xB - c.recorded.xB));
                n.D = std::max(n.D, std::abs(o.D - c.recorded.D));
                n.B = std::max(n.B, std::abs(o.B - c.recorded.B));
                n.evaluations = std::max(n.evaluations, std::abs(o.evaluations - c.recorded.evaluations));
            }
            std::cerr << "rounding noise pass " << input + 1 << " of " << kNoiseInputs << " done\n";
        }
        corvane::regression::write_cases(std::cout, cases);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
