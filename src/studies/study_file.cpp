/*
 * Turns the JSON text of a parameter study into a checked `Study`, or into a one-line refusal.
 * `read_study_file` loads the text and passes it to `parse_study`, which tests the raw text,
 * parses it while watching for repeated keys, and lets `read_study` fill in the base, the sweep
 * and the identity. The helpers append to the study they are given and stop at the first fault, so
 * a half-filled study is dropped by `parse_study` and not returned. The base has to be read before
 * the sweep, because each swept key is checked against it.
 */
#include "studies/study_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "session/json_syntax_error.h"
#include "session/text_file.h"
#include "studies/study_grid.h"

namespace corvane::studies {

using batch::error_of;
using batch::is_intervention_key;
using batch::is_run_key;
using batch::json_nesting_depth;
using batch::json_text_fault;
using batch::kScenarioDepthLimit;
using batch::kScenarioSizeLimit;
using batch::OptionCheck;
using batch::OptionError;
using batch::OptionResult;
using batch::parse_mode;
using batch::read_text_file;
using batch::RunKeys;
using batch::takes_text;

namespace {

// Object members keep their file order: the order of the swept keys is the
// order of the grid.
using Json = nlohmann::ordered_json;

std::string in_quotes(const std::string& s) { return "\"" + s + "\""; }

std::string hash_text(const std::string& text) {
    std::uint64_t h = 14695981039346656037ull;  // 64-bit FNV-1a
    for (unsigned char ch : text) {
        h ^= ch;
        h *= 1099511628211ull;
    }
    // Sixteen hex digits and the terminator. The zero padding keeps the length fixed, which the
    // reader of a part's first line relies on: it accepts exactly 16 lowercase hex digits.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// The base names a Transient run (a mode no run has is refused with the
// run's own error later).
bool names_transient(const RunKeys& keys) {
    const auto it = keys.find("mode");
    if (it == keys.end()) return false;
    const OptionResult<OperationMode> mode = parse_mode(it->second);
    const OperationMode* named = std::get_if<OperationMode>(&mode);
    return named && *named == OperationMode::Transient;
}

// Numbers are stored as their JSON text, so a base value reaches the run keys as a string whether
// the file quotes it or not. The mode is looked at only once all keys are in, as it may stand
// anywhere in the object.
OptionCheck read_base(const Json& base, RunKeys& keys) {
    if (!base.is_object()) return OptionError{"\"base\" must be an object of run keys"};
    for (const auto& [key, value] : base.items()) {
        if (!is_run_key(key)) return OptionError{"base: unknown key " + in_quotes(key)};
        if (value.is_string())
            keys[key] = value.get<std::string>();
        else if (value.is_number())
            keys[key] = value.dump();
        else
            return OptionError{"base: " + in_quotes(key) + " must be a number or a text"};
    }
    if (names_transient(keys))
        return OptionError{
            "base: \"mode\": \"transient\" would continue a previous run; a study's runs are "
            "independent (startup or transient-from-default)"};
    return std::nullopt;
}

// Appends `steps` evenly spaced values to `values`. Zero steps pass here and add nothing;
// `read_study` then refuses the key for having no value.
OptionCheck read_range(const std::string& key, const Json& range, std::vector<double>& values) {
    const std::string where = "sweep: " + in_quotes(key) + ": ";
    for (const auto& [name, value] : range.items())
        if (name != "from" && name != "to" && name != "steps")
            return OptionError{where + "unknown key " + in_quotes(name) +
                               " (a range has \"from\", \"to\" and \"steps\")"};
    if (!range.contains("from") || !range.contains("to") || !range.contains("steps"))
        return OptionError{where + "a range needs \"from\", \"to\" and \"steps\""};
    const Json &from = range["from"], &to = range["to"], &steps = range["steps"];
    if (!from.is_number() || !to.is_number()) return OptionError{where + "\"from\" and \"to\" must be numbers"};
    // Tests the JSON type, not just the value: 5 is accepted, while 5.0 is a floating-point number
    // and is refused.
    if (!steps.is_number_integer() || steps.get<std::int64_t>() < 0)
        return OptionError{where + "\"steps\" must be a whole number, 0 or more"};
    const std::int64_t n = steps.get<std::int64_t>();
    const double a = from.get<double>(), b = to.get<double>();
    // A single step yields only one value, so it is accepted only when both ends are equal.
    if (n == 1 && a != b) return OptionError{where + "one step cannot reach from " + from.dump() + " to " + to.dump()};
    // Checked before the loop, so that a huge step count is refused without filling memory first.
    if (n > static_cast<std::int64_t>(kStudyPointLimit))
        return OptionError{where + std::to_string(n) + " steps make more than " + std::to_string(kStudyPointLimit) +
                           " points"};
    // From 0 to 1 in 5 steps gives 0, 0.25, 0.5, 0.75 and 1. The last value is taken from `to`
    // itself, so rounding cannot move the end, and with one step the division by n - 1 = 0 is
    // never reached.
    for (std::int64_t i = 0; i < n; ++i)
        values.push_back(i + 1 == n ? b : a + (b - a) * static_cast<double>(i) / static_cast<double>(n - 1));
    return std::nullopt;
}

// Settings are appended in file order, which fixes the grid order. An empty list is let through
// here and refused in `read_study`, together with a range of zero steps.
OptionCheck read_sweep(const Json& sweep, const RunKeys& base, std::vector<SweptSetting>& swept) {
    if (!sweep.is_object() || sweep.empty())
        return OptionError{"\"sweep\" must map one or more run keys to their values"};
    for (const auto& [key, given] : sweep.items()) {
        const std::string where = "sweep: " + in_quotes(key);
        if (!is_run_key(key)) return OptionError{"sweep: unknown key " + in_quotes(key)};
        if (takes_text(key)) return OptionError{where + " cannot be swept: it takes a text, not a number"};
        // A key in both places would have two values for the same run, one from the base and one
        // from the point.
        if (base.count(key)) return OptionError{in_quotes(key) + " is both in \"base\" and in \"sweep\""};
        SweptSetting setting{key, {}};
        if (given.is_object()) {
            if (OptionCheck err = read_range(key, given, setting.values)) return err;
        } else if (given.is_array()) {
            for (const Json& v : given) {
                if (!v.is_number()) return OptionError{where + ": " + v.dump() + " is not a number"};
                setting.values.push_back(v.get<double>());
            }
        } else {
            return OptionError{where + " must be a list of values or {\"from\", \"to\", \"steps\"}"};
        }
        swept.push_back(std::move(setting));
    }
    return std::nullopt;
}

// An after-intervention value, in "base" or swept, needs "intervene-at":
// without it every point would be the same run.
OptionCheck check_after_values(const Study& study) {
    // Base and swept keys are pooled, so "intervene-at" may stand in one place and the value that
    // needs it in the other.
    std::vector<std::string> keys;
    for (const auto& [key, value] : study.base) keys.push_back(key);
    for (const SweptSetting& s : study.sweep) keys.push_back(s.key);
    if (std::find(keys.begin(), keys.end(), "intervene-at") != keys.end()) return std::nullopt;
    for (const std::string& key : keys)
        if (is_intervention_key(key)) return OptionError{in_quotes(key) + " needs \"intervene-at\""};
    return std::nullopt;
}

OptionCheck read_study(const Json& doc, Study& study) {
    if (!doc.is_object()) return OptionError{"a study is an object with \"base\" and \"sweep\""};
    for (const auto& [key, value] : doc.items())
        if (key != "base" && key != "sweep")
            return OptionError{"unknown key " + in_quotes(key) + " (a study has \"base\" and \"sweep\")"};
    if (!doc.contains("sweep")) return OptionError{"a study needs \"sweep\""};
    // The base is optional; without it the study has no base keys and each run is given only its
    // swept ones.
    if (doc.contains("base"))
        if (OptionCheck err = read_base(doc["base"], study.base)) return err;
    if (OptionCheck err = read_sweep(doc["sweep"], study.base, study.sweep)) return err;
    for (const SweptSetting& s : study.sweep) {
        if (s.values.empty()) return OptionError{"the grid is empty: " + in_quotes(s.key) + " has no value"};
        // Finite ends do not guarantee finite steps: from -1e308 to 1e308 the difference overflows
        // to infinity, and the values computed from it are infinite or not a number.
        for (double v : s.values)
            if (!std::isfinite(v)) return OptionError{"sweep: " + in_quotes(s.key) + ": a value is not finite"};
    }
    if (OptionCheck err = check_after_values(study)) return err;
    // Runs after the check for empty settings, so the size is at least 1 here and only the upper
    // limit is left to test.
    if (grid_size(study) > kStudyPointLimit)
        return OptionError{"the grid has more than " + std::to_string(kStudyPointLimit) + " points"};
    // Hashes the parsed document written out again, so spaces and line breaks in the file do not
    // change the identity, while another key order or another value text does. Parts of a split
    // study are merged only if their identities agree.
    study.identity = hash_text(doc.dump());
    return std::nullopt;
}

// The JSON document of `text`; the first key given twice in one object
// (of which the parser would keep only one) is put into `twice`.
Json parse_without_losing_keys(const std::string& text, std::optional<std::string>& twice) {
    // A stack with one set of seen keys per object still open. A key is compared only with those
    // of its own object, so "zf" may appear in two sibling objects, but {"zf": 1, "zf": 2} reports
    // "zf".
    std::vector<std::set<std::string>> open_objects;
    const Json::parser_callback_t callback = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start) open_objects.emplace_back();
        if (event == Json::parse_event_t::object_end) open_objects.pop_back();
        if (event == Json::parse_event_t::key && !open_objects.back().insert(parsed.get<std::string>()).second &&
            !twice)
            twice = parsed.get<std::string>();
        // Keeps each parsed element; the callback only observes, and a repeated key is reported
        // once parsing is over.
        return true;
    };
    return Json::parse(text, callback);
}

}  // namespace

// Both checks on the raw text come before the parser sees it. Each refusal must begin with
// "--study: ", since `read_study_file` inserts the path right behind that prefix.
OptionResult<Study> parse_study(const std::string& text) {
    if (json_nesting_depth(text, kScenarioDepthLimit) > kScenarioDepthLimit)
        return OptionError{"--study: nested deeper than " + std::to_string(kScenarioDepthLimit) + " levels"};
    if (const OptionCheck nul = json_text_fault(text)) return OptionError{"--study: " + nul->message};
    Json doc;
    std::optional<std::string> twice;
    try {
        doc = parse_without_losing_keys(text, twice);
    } catch (const Json::exception& e) {
        return OptionError{std::string("--study: not valid JSON (") + e.what() + ")"};
    }
    // Tested before the document is read, as one of the two values is already lost from it.
    if (twice) return OptionError{"--study: the key " + in_quotes(*twice) + " is given twice in one object"};
    Study study;
    if (OptionCheck err = read_study(doc, study)) return OptionError{"--study: " + err->message};
    return study;
}

OptionResult<Study> read_study_file(const std::string& path) {
    const auto text = read_text_file(path, kScenarioSizeLimit);
    if (const OptionError* err = error_of(text)) return OptionError{"--study: " + err->message};
    auto study = parse_study(std::get<std::string>(text));
    // 9 is the length of "--study: ", so the message becomes --study: "FILE": followed by the
    // reason. A change to the prefix in `parse_study` has to be matched here.
    if (auto* err = std::get_if<OptionError>(&study)) err->message.insert(9, in_quotes(path) + ": ");
    return study;
}

}  // namespace corvane::studies
