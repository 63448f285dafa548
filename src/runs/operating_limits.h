#pragma once
// The column's named operating limits looked at in every kept second of a
// run, not only where the numerics fail: a tray without liquid, froth below
// a tenth liquid (the trays flooded), the feed condensing all the vapour,
// the reboiler boiling more than reaches it. A run that passes one is not
// stopped (the model goes on), but carries a warning naming the limit, the
// first second it was passed and the tray.

#include <optional>
#include <string>

#include "runs/result_series.h"
#include "runs/run_stop.h"

namespace corvane {

// The first kept second at which the column is beyond one of its limits, as
// a stop would name it (cause, time, tray, value, limit), with the froth
// height of a flooded tray, mm; none when every kept second is within them.
// Looked at in the order a stop names them: a dry tray, flooding, the feed
// condensing the vapour, the reboiler.
struct LimitPassed {
    RunStop at;
    double froth_height_mm = 0.0;
};
std::optional<LimitPassed> first_limit_passed(const ResultSeries& series, int feed_tray);

// "trays flooded from 42 s: tray 3's froth is 0.008 % liquid, 66.8 m high".
std::string limit_warning_text(const LimitPassed& passed);

}  // namespace corvane
