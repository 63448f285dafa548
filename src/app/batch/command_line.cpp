#include "batch/command_line.h"

#include <CLI/CLI.hpp>
#include <optional>

namespace corvane::batch {

namespace {

constexpr const char* kFlags[] = {"--help", "--quiet", "--no-files", "--overwrite"};
constexpr const char* kSessionOptions[] = {"--base", "--json", "--series", "--scenario"};
constexpr const char* kStudyOptions[] = {"--study", "--table", "--jobs", "--shard"};

// CLI11 reads "--key=" as "--key" and would take the next argument as the
// value. No argument holds a NUL, so one is put after such a '=' before the
// reading and taken off every text read: "--key=" keeps its empty value.
constexpr char kEmptyValueMark = '\0';

std::string mark_empty_value(const std::string& arg) {
    if (arg.size() > 2 && arg.rfind("--", 0) == 0 && arg.back() == '=') return arg + kEmptyValueMark;
    return arg;
}

std::string unmarked(std::string text) {
    if (!text.empty() && text.back() == kEmptyValueMark) text.pop_back();
    return text;
}

// An argument that names no option: a word without "--", or an unknown key.
OptionError not_an_option(const std::string& arg) {
    if (arg.rfind("--", 0) != 0 || arg.size() < 3) return {"unexpected argument \"" + arg + "\""};
    const std::string key = arg.substr(2);
    return unknown_option(key.substr(0, key.find('=')));
}

void define_options(CLI::App& app) {
    app.set_help_flag();  // the program prints its own help text
    app.allow_extras();   // arguments naming no option are refused in the program's words
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    for (const char* flag : kFlags) app.add_flag(flag);
    for (const char* name : kSessionOptions) app.add_option(name);
    for (std::string_view key : run_key_names()) app.add_option("--" + std::string(key));
    for (const char* name : kStudyOptions) app.add_option(name);
    for (std::string_view name : step_test_option_names()) app.add_option("--" + std::string(name));
    // The parts to merge: every argument up to the next option.
    app.add_option("--merge")
        ->expected(1, CLI::detail::expected_max_vector_size)
        ->allow_extra_args()
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

std::optional<std::string> last_value(const CLI::App& app, const std::string& name) {
    const CLI::results_t& given = app.get_option(name)->results();
    if (given.empty()) return std::nullopt;
    return unmarked(given.back());
}

CommandLine options_given(const CLI::App& app) {
    CommandLine line;
    BatchOptions& o = line.session;
    o.help = app.count("--help") > 0;
    o.quiet = app.count("--quiet") > 0;
    o.write_files = app.count("--no-files") == 0;
    o.overwrite = app.count("--overwrite") > 0;
    if (auto v = last_value(app, "--base")) o.base = *v;
    if (auto v = last_value(app, "--json")) o.json_path = *v;
    if (auto v = last_value(app, "--series")) o.series_path = *v;
    if (auto v = last_value(app, "--scenario")) line.scenario = *v;
    for (std::string_view key : run_key_names())
        if (auto v = last_value(app, "--" + std::string(key))) line.run_keys[std::string(key)] = *v;
    StudyLine& study = line.study;
    if (auto v = last_value(app, "--study")) study.study = *v;
    if (auto v = last_value(app, "--table")) study.table = *v;
    if (auto v = last_value(app, "--jobs")) study.jobs = *v;
    if (auto v = last_value(app, "--shard")) study.shard = *v;
    for (const std::string& part : app.get_option("--merge")->results()) study.merge.push_back(unmarked(part));
    for (std::string_view name : step_test_option_names())
        if (auto v = last_value(app, "--" + std::string(name))) line.step_test[std::string(name)] = *v;
    return line;
}

}  // namespace

OptionResult<CommandLine> read_command_line(const std::vector<std::string>& args) {
    CLI::App app;
    define_options(app);
    std::vector<std::string> reversed;  // CLI11 takes the arguments last first
    for (auto it = args.rbegin(); it != args.rend(); ++it) reversed.push_back(mark_empty_value(*it));
    bool value_missing = false;
    try {
        app.parse(reversed);
    } catch (const CLI::ArgumentMismatch&) {
        value_missing = true;  // only the last argument can be an option left without its value
    }
    // The arguments are refused in their order: one naming no option comes before the end.
    if (const std::vector<std::string> extras = app.remaining(); !extras.empty())
        return not_an_option(unmarked(extras.front()));
    if (value_missing) return OptionError{args.back() + " needs a value"};
    return options_given(app);
}

OptionCheck study_option_without_study(const StudyLine& study) {
    const std::pair<const char*, bool> given[] = {{"--study", !study.study.empty()},
                                                  {"--merge", !study.merge.empty()},
                                                  {"--table", !study.table.empty()},
                                                  {"--jobs", !study.jobs.empty()},
                                                  {"--shard", !study.shard.empty()}};
    for (const auto& [name, is_given] : given)
        if (is_given) return OptionError{std::string(name) + " goes with --study or --merge"};
    return std::nullopt;
}

}  // namespace corvane::batch
