// Records the regression table: runs every case of a fixture file with the
// program as built and writes the fixture again with the results. Used
// once, with the code whose results are the reference, and whenever a case
// is added:  record-regression-runs tests/runs/regression_runs.csv > new.csv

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
        corvane::regression::CaseRunner runner;
        for (auto& c : cases) {
            c.recorded = runner.run(c);
            std::cerr << c.id << ": t_last " << c.recorded.t_last << " s, " << c.recorded.evaluations
                      << " evaluations\n";
        }
        corvane::regression::write_cases(std::cout, cases);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
