/*
 * Reads a scenario file into the keys of its runs and stops at the first check that fails.
 * parse_scenario takes the text from read_bounded, tests its nesting depth and only then hands it
 * to scenario_runs. read_scenario_file turns exceptions into refusals too and puts the option's
 * name before every message.
 */
#include "session/scenario_file.h"

#include <filesystem>
#include <fstream>

#include "session/scenario_json.h"

namespace corvane::batch {

namespace {

namespace fs = std::filesystem;

// The whole file, read through a bounded buffer (it may be a pipe).
OptionResult<std::string> read_bounded(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) return OptionError{"\"" + path + "\" is a folder, not a scenario file"};
    std::ifstream in(path, std::ios::binary);
    if (!in) return OptionError{"cannot read \"" + path + "\""};
    // One byte more than the limit is asked for, so a file of exactly the limit passes and a
    // longer one is noticed without reading the rest.
    std::string text(kScenarioSizeLimit + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets the end and fail bits, so only bad() tells of a real
    // read error.
    if (in.bad()) return OptionError{"cannot read \"" + path + "\""};
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kScenarioSizeLimit)
        return OptionError{"\"" + path + "\" is larger than " + std::to_string(kScenarioSizeLimit >> 20) + " MiB"};
    return text;
}

OptionResult<std::vector<RunKeys>> parse_scenario(const std::string& path) {
    const auto text = read_bounded(path);
    if (const OptionError* err = error_of(text)) return *err;
    const std::string& json = std::get<std::string>(text);
    if (json_nesting_depth(json, kScenarioDepthLimit) > kScenarioDepthLimit)
        return OptionError{"\"" + path + "\" is nested deeper than " + std::to_string(kScenarioDepthLimit) + " levels"};
    return scenario_runs(json, path);
}

}  // namespace

OptionResult<std::vector<RunKeys>> read_scenario_file(const std::string& path) {
    OptionResult<std::vector<RunKeys>> result;
    try {
        result = parse_scenario(path);
    } catch (const std::exception& e) {
        result = OptionError{"cannot read \"" + path + "\": " + e.what()};
    }
    if (auto* err = std::get_if<OptionError>(&result)) err->message = "--scenario: " + err->message;
    return result;
}

}  // namespace corvane::batch
