// The batch program run as a user runs it: its exit status, what it prints
// on stderr and the files it leaves.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "../support/scratch_folder.h"
#include "batch/files_module.h"

namespace {

namespace fs = std::filesystem;

struct Finished {
    int exit_code = -1;
    std::string err;
};

using corvane::testing_files::file_text;

// Runs the program with `args` (shell words) in `dir`, without the runtime
// folder variable that the toolkit would warn about; `out` redirects its
// standard output.
Finished run_program(const fs::path& dir, const std::string& args, const std::string& out = "> out.txt") {
    const std::string command = "cd '" + dir.string() + "' && env -u XDG_RUNTIME_DIR '" CORVANE_BATCH_PROGRAM "' " +
                                args + " " + out + " 2> err.txt";
    const int status = std::system(command.c_str());
    Finished f;
    f.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    f.err = file_text(dir / "err.txt");
    return f;
}

class BatchProgram : public ::testing::Test {
protected:
    const corvane::testing_files::ScratchFolder scratch_{"corvane_batch_program"};
    const fs::path dir_ = scratch_.path();
};

TEST_F(BatchProgram, PrintsOnlyItsOwnLines) {
    const struct {
        const char* args;
        bool files;
    } cases[] = {
        {"--quiet --time 1 --base .", true},
        {"--quiet --time 1 --no-files", false},
        {"--help", false},
    };
    for (const auto& c : cases) {
        const Finished f = run_program(dir_, c.args);
        EXPECT_EQ(f.exit_code, 0) << c.args;
        EXPECT_EQ(f.err, "") << c.args;
        EXPECT_EQ(fs::exists(dir_ / "Results/Selm_Distillation_Data/Varn_Distillation_Simulation_Data_Results.xlsx"),
                  c.files)
            << c.args;
        fs::remove_all(dir_ / "Results");
    }
}

// The window toolkit is loaded only with the module that saves files: the
// program itself names none of its libraries, and the module is found beside
// it (the first test above writes files through it).
TEST_F(BatchProgram, TheToolkitComesOnlyWithTheFileSavingModule) {
    const std::string program = file_text(CORVANE_BATCH_PROGRAM);
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(program.find("libQt6"), std::string::npos);
    const fs::path module = fs::path(CORVANE_BATCH_PROGRAM).parent_path() / corvane::batch::kFilesModuleFile;
    EXPECT_NE(file_text(module).find("libQt6Widgets"), std::string::npos);

    const auto missing = corvane::batch::load_files_module(dir_.string());
    const std::string* why = std::get_if<std::string>(&missing);
    ASSERT_NE(why, nullptr);
    EXPECT_NE(why->find(corvane::batch::kFilesModuleFile), std::string::npos) << *why;
}

// Every failure ends with its exit status and one line per cause; none ends
// the program by a signal.
TEST_F(BatchProgram, FailuresEndWithTheirStatusAndALinePerCause) {
    std::ofstream(dir_ / "blocker") << "a regular file";
    std::ofstream(dir_ / "deep.json") << std::string(100000, '[') << std::string(100000, ']');
    std::ofstream(dir_ / "study.json") << R"({"base": {"time": 1}, "sweep": {"reflux": [1, 2]}})";
    fs::create_directories(dir_ / "Results");
    fs::create_directories(dir_ / "elsewhere");
    std::ofstream(dir_ / "elsewhere" / "keep") << "kept";
    fs::create_directory_symlink("../elsewhere", dir_ / "Results" / "Selm_Distillation_Linked");
    ASSERT_EQ(run_program(dir_, "--study study.json --shard 1/1 --quiet --table part.csv").exit_code, 0);
    const struct {
        const char* args;
        int exit_code;
        const char* cause;
        int lines;
        const char* out = "> out.txt";  // the redirection of standard output
    } cases[] = {
        {"--scenario .", 2, "\".\" is a folder, not a scenario file", 1},
        {"--scenario deep.json", 2, "nested deeper than 32 levels", 1},
        {"--name 'bad name' --overwrite", 2, "--name: the name \"bad name\" must be", 1},
        {"--quiet --time 1 --base blocker", 4, "run 1: workbook not saved: cannot create the results folder", 2},
        // A link in the results folder's place is neither followed nor removed.
        {"--quiet --time 1 --name Linked --overwrite", 3,
         "the results folder \"./Results/Selm_Distillation_Linked/\" is a link; neither it nor what it points to is "
         "replaced",
         1},
        // A full or closed standard output.
        {"--quiet --time 1 --no-files", 1, "cannot write to standard output", 1, "> /dev/full"},
        {"--quiet --time 1 --no-files", 1, "cannot write to standard output", 1, ">&-"},
        {"--help", 1, "cannot write to standard output", 1, "> /dev/full"},
        {"--study study.json --no-files --quiet", 1, "cannot write the table to standard output", 1, "> /dev/full"},
        {"--merge part.csv", 1, "cannot write the table to standard output", 1, "> /dev/full"},
    };
    for (const auto& c : cases) {
        const Finished f = run_program(dir_, c.args, c.out);
        EXPECT_EQ(f.exit_code, c.exit_code) << c.args << "\n" << f.err;
        EXPECT_NE(f.err.find(c.cause), std::string::npos) << c.args << "\n" << f.err;
        EXPECT_EQ(std::count(f.err.begin(), f.err.end(), '\n'), c.lines) << c.args << "\n" << f.err;
    }
    EXPECT_EQ(file_text(dir_ / "elsewhere" / "keep"), "kept");
    EXPECT_TRUE(fs::is_symlink(dir_ / "Results" / "Selm_Distillation_Linked"));
}

// A closed pipe and a file-size limit end the program with a line and its
// exit status, not by a signal (SIGPIPE, SIGXFSZ).
TEST_F(BatchProgram, AClosedPipeOrAFileSizeLimitEndsWithALineNotASignal) {
    const struct {
        const char* shell;  // the program's run, as "P ARGS", and its status written to rc.txt
        int exit_code;
        const char* cause;
    } cases[] = {
        {"(P --time 1 --no-files; echo \\$? > rc.txt) | true", 1, "cannot write to standard output"},
        {"ulimit -f 64; P --quiet --time 1 --name Limited > /dev/null; echo \\$? > rc.txt", 4, "File too large"},
    };
    for (const auto& c : cases) {
        std::string shell = c.shell;
        shell.replace(shell.find('P'), 1, "env -u XDG_RUNTIME_DIR '" CORVANE_BATCH_PROGRAM "'");
        const std::string command = "cd '" + dir_.string() + "' && sh -c \"" + shell + "\" 2> err.txt";
        std::system(command.c_str());
        EXPECT_EQ(file_text(dir_ / "rc.txt"), std::to_string(c.exit_code) + "\n") << c.shell;
        const std::string err = file_text(dir_ / "err.txt");
        EXPECT_NE(err.find(c.cause), std::string::npos) << c.shell << "\n" << err;
    }
    // No part of a figure under its name.
    for (const auto& entry : fs::directory_iterator(dir_ / "Results" / "Selm_Distillation_Limited"))
        EXPECT_LE(fs::file_size(entry.path()), 64u * 512u) << entry.path();
}

// Two sessions into one results folder, started together: one writes its
// runs, the other is refused at once (no run made), naming the folder and
// the process that holds it; with --overwrite too.
TEST_F(BatchProgram, TwoSessionsStartedTogetherNeverShareAFolder) {
    const fs::path folder = dir_ / "Results" / "Selm_Distillation_Same";
    for (const std::string overwrite : {"", " --overwrite"}) {
        SCOPED_TRACE(overwrite);
        fs::remove_all(dir_ / "Results");
        if (!overwrite.empty()) {
            fs::create_directories(folder);
            std::ofstream(folder / "old.txt") << "an earlier session";
        }
        std::string command = "cd '" + dir_.string() + "' || exit 1;";
        for (const char* who : {"a", "b"})
            command +=
                std::string(" (env -u XDG_RUNTIME_DIR '" CORVANE_BATCH_PROGRAM "' --quiet --time 2 --name Same") +
                overwrite + " > " + who + ".out 2> " + who + ".err; echo $? > " + who + ".rc) &";
        command += " wait";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const std::string a = file_text(dir_ / "a.rc"), b = file_text(dir_ / "b.rc");
        ASSERT_TRUE((a == "0\n" && b == "3\n") || (a == "3\n" && b == "0\n")) << "exit statuses " << a << " and " << b;
        const std::string loser = a == "3\n" ? "a" : "b";
        const std::string err = file_text(dir_ / (loser + ".err"));
        EXPECT_EQ(
            err.rfind("corvane-batch: the results folder \"./Results/Selm_Distillation_Same/\" is in use by another "
                      "session (process ",
                      0),
            0u)
            << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(file_text(dir_ / (loser + ".out")).find("Time:"), std::string::npos) << "the refused session ran";
        EXPECT_TRUE(fs::exists(folder / "Varn_Distillation_Same_Run1_Startup_F3.PNG"));
        EXPECT_FALSE(fs::exists(folder / "old.txt"));
        EXPECT_FALSE(fs::exists(dir_ / "Results" / ".Selm_Distillation_Same.lock")) << "the lock is let go at the end";
    }
}

// --overwrite over an old results folder that cannot be emptied (a folder
// in it is read-only) is refused before any run, the old folder as it was
// and nothing hidden left beside it. Root may empty any folder: the program
// then runs as another user.
TEST_F(BatchProgram, OverwritingAFolderThatCannotBeEmptiedIsRefused) {
    const fs::path base = dir_ / "user";
    const fs::path old = base / "Results" / "Selm_Distillation_Kept" / "figures";
    fs::create_directories(old);
    std::ofstream(old / "F1.PNG") << "an earlier figure";
    std::string as_user;
    if (::geteuid() == 0) {
        as_user = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        for (const fs::path& p : {base, base / "Results", old.parent_path(), old, old / "F1.PNG"})
            ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0) << p;
    }
    fs::permissions(old, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const std::string command = "cd '" + base.string() + "' && env -u XDG_RUNTIME_DIR " + as_user +
                                "'" CORVANE_BATCH_PROGRAM
                                "' --quiet --time 1 --name Kept --overwrite > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    fs::permissions(old, fs::perms::owner_write, fs::perm_options::add);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    const std::string err = file_text(base / "err.txt");
    EXPECT_EQ(err, "corvane-batch: the results folder \"./Results/Selm_Distillation_Kept/\" cannot be written: \"" +
                       (fs::path("./Results/Selm_Distillation_Kept") / "figures").string() +
                       "\" cannot be emptied: Permission denied\n");
    EXPECT_EQ(file_text(old / "F1.PNG"), "an earlier figure");
    EXPECT_EQ(corvane::testing_files::names_in(base / "Results"), std::vector<std::string>{"Selm_Distillation_Kept"});
}

// A study replacing an earlier one and killed part way leaves the earlier
// study as it was.
TEST_F(BatchProgram, AKilledStudyLeavesTheStudyItWouldReplace) {
    const fs::path folder = dir_ / "Results" / "Study_Data";
    fs::create_directories(folder);
    std::ofstream(folder / "Study_Data.csv") << "the earlier table";
    // Sixty ten-minute runs on one thread take seconds; the study is killed after one.
    std::ofstream(dir_ / "long.json")
        << R"({"base": {"time": 10}, "sweep": {"reflux": {"from": 1, "to": 4, "steps": 60}}})";
    const std::string command = "cd '" + dir_.string() +
                                "' && env -u XDG_RUNTIME_DIR timeout -s KILL 1 '" CORVANE_BATCH_PROGRAM
                                "' --study long.json --jobs 1 --overwrite --quiet "
                                "--table t.csv > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGKILL) << "the study ended before it was killed";
    EXPECT_EQ(file_text(folder / "Study_Data.csv"), "the earlier table");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// The settings files the window saves and the web page's link carries
// (tests/settings/) run as they are: no value held to its bounds, every
// setting in the summary as the file gives it.
TEST_F(BatchProgram, RunsTheSharedSettingsFilesAsTheyAre) {
    const struct {
        const char* file;
        const char* summary_key;
        nlohmann::json expected;
    } cases[] = {
        {"every_setting.json", "",
         nlohmann::json{{"system", "Methanol-Isopropanol System"},
                        {"sim_mode", "Design Simulation"},
                        {"mode", "Startup"},
                        {"stages", 12},
                        {"tolerance", "precise"},
                        {"t_intervention", 90}}},
        {"every_closed_loop_setting.json", "closed_loop",
         nlohmann::json{
             {"top", "distillate-flow"},
             {"bottom", "reboiler-power"},
             {"drum_loop", {{"set_point", 6.5}, {"gain", 0.125}, {"reset_time", 90}}},
             {"sump_loop", {{"set_point", 18}, {"gain", 3.5}, {"reset_time", 0}}},
             {"temperature_loop", {{"stage", 7}, {"on", "duty"}, {"lag", 2.5}, {"gain", 1.5}, {"reset_time", 45}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Finished f = run_program(dir_, std::string("--scenario '" CORVANE_SETTINGS_DIR "/") + c.file +
                                                 "' --no-files --quiet --json summary.json");
        ASSERT_EQ(f.exit_code, 0) << f.err;
        EXPECT_EQ(f.err, "") << "a value was held to its bounds";
        const nlohmann::json run = nlohmann::json::parse(file_text(dir_ / "summary.json"))["runs"][0];
        const nlohmann::json& part = *c.summary_key ? run[c.summary_key] : run;
        for (const auto& [key, value] : c.expected.items()) {
            if (!value.is_object()) {
                EXPECT_EQ(part[key], value) << key;
                continue;
            }
            for (const auto& [inner, v] : value.items()) EXPECT_EQ(part[key][inner], v) << key << "." << inner;
        }
    }
}

}  // namespace
