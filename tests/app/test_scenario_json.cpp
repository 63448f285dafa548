// Reading a scenario's runs from its JSON text: what is accepted, the values
// as they are kept, and the refusals in file order.

#include <gtest/gtest.h>

#include "session/scenario_json.h"

namespace corvane::batch {
namespace {

// The error for `text`, or how many runs it holds.
std::string outcome(const std::string& text) {
    const auto runs = scenario_runs(text, "s.json");
    if (const OptionError* err = error_of(runs)) return err->message;
    return std::to_string(std::get<std::vector<RunKeys>>(runs).size()) + " runs";
}

// A value reads as the text it is written with, as the command line gives it.
TEST(ScenarioJson, ValuesAreKeptAsTheTextTheyAreWrittenWith) {
    const auto runs = scenario_runs(R"([{"name": -0, "reflux": 1.50, "time": 1E+2, "stages": 18446744073709551616,
                                        "zf": "0.2", "a": true, "b": null, "c": [], "d": {}, "e": "x"},
                                       [], "", {}])",
                                    "s.json");
    ASSERT_EQ(error_of(runs), nullptr) << error_of(runs)->message;
    const std::vector<RunKeys> expected{{{"name", "-0"},
                                         {"reflux", "1.50"},
                                         {"time", "1E+2"},
                                         {"stages", "18446744073709551616"},
                                         {"zf", "0.2"},
                                         {"a", "true"},
                                         {"b", "null"},
                                         {"c", ""},
                                         {"d", ""},
                                         {"e", "x"}},
                                        {},
                                        {},
                                        {}};
    EXPECT_EQ(std::get<std::vector<RunKeys>>(runs), expected);
}

TEST(ScenarioJson, TheFormIsCheckedInFileOrderAfterTheSyntax) {
    const struct {
        std::string text;
        const char* outcome;
    } cases[] = {
        {"[]", "0 runs"},
        {"\"\"", "0 runs"},
        // An object is no array of runs, even with members without names.
        {"{}", "\"s.json\" must hold an array of runs"},
        {R"({"": {"time": 1}})", "\"s.json\" must hold an array of runs"},
        {"5", "\"s.json\" must hold an array of runs"},
        // Of two equal keys one would be lost without a word.
        {R"([{"time": 1}, {"e": 2, "reflux": 1, "e": "x"}])", "run 2: the key \"e\" is given twice"},
        {R"([{"time": 1, "time": 1}])", "run 1: the key \"time\" is given twice"},
        // The parser would end the text at a NUL byte and ignore what follows.
        {std::string("[{\"time\": 1}]\0[{\"time\": 2}]", 27), "\"s.json\" is not valid JSON (line 1: a NUL byte)"},
        {R"({"": {}, "a": 2})", "\"s.json\" must hold an array of runs"},
        {R"([{"time": 1}, 3, {"reflux": [1]}])", "run 2 is not an object"},
        {R"([{"reflux": [1]}, 3])", "run 1, \"reflux\" must be a single value"},
        {R"([{"reflux": {"a": 1}, "reflux": 2}])", "run 1, \"reflux\" must be a single value"},
        {R"([3, {)", "\"s.json\" is not valid JSON (line 1: expected key string)"},
        {R"([{"reflux": 1e400}])", "\"s.json\" is not valid JSON (line 1: number overflow parsing '1e400')"},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome(c.text), c.outcome) << c.text;
}

TEST(ScenarioJson, SyntaxErrorsAreToldByLineInTheProgramsWords) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "line 1: expected value"},
        {"[{\"mode\": \n", "line 2: expected value"},
        {"[1,]", "line 1: expected value"},
        {"[x]", "line 1: expected value"},
        {"{\"exponent\": x}", "line 1: expected value"},  // the text read is no part of the parser's message
        {"{\"a\": 1, \"; expected end of input\": x}", "line 1: expected value"},
        {"[tx]", "line 1: expected 'true'"},
        {"{\"a\": fals}", "line 1: expected 'false'"},
        {"[\n  nul ]", "line 2: expected 'null'"},
        {"[tr\nue]", "line 1: expected 'true'"},
        {"[1 2]", "line 1: expected ']' or ','"},
        {"[1 \"ab", "line 1: expected ']' or ','"},
        {"{\"a\":1 \"b\":2}", "line 1: expected '}' or ','"},
        {"{\"a\"\n\n 1}", "line 3: expected ':'"},
        {"{x: 1}", "line 1: expected key string"},
        {"{\"a\":1,}", "line 1: expected key string"},
        {"{\"a\": 1} x", "line 1: garbage after data"},
        {"[-x]", "line 1: expected digits after -"},
        {"[1.]", "line 1: need at least one digit after '.'"},
        {"[1e+]", "line 1: need at least one digit in exponent"},
        {"[\"abc", "line 1: unterminated string"},
        {"[\n\"ab\ncd\"]", "line 2: invalid code sequence"},
        {"[\"\xff\"]", "line 1: invalid code sequence"},
        {"[\"\\x\"]", "line 1: invalid escape sequence"},
        {"[\"\\u12\"]", "line 1: invalid escape sequence"},
        {"[\"\\uDC00\"]", "line 1: invalid codepoint, stray low surrogate"},
        {"[\"\\uD800x\"]", "line 1: invalid codepoint, stray high surrogate"},
        {"[\"\\uD800\\x\"]", "line 1: expected codepoint reference after high surrogate"},
        {"[\"\\uD800\\u0041\"]", "line 1: expected low surrogate after high surrogate"},
        {"\xef\xbb[]", "line 1: expected value"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(c.text), std::string("\"s.json\" is not valid JSON (") + c.error + ")") << c.text;
}

}  // namespace
}  // namespace corvane::batch
