/*
 * Times single property calls: a bubble point, an equilibrium slope and a vapour enthalpy. Each
 * loop moves the composition by 0.001 per iteration and returns to 0.05 once it reaches 0.9, so
 * the reported time averages over compositions.
 */
#include <benchmark/benchmark.h>

#include "properties/component_data.h"
#include "properties/mixture.h"

namespace {

// One bubble-point solve, the innermost call of the column model.
void BM_BubblePoint(benchmark::State& state) {
    // Argument 0 picks ethanol-water; another value, here 1, picks methanol-isopropanol.
    const auto& sys = state.range(0) == 0 ? corvane::ethanol_water_system : corvane::methanol_isopropanol_system;
    double x = 0.2;
    for (auto _ : state) {
        benchmark::DoNotOptimize(corvane::BP(sys, x, 762.0));
        x = x < 0.9 ? x + 0.001 : 0.05;
    }
}
BENCHMARK(BM_BubblePoint)->Arg(0)->Arg(1);

void BM_EquilibriumSlope(benchmark::State& state) {
    double x = 0.2;
    for (auto _ : state) {
        benchmark::DoNotOptimize(corvane::EQslope_TP(corvane::ethanol_water_system, x, 82.0, 762.0));
        x = x < 0.9 ? x + 0.001 : 0.05;
    }
}
BENCHMARK(BM_EquilibriumSlope);

void BM_VapourEnthalpy(benchmark::State& state) {
    double y = 0.2;
    for (auto _ : state) {
        benchmark::DoNotOptimize(corvane::vapour_enthalpy_terms(corvane::ethanol_water_system, 82.0).at(y));
        y = y < 0.9 ? y + 0.001 : 0.05;
    }
}
BENCHMARK(BM_VapourEnthalpy);

}  // namespace
