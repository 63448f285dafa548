#pragma once
// The settings of one batch run from its keys ("reflux", "system", ...), as
// given by "--key value" options or a scenario object.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runs/input_bounds.h"
#include "runs/run_settings.h"
#include "session/option_error.h"

namespace corvane::batch {

// One run as the options describe it.
struct BatchRun {
    RunSettings settings;
    std::optional<InterventionSettings> intervention;
};

// The keys of one run with their values as given; of two equal keys the later
// replaces the earlier.
using RunKeys = std::map<std::string, std::string>;

// Keys whose values are given as numbers (a study's swept values): taken as
// they are, never through a text.
using NumberKeys = std::map<std::string, double>;

// Every run key: the command line's options without their dashes, a
// scenario object's members.
std::vector<std::string_view> run_key_names();
bool is_run_key(const std::string& key);
// The error for a key that is neither a run's nor the session's.
OptionError unknown_option(const std::string& key);
// "intervene-at" or an after-intervention value ("after-reflux", ...).
bool is_intervention_key(const std::string& key);
// The keys that take a text, not a number: system, sim-mode, mode, name,
// tolerance.
bool takes_text(const std::string& key);
// The operation mode a "mode" value names: the short key ("transient") or
// the page's text ("Transient"); else the error naming the choices.
OptionResult<OperationMode> parse_mode(const std::string& value);

// The settings of a run with these keys. The system is settled first, so
// that every value not given is that system's default whatever the order of
// the keys: the simulation page's start values for the ethanol-water system,
// the defaults the page loads for another. A "Transient" run after
// `previous` continues with its system and its integration tolerance when
// the keys name none. A run has an
// intervention only when "intervene-at" is given; its after-values not given
// are the system's defaults, as the intervention panel opens with them.
// A value that cannot be read gives an error naming its key. `numbers` are
// further keys (none of them among `keys`) with their values as numbers.
OptionResult<BatchRun> build_run(const RunKeys& keys, const BatchRun* previous, const NumberKeys& numbers = {});

// A run input that the bounds of its simulation mode and system hold: its
// run key, what a note calls it, and its bounds.
struct BoundedInput {
    std::string key;
    std::string what;
    Range bounds;
};

// Visits every bounded input of the run, in one order: stages, feed tray,
// the operating values, the simulated time, then an intervention's
// after-values and time. `visit` may change the value it is given (an
// integer input keeps the whole part); the feed tray's bounds follow the
// stage count as the visit left it.
void visit_bounded_inputs(BatchRun& run, const std::function<void(const BoundedInput&, double& value)>& visit);

// Holds every value of the run to the bounds of its simulation mode and
// system, as the page holds its inputs, with a note for each clamped value.
void hold_to_bounds(BatchRun& run, std::vector<std::string>& notes);

// An after-intervention value among `keys` while `all` (the run's keys with
// the command line's) has no intervention time: it would be ignored.
OptionCheck after_value_without_intervention(const RunKeys& keys, const RunKeys& all);

// A value as the notes and errors about run keys write it (the stream's
// default form: "2.5", "0.001", "1e+06").
std::string number_text(double v);

// The one-line rule `name` breaks when it may not name a results folder.
OptionCheck check_simulation_name(const std::string& name);

}  // namespace corvane::batch
