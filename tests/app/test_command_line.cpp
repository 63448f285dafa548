// What CLI11 reads from the command line, and how what it leaves over is
// refused: first argument first, in the program's own words.

#include <gtest/gtest.h>

#include "batch/command_line.h"

namespace corvane::batch {
namespace {

// Hands argument lists straight to read_command_line and checks the variant that comes back, which
// holds either an OptionError or a CommandLine. The first test keeps its cases in a table and
// compares the whole message for each row. The second sends one long list through and checks run
// keys, session settings and scenario separately, so a value that lands in the wrong place shows
// up.
TEST(CommandLine, ArgumentsNamingNoOptionAreRefusedInTheirOrder) {
    // Some rows hold two faults, and the message must name the one that comes first: --bogus is
    // reported, not the --time after it that lacks a value. A --help in front does not excuse a
    // later fault.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--bogus", "--time"}, "unknown option --bogus (see corvane-batch --help)"},
        {{"--bogus=1", "--zf", "abc"}, "unknown option --bogus (see corvane-batch --help)"},
        {{"stray", "--time"}, "unexpected argument \"stray\""},
        {{"--time", "1", "stray"}, "unexpected argument \"stray\""},
        {{"--help", "--time"}, "--time needs a value"},
        {{"--", "--zf", "1"}, "unexpected argument \"--\""},
        {{"-x"}, "unexpected argument \"-x\""},
        {{""}, "unexpected argument \"\""},
        {{"---x"}, "unknown option ---x (see corvane-batch --help)"},
        {{"--=5"}, "unknown option -- (see corvane-batch --help)"},
        {{"--ZF", "0.2"}, "unknown option --ZF (see corvane-batch --help)"},
        {{"-h"}, "unexpected argument \"-h\""},
    };
    for (const auto& c : cases) {
        const auto read = read_command_line(c.args);
        const OptionError* err = error_of(read);
        ASSERT_NE(err, nullptr) << c.message;
        EXPECT_EQ(err->message, c.message);
    }
}

TEST(CommandLine, ValuesAreTakenAsGivenAndTheLaterOfTwoHolds) {
    const auto read = read_command_line({"--zf=0.2", "--zf", "0.3", "--reflux", "-1", "--name", "--quiet",
                                         "--time=", "--system=a=b", "--overwrite=no", "--json", "", "--base=out"});
    ASSERT_EQ(error_of(read), nullptr) << error_of(read)->message;
    const CommandLine& line = std::get<CommandLine>(read);
    // The two zf values leave a single entry, 0.3. Values stay text, and -1 and --quiet count as
    // values because the option before them still needs one.
    const RunKeys expected{{"zf", "0.3"}, {"reflux", "-1"}, {"name", "--quiet"}, {"time", ""}, {"system", "a=b"}};
    EXPECT_EQ(line.run_keys, expected);
    EXPECT_FALSE(line.session.quiet);     // it was the name's value
    EXPECT_TRUE(line.session.overwrite);  // a flag takes no value; what follows '=' is ignored
    EXPECT_TRUE(line.session.write_files);
    EXPECT_FALSE(line.session.help);
    EXPECT_EQ(line.session.json_path, "");
    EXPECT_EQ(line.session.base, "out");
    EXPECT_EQ(line.scenario, "");
}

}  // namespace
}  // namespace corvane::batch
