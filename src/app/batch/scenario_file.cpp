/*
 * Reads a scenario, a JSON array of flat objects, into one RunKeys per run. The text passes
 * through stages that each rely on the one before: a read limited in size, a check of the nesting
 * depth, the parser, and the conversion of the tree to keys. A failure at any stage travels as a
 * message in the variant's string, and read_scenario_file puts the option's name before it.
 * Whether the keys are known or their values make sense is not decided here.
 */
#include "batch/scenario_file.h"

#include <algorithm>
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace corvane::batch {

namespace {

namespace fs = std::filesystem;
namespace pt = boost::property_tree;

// The whole file, read through a bounded buffer (it may be a pipe).
std::string read_bounded(const std::string& path, std::string& text) {
    // With an error code, status does not throw for a path that cannot be examined; such a path
    // goes on to the open below, which reports it.
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) return "\"" + path + "\" is a folder, not a scenario file";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot read \"" + path + "\"";
    // One byte more than allowed is asked for, so a file of exactly the limit passes and a larger
    // one shows itself without being read to its end.
    text.resize(kScenarioSizeLimit + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Only bad() is tested, because a file shorter than the buffer sets the fail and end-of-file
    // bits on every normal read. gcount() then gives the real length.
    if (in.bad()) return "cannot read \"" + path + "\"";
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kScenarioSizeLimit)
        return "\"" + path + "\" is larger than " + std::to_string(kScenarioSizeLimit >> 20) + " MiB";
    return {};
}

std::variant<std::vector<RunKeys>, std::string> runs_of(const pt::ptree& tree, const std::string& path) {
    std::vector<RunKeys> runs;
    // A JSON array reads as children with empty keys.
    if (tree.empty() && tree.data().empty()) return runs;  // [] (or {}): no runs
    const std::string not_an_array = "\"" + path + "\" must hold an array of runs";
    // A tree without children but with data is a bare value such as 5, and no array.
    if (tree.empty() || !tree.data().empty()) return not_an_array;
    for (const auto& [array_key, object] : tree) {
        const std::string where = "run " + std::to_string(runs.size() + 1);
        // A named child means that the top level is an object, not an array.
        if (!array_key.empty()) return not_an_array;
        if (object.empty() && !object.data().empty()) return where + " is not an object";
        RunKeys keys;
        for (const auto& [key, value] : object) {
            if (!value.empty()) return where + ", \"" + key + "\" must be a single value";
            // The tree holds every value as text, so 60 and "60" both arrive as "60" and are read
            // as numbers later. If a key is repeated within a run, its last value counts.
            keys[key] = value.data();
        }
        runs.push_back(std::move(keys));
    }
    return runs;
}

std::variant<std::vector<RunKeys>, std::string> parse_scenario(const std::string& path) {
    std::string text;
    if (std::string err = read_bounded(path, text); !err.empty()) return err;
    // Checked before parsing because the parser calls itself for each level, and deep nesting
    // could use up the stack.
    if (json_nesting_depth(text, kScenarioDepthLimit) > kScenarioDepthLimit)
        return "\"" + path + "\" is nested deeper than " + std::to_string(kScenarioDepthLimit) + " levels";
    pt::ptree tree;
    try {
        std::istringstream in(text);
        pt::read_json(in, tree);
    } catch (const pt::json_parser_error& e) {
        return "\"" + path + "\" is not valid JSON (line " + std::to_string(e.line()) + ": " + e.message() + ")";
    }
    return runs_of(tree, path);
}

}  // namespace

// Brackets inside strings do not count, and an escaped quote does not end a string: [{"a": "[["}]
// has depth 2. Counting stops as soon as the limit is passed, so the result is at most limit + 1,
// which is enough for the caller's comparison.
int json_nesting_depth(const std::string& text, int limit) {
    int depth = 0, deepest = 0;
    bool in_string = false, escaped = false;
    for (char ch : text) {
        if (in_string) {
            if (escaped) escaped = false;
            else if (ch == '\\') escaped = true;
            else if (ch == '"') in_string = false;
        } else if (ch == '"') {
            in_string = true;
        } else if (ch == '[' || ch == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) break;
        } else if (ch == ']' || ch == '}') {
            --depth;
        }
    }
    return deepest;
}

std::variant<std::vector<RunKeys>, std::string> read_scenario_file(const std::string& path) {
    std::variant<std::vector<RunKeys>, std::string> result;
    try {
        result = parse_scenario(path);
    } catch (const std::exception& e) {
        // Catches what the parser's own handler does not, such as a failed allocation, so that the
        // caller sees a message for these too.
        result = "cannot read \"" + path + "\": " + e.what();
    }
    if (auto* err = std::get_if<std::string>(&result)) *err = "--scenario: " + *err;
    return result;
}

}  // namespace corvane::batch
