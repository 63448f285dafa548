#pragma once
// The run keys of the column with a reflux drum, a reboiler sump and their
// controllers: the model, the configuration, the set flows, the two level
// loops and the temperature loop.
//
//   model            as-built | closed-loop
//   top              reflux-ratio | reflux-flow | distillate-flow
//   bottom           reboiler-power | bottoms-flow
//   reflux-flow, distillate-flow, bottoms-flow              mol/s, the set flows
//   drum-set-point, sump-set-point                           mol
//   drum-gain, sump-gain     (mol/s)/mol on a flow, kW/mol on the duty
//   drum-reset, sump-reset   s, 0: proportional only
//   temperature-loop         on | off
//   temperature-on           duty | reflux
//   temperature-stage        1-based stage, 0: the reboiler on the duty, the tray below the feed on the reflux
//   temperature-set-point    degC, default the stage's start temperature
//   temperature-gain, temperature-reset (s), temperature-lag (s)
//   events                   "<t> <input> <value>; <t> <loop> set-point <value>; ..." (runs/run_events.h)

#include <string>
#include <string_view>
#include <vector>

#include "runs/run_settings.h"
#include "session/option_error.h"

namespace corvane::batch {

const std::vector<std::string_view>& control_key_names();
bool is_control_key(const std::string& key);
// The control keys that take a text: model, top, bottom, temperature-loop, temperature-on, events.
bool control_key_takes_text(const std::string& key);

// Applies a control key's text (a choice) or number to the settings.
OptionCheck apply_control_text(const std::string& key, const std::string& value, RunSettings& s);
OptionCheck apply_control_number(const std::string& key, double value, RunSettings& s);

}  // namespace corvane::batch
