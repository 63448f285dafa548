#pragma once
// How a solver's run ended, in one shape for the hybrid equation solver and
// the bounded least-squares fallback: why it stopped, a sentence that says
// so, and what it cost.

#include <string_view>

namespace corvane {

enum class SolverTermination {
    Converged,           // a convergence test passed
    TooManyEvaluations,  // the residual evaluations allowed ran out
    TooManyIterations,   // the iterations allowed ran out
    ToleranceTooSmall,   // the tolerance asks more than the arithmetic can give
    NoProgress,          // the iterations stopped getting nearer a solution
    Failed,              // no usable point (not evaluable where it started, no valid step)
};

struct SolverSummary {
    SolverTermination termination = SolverTermination::Failed;
    std::string_view message;  // why, in a sentence (static text)
    int iterations = 0;        // steps tried
    int evaluations = 0;       // residual evaluations made
};

}  // namespace corvane
