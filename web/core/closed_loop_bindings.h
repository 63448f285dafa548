#pragma once
// The module's side of the column with a reflux drum, a reboiler sump and
// their controllers: its settings as the page hands them over and back, the
// control panel's table (captions, bounds, defaults, choices), the Control
// figure and the closed-loop columns of a run's report, and the end state a
// Transient run after it continues from, kept in the session's state.
// Everything is the core's (runs/closed_loop_settings.h, control_inputs.h,
// figures/figure_description.h, closed_loop_series.h, run_events.h, texts/).

#include <emscripten/val.h>

#include <string>
#include <vector>

#include "runs/run_session.h"
#include "runs/run_settings.h"
#include "runs/series_csv.h"

namespace corvane::web {

using emscripten::val;

// The column model ("model": "as-built" | "closed-loop") and the closed-loop
// settings ("closedLoop") of a run's settings `js` into `s`; the refusal of
// the first value outside its bounds, or of events that do not read (the
// core's texts), or empty. A value refused is not taken.
std::string read_column_model(const val& js, RunSettings& s);

// The same members of settings as the page reads them back.
void write_column_model(val& o, const RunSettings& s);

// The Control figure's panels with their curves (named by the series that
// hold their values), or undefined for a run of the built-in column.
val control_figure_value(const RunReport& r);

// The closed-loop columns of a run's series file, as series of the report
// (each a scalar with "closedLoop": true); none for the built-in column.
void push_closed_loop_series(val& list, const RunReport& r);
// Those columns of a series handed back from the page, in their order.
std::vector<NamedColumn> closed_loop_columns_of(const val& series, std::size_t rows);

// The end state of the session's last closed-loop run ("closed_loop_end"),
// and back.
void write_closed_loop_session(val& o, const RunSession& session);
void read_closed_loop_session(const val& js, RunSession& session);

}  // namespace corvane::web
