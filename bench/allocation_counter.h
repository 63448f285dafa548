#pragma once
// Counts heap allocations made by the benchmark program, so that a
// benchmark can report how many one iteration makes.

#include <cstddef>

namespace corvane::bench {

std::size_t allocations();

}  // namespace corvane::bench
