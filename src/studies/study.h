#pragma once
// A parameter study as its file gives it: the base run keys and the swept
// settings whose values span the study's grid.

#include <cstddef>
#include <string>
#include <vector>

#include "session/run_keys.h"

namespace corvane::studies {

// The most points a study's grid may have.
inline constexpr std::size_t kStudyPointLimit = 100000;

// One swept setting: its run key and its values in the order given.
struct SweptSetting {
    std::string key;
    std::vector<double> values;
};

struct Study {
    batch::RunKeys base;
    std::vector<SweptSetting> sweep;  // in file order: the first varies slowest
    // Tells the study apart from any other: a hash of its JSON with its
    // layout normalised (key order kept, as the sweep's order matters).
    std::string identity;
};

}  // namespace corvane::studies
