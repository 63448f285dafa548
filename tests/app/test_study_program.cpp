// Parameter studies as the batch program makes them: the table does not
// depend on the number of threads or machines, the study folder holds the
// table and the figure, and bad inputs end with one line and status 2.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "batch/files_module.h"
#include "session/folder_lock.h"
#include "study_fixture.h"

namespace corvane::batch {
namespace {

using testing::file_text;
using testing::names_in;
using testing::StudyFolder;
using testing::without_runtimes;
namespace fs = std::filesystem;

// Two feed compositions by three reflux ratios, one minute each.
constexpr const char* kSmallStudy =
    R"({"base": {"mode": "startup", "time": 1},
        "sweep": {"zf": [0.1, 0.3], "reflux": {"from": 1.0, "to": 3.0, "steps": 3}}})";

using StudyTables = StudyFolder;

// The same six-point study is run whole with one job, whole with two jobs, and as two shards that
// are then merged. The tables are compared through without_runtimes, because the last column,
// runtime_s, is measured anew in each run and cannot be expected to repeat. The table of one job
// is the reference for the rest of the test.
TEST_F(StudyTables, AreTheSameForAnyNumberOfJobsAndWhenMergedFromShards) {
    const std::string study = write("study.json", kSmallStudy);
    const std::vector<std::string> quiet{"--study", study, "--no-files", "--quiet"};
    // Runs the study with the extra arguments added to a fresh copy of the quiet ones, so one
    // call's options do not reach the next. It also expects status 0 and an empty error stream,
    // which is why the shard calls below can ignore the returned table.
    const auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = quiet;
        args.insert(args.end(), more.begin(), more.end());
        const testing::StudyOutcome o = run(args);
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.err, "");
        return o.out;
    };
    const std::string one_job = with({"--jobs", "1"});
    // One header and 2 x 3 = 6 points give 7 lines, and counting newlines also shows that the last
    // row is ended by one.
    EXPECT_EQ(std::count(one_job.begin(), one_job.end(), '\n'), 7);
    EXPECT_EQ(one_job.substr(0, one_job.find('\n')),
              "zf,reflux,t_last,xD,D,xB,B,warning,stop_reason,stop_detail,scored_loop,IAE,ISE,overshoot_percent,rise_"
              "time_s,settling_time_s,runtime_s");
    // The first row starts just past the header's newline. Its first 13 characters hold zf 0.1,
    // reflux 1, the last time of 60 s (the base's one minute) and xD to two decimals, so a small
    // change in the later digits does not fail the test.
    EXPECT_EQ(one_job.substr(one_job.find('\n') + 1, 13), "0.1,1,60,0.52");
    EXPECT_EQ(without_runtimes(with({"--jobs", "2"})), without_runtimes(one_job));

    // The parts are written to files and given to the merge in any order.
    with({"--shard", "2/2", "--table", path("part2.csv")});
    // This part is computed with two jobs and the other with the default, so the merge also has to
    // hold across parts made with different job counts.
    with({"--shard", "1/2", "--jobs", "2", "--table", path("part1.csv")});
    // Part 2 is named before part 1, yet the rows must come out in the order of the whole study.
    // Without --table the merged table goes to standard output, where it can be compared directly.
    const testing::StudyOutcome merged = run({"--merge", path("part2.csv"), path("part1.csv")});
    EXPECT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(without_runtimes(merged.out), without_runtimes(one_job));

    // Parts whose lines end in CRLF (saved by another system's editor) merge the same.
    for (const char* part : {"part1.csv", "part2.csv"}) {
        std::string crlf;
        // Both branches of the conditional are made strings so that they have one type: a newline
        // becomes two characters and any other character is copied as it is.
        for (char ch : file_text(path(part))) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        write(std::string("crlf_") + part, crlf);
    }
    const testing::StudyOutcome from_crlf = run({"--merge", path("crlf_part1.csv"), path("crlf_part2.csv")});
    EXPECT_EQ(from_crlf.status, 0) << from_crlf.err;
    // Here the runtimes are compared too. Both merges read the same two part files and compute no
    // point again, so even runtime_s has to match to the last character.
    EXPECT_EQ(from_crlf.out, merged.out);

    // --table through a link writes the file the link points to; the link stays.
    std::ofstream(path("target.csv")) << "an earlier table";
    // The link's target is relative, so it is resolved from the folder that holds the link and not
    // from the working directory of the test.
    fs::create_symlink("target.csv", path("link.csv"));
    ASSERT_EQ(run({"--merge", path("part1.csv"), path("part2.csv"), "--table", path("link.csv")}).status, 0);
    // Reading the table back through link.csv would not tell a followed link from one replaced by
    // a new file. So the link itself is checked here, and the content is read from target.csv.
    EXPECT_TRUE(fs::is_symlink(path("link.csv")));
    EXPECT_EQ(without_runtimes(file_text(path("target.csv"))), without_runtimes(one_job));
}

// A study of the closed-loop column names its model and configuration in
// every row, after the swept keys (a study of the built-in column has no
// such columns: its table is as it was, above); its parts merge as any
// study's, and a part whose configuration names none is refused.
TEST_F(StudyTables, OfTheClosedLoopColumnNameItsModelAndConfiguration) {
    const std::string study = write("study.json", R"({"base": {"mode": "startup", "time": 1, "model": "closed-loop",
        "top": "reflux-flow", "reflux-flow": 0.165}, "sweep": {"drum-gain": [0.05, 0.1]}})");
    // The whole study is the reference for the merge below. Its base names the top configuration
    // but no bottom one, so the reboiler-power seen in the rows is filled in by the program.
    const testing::StudyOutcome whole = run({"--study", study, "--no-files", "--quiet"});
    ASSERT_EQ(whole.status, 0) << whole.err;
    std::istringstream lines(whole.out);
    std::string header, first, second;
    std::getline(lines, header);
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_EQ(header,
              "drum-gain,model,top,bottom,t_last,xD,D,xB,B,warning,stop_reason,stop_detail,scored_loop,IAE,ISE,"
              "overshoot_percent,rise_time_s,settling_time_s,runtime_s");
    // rfind with position 0 can match only at the start of the text, so a result of 0 means that
    // the row begins with this prefix. The prefix covers the swept value, the three naming columns
    // and the last time, 60 s.
    EXPECT_EQ(first.rfind("0.05,closed-loop,reflux-flow,reboiler-power,60,", 0), 0u) << first;
    EXPECT_EQ(second.rfind("0.1,closed-loop,reflux-flow,reboiler-power,60,", 0), 0u) << second;

    // shard[0] is the digit before the slash, so shard 1/2 is written to part1.csv and shard 2/2
    // to part2.csv.
    for (const char* shard : {"1/2", "2/2"})
        ASSERT_EQ(run({"--study", study, "--no-files", "--quiet", "--shard", shard, "--table",
                       path(std::string("part") + shard[0] + ".csv")})
                      .status,
                  0);
    const testing::StudyOutcome merged = run({"--merge", path("part1.csv"), path("part2.csv")});
    EXPECT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(without_runtimes(merged.out), without_runtimes(whole.out));

    std::string part = file_text(path("part2.csv"));
    // The search text spans two cells to find the model cell of a data row, but only its first 11
    // characters, the length of "closed-loop", are replaced. The row keeps its number of cells, so
    // the refusal must come from the unknown name and not from the row's shape.
    part.replace(part.find("closed-loop,reflux-flow"), 11, "sideways");
    write("bad_part2.csv", part);
    const testing::StudyOutcome refused = run({"--merge", path("part1.csv"), path("bad_part2.csv")});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("model \"sideways\" names none"), std::string::npos) << refused.err;
}

// PNG width and height from the image header.
std::pair<unsigned, unsigned> png_size(const std::string& png) {
    // Reads four bytes as one big-endian number, the byte order of PNG. For example 00 00 0E 10
    // gives 14 x 256 + 16 = 3600. The cast to unsigned char matters where char is signed: a byte
    // of 0x80 or more would otherwise be sign-extended and overwrite the higher bytes already
    // gathered.
    const auto word = [&](std::size_t at) {
        unsigned v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(png.at(at + i));
        return v;
    };
    // A PNG starts with an 8-byte signature, then the header chunk's 4-byte length and 4-byte
    // type. The width therefore starts at byte 16 and the height at byte 20.
    return {word(16), word(20)};
}

using StudyFiles = StudyFolder;

// The study folder's table and figure (3600 x 1800 PNG) from `base`.
void expect_study_folder(const fs::path& base, const std::string& table) {
    // The table is compared byte for byte, runtimes included, so `table` must come from the very
    // run or merge that wrote this folder.
    const fs::path folder = base / "Results" / "Study_Data";
    EXPECT_EQ(file_text(folder / "Study_Data.csv"), table);
    const std::string png = file_text(folder / "Study_Data.png");
    // Width and height end at byte 24, so this check keeps png_size from reading past the text,
    // where at() would throw. A failed assertion leaves only this helper; the calling test goes
    // on.
    ASSERT_GT(png.size(), 24u);
    // The signature's first byte is not a letter, so the comparison starts at the second one.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(png_size(png), std::make_pair(3600u, 1800u));
}

// One folder goes through its whole life here: made, refused a second time, replaced when asked,
// and then made again under another base from merged shards. The steps build on each other, since
// the refusal needs the folder of the first run and the merge is compared with the table of the
// replacing run.
TEST_F(StudyFiles, HoldTheTableAndAFigureOf3600By1800AndAreNotOverwrittenUnasked) {
    // The figure is drawn by a module loaded at run time from the folder of the batch program. The
    // result holds either the saving function or a text that says why loading failed.
    const auto loaded = load_study_plot_module(fs::path(CORVANE_BATCH_PROGRAM).parent_path().string());
    // The streamed text is evaluated only when the assertion fails. This matters because std::get
    // for the string would throw while the variant holds the function.
    ASSERT_TRUE(std::holds_alternative<SaveStudyPlot>(loaded)) << std::get<std::string>(loaded);
    // This is a reference into `loaded`, which therefore has to stay alive for as long as `save`
    // is used.
    const SaveStudyPlot& save = std::get<SaveStudyPlot>(loaded);
    const std::string study = write("s.json", kSmallStudy);
    // The table is also written outside the study folder, which gives expect_study_folder a second
    // copy of the same run to compare with. There is no --quiet, because the progress line is
    // checked below.
    const std::vector<std::string> args{"--study", study, "--base", dir_.string(), "--table", path("table.csv")};

    const testing::StudyOutcome made = run(args, save);
    EXPECT_EQ(made.status, 0) << made.err;
    // Progress ends with the count of points.
    EXPECT_NE(made.err.find("corvane-batch: study: 6/6 points done in "), std::string::npos) << made.err;
    expect_study_folder(dir_, file_text(path("table.csv")));

    // The arguments are unchanged, so the folder left by the first run is the reason for status 3.
    const testing::StudyOutcome again = run(args, save);
    EXPECT_EQ(again.status, 3);
    EXPECT_NE(again.err.find("exists (--overwrite replaces it)"), std::string::npos) << again.err;
    std::vector<std::string> overwrite = args;
    overwrite.push_back("--overwrite");
    overwrite.push_back("--quiet");
    const testing::StudyOutcome replaced = run(overwrite, save);
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(replaced.err, "");

    // Shards write no folder; their merge with the study file writes it.
    for (const char* shard : {"1/2", "2/2"})
        ASSERT_EQ(run({"--study", study, "--shard", shard, "--quiet", "--base", path("shards"), "--table",
                       path(std::string("part") + shard[0] + ".csv")},
                      save)
                      .status,
                  0);
    // The shards were given this base and the saving function, and still not even the base folder
    // may have been created.
    EXPECT_FALSE(fs::exists(path("shards")));
    const testing::StudyOutcome merged =
        run({"--merge", path("part1.csv"), path("part2.csv"), "--study", study, "--base", path("shards")}, save);
    EXPECT_EQ(merged.status, 0) << merged.err;
    // table.csv now holds the rows of the replacing run. The shards computed the points again, so
    // the runtimes are left out here, while the folder check below uses the merge's own output and
    // can compare everything.
    EXPECT_EQ(without_runtimes(merged.out), without_runtimes(file_text(path("table.csv"))));
    expect_study_folder(path("shards"), merged.out);
}

// What stands in the study folder's place, or a base that cannot be
// written, stops the study before its first point, and nothing outside the
// results is touched: a link there is neither followed nor removed.
TEST_F(StudyFiles, AreNotWrittenThroughALinkNorOverAFileNorUnderABaseThatCannotBeWritten) {
    const std::string study = write("s.json", R"({"base": {"time": 1}, "sweep": {"reflux": [1, 2]}})");
    const fs::path place = dir_ / "b" / "Results" / "Study_Data";
    const fs::path elsewhere = dir_ / "v";
    // Each case puts something in the place of the study folder, or makes the base unusable, and
    // gives the status and text expected. The link to nothing is a case of its own because a check
    // that follows links would report that place as free. An occupied place ends with status 3, a
    // base that cannot be written with 4.
    const struct {
        const char* what;
        std::function<void()> make;
        std::string base;
        int status;
        const char* says;
    } cases[] = {
        {"a link to a folder", [&] { fs::create_directory_symlink("../../v", place); }, path("b"), 3, "is a link"},
        {"a link to nothing", [&] { fs::create_directory_symlink(dir_ / "none", place); }, path("b"), 3, "is a link"},
        {"a file", [&] { std::ofstream(place) << "a file"; }, path("b"), 3, "is not a folder"},
        {"a base that is a file", [&] { std::ofstream(dir_ / "f") << "a file"; }, path("f"), 4,
         "\" cannot be written: cannot create"},
    };
    for (const auto& c : cases) {
        // remove_all deletes a link itself and does not follow it, so clearing the previous case
        // does not reach through its link into `elsewhere`.
        fs::remove_all(dir_ / "b");
        fs::remove_all(elsewhere);
        // Only the parent is created, since the case's own step has to make the entry at `place`.
        // From that parent, b/Results, the relative target ../../v leads to `elsewhere`.
        fs::create_directories(place.parent_path());
        fs::create_directories(elsewhere);
        std::ofstream(elsewhere / "keep") << "kept";
        c.make();
        // --overwrite is given on purpose: leave to replace a study folder must not extend to a
        // link or a plain file. The saver reports success without writing, so a refusal cannot
        // come from the figure.
        const testing::StudyOutcome o =
            run({"--study", study, "--base", c.base, "--overwrite", "--table", path("t.csv")},
                [](const StudyPlot&, const std::string&) { return std::nullopt; });
        EXPECT_EQ(o.status, c.status) << c.what << "\n" << o.err;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << c.what << "\n" << o.err;
        // The run is not quiet, so a study that had started its points would have reported them;
        // their absence here carries meaning.
        EXPECT_EQ(o.err.find("points done"), std::string::npos) << c.what << ": no point runs\n" << o.err;
        EXPECT_EQ(file_text(elsewhere / "keep"), "kept") << c.what;
        // Any temporary folder or lock file left in Results would appear as another name. In the
        // case of the base that is a file, Results is empty and the loop has nothing to check.
        for (const std::string& name : names_in(place.parent_path()))
            EXPECT_EQ(name, "Study_Data") << c.what << ": nothing else is left beside it";
    }
}

// With --overwrite the old study stays whole until the new one holds its
// table and figure: a figure that cannot be saved leaves it as it was.
TEST_F(StudyFiles, AreReplacedOnlyOnceTheNewStudyIsComplete) {
    const std::string study = write("s.json", R"({"base": {"time": 1}, "sweep": {"reflux": [1, 2]}})");
    const fs::path folder = dir_ / "Results" / "Study_Data";
    fs::create_directories(folder);
    std::ofstream(folder / "Study_Data.csv") << "the old table";
    // --overwrite is part of the arguments, since the folder already exists and would otherwise be
    // refused.
    const std::vector<std::string> args{"--study",     study,     "--base",  dir_.string(),
                                        "--overwrite", "--quiet", "--table", path("t.csv")};

    // Starts as false, so the check after the failing run also proves that the saver was called.
    bool old_kept_while_saving = false;
    // The saver runs when the points are done and the figure is due, so it can look at the old
    // folder at that moment. A returned text means that saving failed, and nullopt means success.
    const testing::StudyOutcome failed = run(args, [&](const StudyPlot&, const std::string&) {
        old_kept_while_saving = file_text(folder / "Study_Data.csv") == "the old table";
        return std::optional<std::string>("no room for the figure");
    });
    EXPECT_EQ(failed.status, 4) << failed.err;
    EXPECT_TRUE(old_kept_while_saving);
    EXPECT_EQ(file_text(folder / "Study_Data.csv"), "the old table");
    // The old folder must be the only entry: the unfinished new study has been removed, and
    // nothing used to guard the place stays behind.
    EXPECT_EQ(names_in(dir_ / "Results"), std::vector<std::string>{"Study_Data"});

    // The same arguments now succeed. The flag is set again inside this saver, so it tells of this
    // run and not of the failed one; that the saver was called at all is shown by the figure's
    // text below.
    const testing::StudyOutcome made = run(args, [&](const StudyPlot&, const std::string& png) {
        old_kept_while_saving = file_text(folder / "Study_Data.csv") == "the old table";
        std::ofstream(png) << "a figure";
        return std::nullopt;
    });
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_TRUE(old_kept_while_saving);
    // Both files come from one run, so they must agree in full, runtimes included.
    EXPECT_EQ(file_text(folder / "Study_Data.csv"), file_text(path("t.csv")));
    EXPECT_EQ(file_text(folder / "Study_Data.png"), "a figure");
    EXPECT_EQ(names_in(dir_ / "Results"), std::vector<std::string>{"Study_Data"});
}

// One writer at a time: a study whose folder another study or session holds
// is refused before any point runs, naming the holder; a folder that comes
// into a free place while the study runs is not replaced, and the study's
// complete files are kept beside it and named.
TEST_F(StudyFiles, NeverMixWithAnotherWriterNorReplaceAFolderTheyDidNotSettle) {
    const std::string study = write("s.json", R"({"base": {"time": 1}, "sweep": {"reflux": [1, 2]}})");
    const fs::path folder = dir_ / "Results" / "Study_Data";
    const std::vector<std::string> args{"--study",     study,     "--base",  dir_.string(),
                                        "--overwrite", "--quiet", "--table", path("t.csv")};
    const auto saves_figure = [](const StudyPlot&, const std::string& png) {
        std::ofstream(png) << "a figure";
        return std::nullopt;
    };
    {
        // The lock lives until the end of this block, which is why the block exists: the run after
        // it needs the folder free. The lock is held by this same process, so a refusal has to
        // work within one process too and names its own process number.
        auto held = FolderLock::take(folder);
        ASSERT_TRUE(std::holds_alternative<FolderLock>(held));
        const testing::StudyOutcome refused = run(args, saves_figure);
        EXPECT_EQ(refused.status, 3) << refused.err;
        // The whole error text is compared, including its final newline, so no progress or second
        // message can have been written with it.
        EXPECT_EQ(refused.err, "corvane-batch: the study folder \"" + folder.string() +
                                   "/\" is in use by another session (process " + std::to_string(::getpid()) +
                                   "); only one writes into a folder at a time\n");
        // Neither taking the lock nor the refused run may create the study folder, as the next run
        // depends on the place being free.
        EXPECT_FALSE(fs::exists(folder));
    }
    std::string built_in;
    // The place is free when this run starts, and the saver creates the folder while the study is
    // under way, as another writer would. --overwrite does not cover it, because the folder was
    // not there when the run settled what it may replace.
    const testing::StudyOutcome beaten = run(args, [&](const StudyPlot&, const std::string& png) {
        fs::create_directories(folder);
        std::ofstream(folder / "Study_Data.csv") << "another study's table";
        // The figure's path lies in the folder where the new study is being put together. Its
        // parent is kept so that the message and the files can be checked after the run.
        built_in = fs::path(png).parent_path().string();
        std::ofstream(png) << "a figure";
        return std::nullopt;
    });
    EXPECT_EQ(beaten.status, 4) << beaten.err;
    EXPECT_NE(beaten.err.find("a folder has come into"), std::string::npos) << beaten.err;
    EXPECT_NE(beaten.err.find("the study's files are in \"" + built_in + "/\""), std::string::npos) << beaten.err;
    EXPECT_EQ(file_text(folder / "Study_Data.csv"), "another study's table");
    // The finished table must still be there, equal to the copy written by --table, so hours of
    // computing are not lost to the collision.
    EXPECT_EQ(file_text(fs::path(built_in) / "Study_Data.csv"), file_text(path("t.csv")));
}

// A file the study reads or writes inside the study folder that --overwrite
// replaces would be lost with it: refused before any point runs, and the
// folder stays.
TEST_F(StudyFiles, FilesInsideTheFolderOverwriteReplacesAreRefused) {
    const fs::path folder = dir_ / "Results" / "Study_Data";
    fs::create_directories(folder);
    const std::string kept_study = (folder / "s.json").string();
    std::ofstream(kept_study) << R"({"base": {"time": 1}, "sweep": {"reflux": [1, 2]}})";
    // A copy of the study with the same text, outside the folder. In the first case only the table
    // then lies inside it, and in the second only the study file, so each refusal has one cause.
    const std::string study = write("s.json", file_text(kept_study));
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"--study", study, "--table", (folder / "t.csv").string()},
         "--table \"" + (folder / "t.csv").string() + "\" is inside the study folder"},
        {{"--study", kept_study, "--table", path("t.csv")},
         "--study \"" + kept_study + "\" is inside the study folder"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--base", dir_.string(), "--overwrite", "--quiet"});
        const testing::StudyOutcome o = run(args, [](const StudyPlot&, const std::string&) { return std::nullopt; });
        EXPECT_EQ(o.status, 2) << o.err;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("that --overwrite replaces; it would be lost"), std::string::npos) << o.err;
        // The study file must have survived, and the refused t.csv must not have been created
        // beside it.
        EXPECT_EQ(names_in(folder), std::vector<std::string>{"s.json"});
    }
}

using StudyInputs = StudyFolder;

// Good parts are made first, then damaged copies of them, then a table of cases is run in one
// loop. Each damaged file differs from a good one in one respect, so the expected text points at
// the check that must catch it.
TEST_F(StudyInputs, BadOnesEndWithOneLineAndStatus2) {
    // Parts of a two-point study and of another one to merge.
    const std::string sweep = R"("sweep": {"reflux": [1, 2]}})";
    // `sweep` ends with two closing braces, one for the sweep and one for the whole object, so
    // each base text opens the object and leaves it open.
    const std::string study = write("ok.json", R"({"base": {"time": 1}, )" + sweep);
    // Only the base's time differs. The parts of both studies have the same columns and number of
    // points, so their shape alone cannot tell them apart.
    const std::string other = write("other.json", R"({"base": {"time": 2}, )" + sweep);
    for (const auto& [file, shard, part] :
         {std::tuple{study, "1/2", "p1.csv"}, std::tuple{study, "2/2", "p2.csv"},
          std::tuple{other, "2/2", "other2.csv"}, std::tuple{study, "2/3", "p2of3.csv"}})
        ASSERT_EQ(run({"--study", file, "--shard", shard, "--quiet", "--table", path(part)}).status, 0);
    std::string cut = file_text(path("p2.csv"));
    // The search starts at the last character but one to step over the closing newline, and so
    // finds the one that ends the header. With "#\nh\n2\n" it finds index 3 and keeps the first
    // four characters, "#\nh\n".
    write("cut2.csv", cut.substr(0, cut.rfind('\n', cut.size() - 2) + 1));  // its one row dropped
    write("whole.csv", "reflux,t_last\n1,60\n");
    // Damaged parts: each change made to the text of a good one.
    const std::string p1 = file_text(path("p1.csv")), p2 = file_text(path("p2.csv"));
    // Replaces the first occurrence and works on its own copy of the text. A missing `from` is
    // reported, since the case would otherwise run on an undamaged part.
    const auto changed = [](std::string text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const std::string row2 = p2.substr(p2.rfind('\n', p2.size() - 2) + 1);
    const std::string header = "point,reflux,t_last,xD,D,";
    write("minus.csv", "# corvane-batch study 0000000000000000 part 1/1 of -6 points\npoint,x\n");
    write("huge.csv", "# corvane-batch study 0000000000000000 part 1/1 of 100000000 points\npoint,x\n");
    // Keeps the lines before the row, then the row through ",0." and one more digit, which ends
    // inside the xD cell. What remains after the point number is reflux, t_last and a piece of xD:
    // 3 cells where the header has 16.
    write("midnumber2.csv", p2.substr(0, p2.size() - row2.size() + row2.find(",0.") + 4));
    write("fewer2.csv", changed(p2, ",end,", ","));
    write("more2.csv", changed(p2, ",end,", ",end,x,"));
    write("word2.csv", changed(p2, ",60,", ",6O,"));
    write("flag2.csv", changed(p2, ",no,", ",maybe,"));
    write("reason2.csv", changed(p2, ",end,", ",dry,"));
    write("failed2.csv", changed(p2, ",end,", ",failed,"));
    write("detail2.csv", changed(p2, ",end,,", ",end,x\"y\","));  // quotes paired, text not quoted
    write("emptied1.csv", changed(p1, "\n1,", "\n\n1,"));
    write("extra1.csv", p1 + row2);
    // The two columns are swapped in both parts, so the headers agree with each other and only a
    // check of the column order can refuse them.
    write("swapped1.csv", changed(p1, header, "point,reflux,t_last,D,xD,"));
    write("swapped2.csv", changed(p2, header, "point,reflux,t_last,D,xD,"));
    // Both parts are renamed alike and zf is a valid run key, so the parts look sound by
    // themselves. The mismatch shows only against the study file given with the merge.
    write("renamed1.csv", changed(p1, header, "point,zf,t_last,xD,D,"));
    write("renamed2.csv", changed(p2, header, "point,zf,t_last,xD,D,"));
    fs::create_symlink(study, path("study_link.json"));
    // The length is given because the text holds a NUL byte, at which a plain conversion would
    // stop and leave a valid study. It is 26 characters, a newline, the NUL and 26 more: 54.
    write("nul.json", std::string("{\"sweep\": {\"reflux\": [1]}}\n\0{\"sweep\": {\"reflux\": [2]}}", 54));
    const std::string study_text = file_text(study);

    // A case with a study text is written to a file and run; one without uses its arguments as
    // they stand. Some values sit just past a limit: 1000 x 101 steps make 101000 points, above
    // 100000. Cell counts in the messages leave out the point number, so a good row of this study
    // has 16.
    const struct {
        const char* study;  // the file's text, or nullptr for the arguments alone
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {"{\"sweep\": {\"reflux\": [1]}, \"extra\": 1}", {}, "unknown key \"extra\""},
        {"{\"base\": {\"refluxx\": 1}, \"sweep\": {\"zf\": [0.1]}}", {}, "base: unknown key \"refluxx\""},
        {"{\"sweep\": {\"reflux\": [1], \"zff\": [0.1]}}", {}, "sweep: unknown key \"zff\""},
        {"{\"sweep\": {\"reflux\": [1], \"zf\": []}}", {}, "the grid is empty: \"zf\" has no value"},
        {"{\"sweep\": {\"reflux\": {\"from\": 1, \"to\": 2, \"steps\": 0}}}", {}, "the grid is empty"},
        {"{\"sweep\": {}}", {}, "\"sweep\" must map one or more run keys"},
        {"{\"sweep\": {\"reflux\": {\"from\": 1, \"to\": 2, \"steps\": 1000}, "
         "\"zf\": {\"from\": 0.1, \"to\": 0.2, \"steps\": 101}}}",
         {},
         "the grid has more than 100000 points"},
        {"{\"sweep\": {\"reflux\": [1, 4.6]}}", {}, "point 2: reflux 4.6 is outside its bounds 0.5-4.5"},
        {"{\"base\": {\"stages\": 12}, \"sweep\": {\"reflux\": [1]}}", {}, "stages 12 is outside its bounds 5-10"},
        {"{\"base\": {\"mode\": \"transient\"}, \"sweep\": {\"reflux\": [1]}}", {}, "would continue a previous run"},
        {"{\"sweep\": {\"system\": [\"methanol-isopropanol\"]}}", {}, "\"system\" cannot be swept"},
        {"{\"sweep\": {\"reflux\": [1]}", {}, "not valid JSON"},
        // What would run otherwise is not what was asked for.
        {"{\"sweep\": {\"stages\": [7.5, 8.9]}}", {}, "point 1: --stages: 7.5 is not a whole number"},
        {"{\"base\": {\"feed-tray\": 3.5}, \"sweep\": {\"reflux\": [1]}}",
         {},
         "--feed-tray: 3.5 is not a whole number"},
        {"{\"sweep\": {\"after-reflux\": [1, 2]}}", {}, "\"after-reflux\" needs \"intervene-at\""},
        {"{\"base\": {\"after-zf\": 0.2}, \"sweep\": {\"reflux\": [1]}}", {}, "\"after-zf\" needs \"intervene-at\""},
        {"{\"sweep\": {\"reflux\": [1], \"reflux\": [2]}}", {}, "the key \"reflux\" is given twice"},
        {"{\"base\": {\"time\": 1, \"time\": 2}, \"sweep\": {\"reflux\": [1]}}", {}, "the key \"time\" is given twice"},
        {nullptr, {"--study", path("nul.json"), "--no-files"}, "is not valid JSON (line 2: a NUL byte)"},
        {nullptr, {"--study", study, "--shard", "3/18446744073709551615"}, "is not k/N with 1 <= k <= N <= 100000"},
        {nullptr, {"--study", study, "--shard", "3/2"}, "--shard: \"3/2\" is not k/N with 1 <= k <= N"},
        {nullptr, {"--study", study, "--reflux", "2"}, "--reflux does not go with --study"},
        {nullptr, {"--study", study, "--json", "s.json"}, "--json does not go with --study"},
        {nullptr, {"--study", study, "--jobs", "0"}, "--jobs: \"0\" is not a whole number of 1 or more"},
        {nullptr, {"--merge", "--table", path("t.csv")}, "--merge needs the parts' files before --table"},
        {nullptr, {"--merge", path("p1.csv"), path("p2.csv"), "--shard", "1/2"}, "--shard and --jobs go with --study"},
        {nullptr, {"--merge", path("p1.csv"), path("other2.csv")}, "is a part of another study"},
        // A part an earlier run of the same study with another shard count left beside this run's.
        {nullptr,
         {"--merge", path("p1.csv"), path("p2.csv"), path("p2of3.csv")},
         "p2of3.csv\" is part 2/3 of the same study, \"" + path("p1.csv") +
             "\" part 1/2: parts of runs with "
             "different shard counts"},
        {nullptr, {"--merge", path("p1.csv")}, "--merge: part 2/2 is missing"},
        {nullptr, {"--merge", path("p1.csv"), path("p1.csv")}, "are both part 1/2"},
        {nullptr, {"--merge", path("p1.csv"), path("cut2.csv")}, "holds 0 of its 1 points"},
        {nullptr, {"--merge", path("whole.csv")}, "is not a part of a study table"},
        {nullptr, {"--merge", path("minus.csv")}, "minus.csv\" is not a part of a study table"},
        {nullptr, {"--merge", path("huge.csv")}, "huge.csv\" is not a part of a study table"},
        {nullptr,
         {"--merge", path("p1.csv"), path("midnumber2.csv")},
         "midnumber2.csv\" line 3: point 2 has 3 cells, the header 16"},
        {nullptr, {"--merge", path("p1.csv"), path("fewer2.csv")}, "fewer2.csv\" line 3: point 2 has 15 cells"},
        {nullptr, {"--merge", path("p1.csv"), path("more2.csv")}, "more2.csv\" line 3: point 2 has 17 cells"},
        {nullptr,
         {"--merge", path("p1.csv"), path("detail2.csv")},
         "line 3: point 2 stop_detail \"x\"y\"\" is not a text in double quotes"},
        {nullptr, {"--merge", path("p1.csv"), path("word2.csv")}, "line 3: point 2 t_last \"6O\" is not a number"},
        {nullptr, {"--merge", path("p1.csv"), path("flag2.csv")}, "warning \"maybe\" is neither yes nor no"},
        {nullptr, {"--merge", path("p1.csv"), path("reason2.csv")}, "stop_reason \"dry\" names no stop of a run"},
        {nullptr, {"--merge", path("p1.csv"), path("failed2.csv")}, "stop_reason \"failed\" names no stop of a run"},
        {nullptr, {"--merge", path("emptied1.csv"), path("p2.csv")}, "emptied1.csv\" line 3: is empty"},
        {nullptr, {"--merge", path("extra1.csv"), path("p2.csv")}, "extra1.csv\" line 4: is a row past the 1 points"},
        {nullptr, {"--merge", path("swapped1.csv"), path("swapped2.csv")}, "swapped1.csv\" line 2: the header"},
        {nullptr,
         {"--merge", path("renamed1.csv"), path("renamed2.csv"), "--study", study, "--no-files"},
         "the parts' header \"zf,t_last"},
        // An output that is an input, or that cannot be written, before anything runs.
        {nullptr, {"--study", study, "--table", study}, "--table \"" + study + "\" is the input"},
        {nullptr, {"--study", study, "--table", path("study_link.json")}, "is the input \"" + study + "\""},
        {nullptr, {"--merge", path("p1.csv"), path("p2.csv"), "--table", path("p2.csv")}, "is the input"},
        {nullptr, {"--study", study, "--table", path("none/t.csv")}, "none\" does not exist"},
        {nullptr, {"--study", study, "--table", dir_.string()}, "is a folder"},
        {nullptr,
         {"--merge", path("p1.csv"), path("p2.csv"), "--study", other, "--no-files"},
         "the parts belong to another study than"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        // For a study text the case's own arguments are replaced, and bad.json is written anew
        // each time, so no case sees the text of another.
        if (c.study) args = {"--study", write("bad.json", c.study), "--quiet", "--no-files"};
        const testing::StudyOutcome o = run(args);
        EXPECT_EQ(o.status, 2) << c.says << "\n" << o.err;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
        // Exactly one newline means one line of error: neither a usage text nor a second complaint
        // may follow the first.
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
        EXPECT_EQ(o.out, "") << c.says;
    }
    // Several cases named the study file, directly or through a link, or a part as the output.
    // Both must still hold their text, which shows that the refusal came before the file was
    // opened for writing.
    EXPECT_EQ(file_text(study), study_text);
    EXPECT_EQ(file_text(path("p2.csv")), p2);

    // A run's result that is not finite is written as nan, and merges.
    write("nan2.csv", changed(p2, ",60,", ",nan,"));
    const testing::StudyOutcome with_nan = run({"--merge", path("p1.csv"), path("nan2.csv")});
    EXPECT_EQ(with_nan.status, 0) << with_nan.err;
    // The merged table has no point column, so the 2 that starts this row is the reflux and the
    // nan after it is t_last.
    EXPECT_NE(with_nan.out.find("\n2,nan,"), std::string::npos) << with_nan.out;
}

}  // namespace
}  // namespace corvane::batch
