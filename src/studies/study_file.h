#pragma once
// Reading a parameter study: a JSON object {"base": {...}, "sweep": {...}}.
// "base" holds run keys as a scenario run does; "sweep" maps one or more
// numeric run keys to a list of values or to {"from": a, "to": b, "steps": n}
// (n evenly spaced values, both ends included). The study's runs are the
// points of the grid the swept values span, each an independent run.

#include <cstddef>
#include <string>
#include <vector>

#include "session/option_error.h"
#include "session/run_keys.h"
#include "studies/study.h"

namespace corvane::studies {

// The study in `text`, or the one-line reason it is refused (it starts with
// "--study: "): not an object, unknown keys, a value that is neither a
// number nor a text, a swept key that is not a number, a key both in "base"
// and "sweep", a "transient" mode (which would continue a previous run), an
// empty grid or one of more than kStudyPointLimit points.
batch::OptionResult<Study> parse_study(const std::string& text);

// The same for a file, refused with one line when it cannot be read, is not
// JSON or is nested too deep.
batch::OptionResult<Study> read_study_file(const std::string& path);

}  // namespace corvane::studies
