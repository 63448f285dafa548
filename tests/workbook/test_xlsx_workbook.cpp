// Workbook writer tests. Files are read back with openpyxl (through
// xlsx_tool.py), an .xlsx reader independent of the writer.

#include "workbook/xlsx_workbook.h"

#include "../support/scratch_folder.h"
#include "../support/xlsx_reader.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <sstream>

namespace corvane {
namespace {

namespace fs = std::filesystem;

using namespace testing_xlsx;

using testing_files::file_text;

// ---- test data ------------------------------------------------------------

// A block shaped like a run's results (seven stages) at first column c0, with
// texts and numbers that are easy to get wrong.
std::vector<Cell> result_block(int c0, int run) {
    std::vector<Cell> cells;
    const char* tray_headings[] = {"x (EtOH)", "y (EtOH)", "T (°C)", "P (mmHg)", "L (mol/s)", "V (mol/s)", "EmV"};
    for (int j = 0; j < 7; ++j) cells.push_back({0, c0 + 1 + j, tray_headings[j], true});
    for (int s = 1; s <= 7; ++s) {
        const std::string label = s < 7 ? "Tray# " + std::to_string(s) : "Tray# 7 (Reboiler)";
        cells.push_back({s, c0, label, true});
        for (int j = 0; j < 7; ++j) {
            const double value = std::round((run * 10.0 + s + j * 0.137) * 1000) / 1000;  // three decimals
            cells.push_back({s, c0 + 1 + j, value});
        }
    }
    cells.push_back({9, c0 + 1, "Run Info", true});
    cells.push_back({10, c0, "Simulation Mode", true});
    cells.push_back({10, c0 + 1, run == 0 ? "Startup" : "Transient from Default"});
    cells.push_back({11, c0, "Run #", true});
    cells.push_back({11, c0 + 1, run + 1});
    // Texts a careless writer breaks.
    cells.push_back({12, c0, "Markup", true});
    cells.push_back({12, c0 + 1, "<&> \"quoted\" 'single' ]]>"});
    cells.push_back({13, c0, "Whitespace", true});
    cells.push_back({13, c0 + 1, "  padded\tand\nsplit  "});
    cells.push_back({14, c0, "Unicode", true});
    cells.push_back({14, c0 + 1, "°C · µmol · ∑ · 😀"});
    // Numbers that need every digit, and extremes.
    cells.push_back({15, c0 + 1, 0.1 + 0.2});
    cells.push_back({16, c0 + 1, 1.0 / 3.0 + run});
    cells.push_back({17, c0 + 1, -1.2345678901234567e-300});
    cells.push_back({18, c0 + 1, 1.7976931348623157e308});
    cells.push_back({18, c0 + 2, 0.0});
    // A heading cell without text keeps its format.
    cells.push_back({9, c0 + 5, "", true});
    return cells;
}

class WorkbookFiles : public ::testing::Test {
protected:
    // Names in the folder, to see that a failure leaves no temporary file.
    std::set<std::string> folder_listing() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
        return names;
    }
    const testing_files::ScratchFolder scratch_{"corvane_workbook"};
    const fs::path dir_ = scratch_.path();
};

// ---- tests ----------------------------------------------------------------

TEST(WorkbookNaming, ColumnLettersAndReferences) {
    const std::pair<int, const char*> table[] = {{0, "A"},    {13, "N"},    {14, "O"},     {25, "Z"},
                                                 {26, "AA"},  {42, "AQ"},   {51, "AZ"},    {52, "BA"},
                                                 {701, "ZZ"}, {702, "AAA"}, {16383, "XFD"}};
    for (const auto& [col, letters] : table) EXPECT_EQ(column_letters(col), letters) << col;
    EXPECT_EQ(cell_reference(0, 0), "A1");
    EXPECT_EQ(cell_reference(9, 28), "AC10");
}

// Run 1 creates the workbook, runs 2 and 3 add their blocks beside it.
TEST_F(WorkbookFiles, BlocksOfThreeRunsReadBackCellByCell) {
    const fs::path file = dir_ / "results.xlsx";
    SheetCells want;
    int formats_after_first = 0;
    for (int run = 0; run < 3; ++run) {
        const auto block = result_block(14 * run, run);
        const WorkbookResult r = run == 0 ? create_workbook(file.string(), "Result", block)
                                          : extend_workbook(file.string(), "Result", block);
        ASSERT_TRUE(r.ok) << r.error;
        expect_written(want, block);
        const SeenBook book = read_back(file);
        EXPECT_EQ(book.sheets, std::vector<std::string>{"Result"});
        EXPECT_EQ(book.problems, std::vector<std::string>{}) << "run " << run;
        expect_sheet(book, "Result", want);
        // The heading format made at creation serves every later run.
        if (run == 0) formats_after_first = book.cell_formats;
        EXPECT_EQ(book.cell_formats, formats_after_first) << "run " << run;
    }
    EXPECT_EQ(folder_listing(), std::set<std::string>{"results.xlsx"});
}

// A workbook reached through a link (here a relative one, into another
// folder) is the one written; the link stays a link and no temporary file is
// left beside either.
TEST_F(WorkbookFiles, AWorkbookBehindALinkIsWrittenAndTheLinkStays) {
    fs::create_directory(dir_ / "kept");
    const fs::path target = dir_ / "kept" / "results.xlsx";
    const fs::path link = dir_ / "results.xlsx";
    fs::create_symlink(fs::path("kept") / "results.xlsx", link);
    SheetCells want;
    for (int run = 0; run < 3; ++run) {
        const auto block = result_block(14 * run, run);
        const WorkbookResult r = run == 0 ? create_workbook(target.string(), "Result", block)
                                          : extend_workbook(link.string(), "Result", block);
        ASSERT_TRUE(r.ok) << r.error;
        expect_written(want, block);
        ASSERT_TRUE(fs::is_symlink(link)) << "run " << run;
        expect_sheet(read_back(target), "Result", want);
    }
    // A new workbook made through the link replaces the target, not the link.
    ASSERT_TRUE(create_workbook(link.string(), "Result", result_block(0, 5)).ok);
    EXPECT_TRUE(fs::is_symlink(link));
    SheetCells fresh;
    expect_written(fresh, result_block(0, 5));
    expect_sheet(read_back(target), "Result", fresh);
    EXPECT_EQ(folder_listing(), (std::set<std::string>{"kept", "results.xlsx"}));
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(dir_ / "kept"), {}), std::vector<fs::path>{target});
}

// Cells handed over in any order land in sheet order, between existing ones.
TEST_F(WorkbookFiles, CellsInterleaveWithExistingRowsAndCells) {
    const fs::path file = dir_ / "order.xlsx";
    const std::vector<Cell> first = {{1, 1, 1.5}, {1, 5, "e"}, {4, 2, 2.5}, {8, 0, "last row"}};
    const std::vector<Cell> second = {
        {8, 3, "after"}, {1, 3, "between", true},  {0, 0, "new first row"}, {1, 0, "row start"}, {6, 4, 6.25},
        {1, 7, 7.0},     {4, 2, "replaced twice"}, {4, 2, "replaced"}};
    ASSERT_TRUE(create_workbook(file.string(), "Result", first).ok);
    const WorkbookResult r = extend_workbook(file.string(), "Result", second);
    ASSERT_TRUE(r.ok) << r.error;
    SheetCells want;
    expect_written(want, first);
    expect_written(want, second);
    const SeenBook book = read_back(file);
    EXPECT_EQ(book.problems, std::vector<std::string>{});
    expect_sheet(book, "Result", want);
}

TEST_F(WorkbookFiles, ExistingCellsAreOverwrittenWithValueAndFormat) {
    const fs::path file = dir_ / "overwrite.xlsx";
    const std::vector<Cell> before = {
        {0, 0, "text to number", true}, {0, 1, 42.0}, {1, 0, "plain"}, {1, 1, 3.0, true}, {2, 0, "cleared"}};
    const std::vector<Cell> after = {
        {0, 0, 12.5}, {0, 1, "number to text", true}, {1, 0, "now heading", true}, {1, 1, "now plain"}, {2, 0, ""}};
    ASSERT_TRUE(create_workbook(file.string(), "Result", before).ok);
    const WorkbookResult r = extend_workbook(file.string(), "Result", after);
    ASSERT_TRUE(r.ok) << r.error;
    SheetCells want;
    expect_written(want, before);
    expect_written(want, after);
    EXPECT_FALSE(want.count("A3"));
    const SeenBook book = read_back(file);
    EXPECT_EQ(book.problems, std::vector<std::string>{});
    expect_sheet(book, "Result", want);
}

// Another program saves the workbook between two runs, adding a sheet and a
// cell (it rewrites the whole package in its own layout).
TEST_F(WorkbookFiles, ChangesByAnotherProgramSurviveTheNextRun) {
    const fs::path file = dir_ / "shared.xlsx";
    const auto block0 = result_block(0, 0);
    ASSERT_TRUE(create_workbook(file.string(), "Result", block0).ok);
    run_tool("annotate", file);
    const SeenBook annotated = read_back(file);
    ASSERT_EQ(annotated.sheets, (std::vector<std::string>{"Result", "Notes"}));
    const auto hashes_before = entry_hashes(file);

    const auto block1 = result_block(14, 1);
    const WorkbookResult r = extend_workbook(file.string(), "Result", block1);
    ASSERT_TRUE(r.ok) << r.error;

    const SeenBook book = read_back(file);
    EXPECT_EQ(book.sheets, (std::vector<std::string>{"Result", "Notes"}));
    EXPECT_EQ(book.problems, std::vector<std::string>{});
    expect_sheet(book, "Notes", annotated.cells.at("Notes"));
    SheetCells want = annotated.cells.at("Result");
    EXPECT_EQ(want.at("Z50"), (SeenCell{"s", false, false, "foreign", 0}));
    EXPECT_EQ(want.at("AA50"), (SeenCell{"f", false, false, "=SUM(B2:B3)", 0}));
    expect_written(want, block1);
    expect_sheet(book, "Result", want);

    // Only the extended sheet and the styles may differ inside the package.
    const auto hashes_after = entry_hashes(file);
    ASSERT_EQ(hashes_after.size(), hashes_before.size());
    std::set<std::string> changed;
    for (const auto& [name, hash] : hashes_before) {
        ASSERT_TRUE(hashes_after.count(name)) << name;
        if (hashes_after.at(name) != hash) changed.insert(name);
    }
    EXPECT_TRUE(changed.count("xl/worksheets/sheet1.xml"));
    changed.erase("xl/worksheets/sheet1.xml");
    changed.erase("xl/styles.xml");
    EXPECT_EQ(changed, std::set<std::string>{});
}

// Every refused write leaves the existing file byte for byte and no
// temporary file behind.
TEST_F(WorkbookFiles, RefusedWritesLeaveTheWorkbookUntouched) {
    const fs::path file = dir_ / "keep.xlsx";
    ASSERT_TRUE(create_workbook(file.string(), "Result", result_block(0, 0)).ok);
    const std::string original = file_text(file);
    const fs::path not_a_workbook = dir_ / "notes.txt";
    std::ofstream(not_a_workbook) << "plain text";
    const fs::path a_folder = dir_ / "folder.xlsx";
    fs::create_directory(a_folder);

    struct Case {
        const char* what;
        fs::path path;
        std::string sheet;
        std::vector<Cell> cells;
        std::string cause = {};  // part of the error that tells the cause
    };
    const std::vector<Case> cases = {
        {"sheet missing", file, "Results", {{0, 0, 1.0}}, "no sheet named \"Results\""},
        {"row before the sheet", file, "Result", {{0, 30, "ok"}, {-1, 0, 1.0}}},
        {"column past the sheet", file, "Result", {{0, 16384, 1.0}}},
        {"row past the sheet", file, "Result", {{1048576, 0, 1.0}}},
        {"not a number", file, "Result", {{0, 30, std::numeric_limits<double>::quiet_NaN()}}},
        {"infinite", file, "Result", {{0, 30, -std::numeric_limits<double>::infinity()}}},
        {"broken UTF-8", file, "Result", {{0, 30, std::string("a\xC3")}}},
        {"text too long", file, "Result", {{0, 30, std::string(32768, 'x')}}},
        {"no such file", dir_ / "absent.xlsx", "Result", {{0, 0, 1.0}}},
        {"not a package", not_a_workbook, "Result", {{0, 0, 1.0}}, "Not a zip archive"},
        {"a folder", a_folder, "Result", {{0, 0, 1.0}}, "it is a folder, not a workbook"},
    };
    for (const Case& c : cases) {
        const auto listing = folder_listing();
        const WorkbookResult r = extend_workbook(c.path.string(), c.sheet, c.cells);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_FALSE(r.error.empty()) << c.what;
        EXPECT_NE(r.error.find(c.cause), std::string::npos) << c.what << ": " << r.error;
        EXPECT_EQ(file_text(file), original) << c.what;
        EXPECT_EQ(folder_listing(), listing) << c.what;
    }
    EXPECT_EQ(file_text(not_a_workbook), "plain text");

    // The same cell checks guard a new workbook: the old file stays.
    const WorkbookResult bad_create = create_workbook(file.string(), "Result", {{0, 0, 1.0}, {-1, 0, 1.0}});
    EXPECT_FALSE(bad_create.ok);
    EXPECT_EQ(file_text(file), original);
    const WorkbookResult bad_sheet = create_workbook(file.string(), "Bad/Name", {{0, 0, 1.0}});
    EXPECT_FALSE(bad_sheet.ok);
    EXPECT_FALSE(bad_sheet.error.empty());
    EXPECT_EQ(file_text(file), original);
    EXPECT_EQ(folder_listing(), (std::set<std::string>{"keep.xlsx", "notes.txt", "folder.xlsx"}));
}

// A folder that cannot exist: its parent is a regular file. Holds for root too.
TEST_F(WorkbookFiles, UnreachableFolderFails) {
    const fs::path blocker = dir_ / "blocker";
    std::ofstream(blocker) << "x";
    const fs::path file = blocker / "results.xlsx";
    const WorkbookResult created = create_workbook(file.string(), "Result", {{0, 0, 1.0}});
    EXPECT_FALSE(created.ok);
    EXPECT_NE(created.error.find("blocker"), std::string::npos) << created.error;
    const WorkbookResult extended = extend_workbook(file.string(), "Result", {{0, 0, 1.0}});
    EXPECT_FALSE(extended.ok);
    EXPECT_FALSE(extended.error.empty());
}

// Writing stops part way (the file size limit makes every larger write fail,
// for root as well): the old workbook must survive whole.
TEST_F(WorkbookFiles, WriteFailingPartWayKeepsTheOldWorkbook) {
    const fs::path file = dir_ / "big.xlsx";
    std::vector<Cell> cells;
    for (int run = 0; run < 4; ++run) {
        const auto block = result_block(14 * run, run);
        cells.insert(cells.end(), block.begin(), block.end());
    }
    ASSERT_TRUE(create_workbook(file.string(), "Result", cells).ok);
    const std::string original = file_text(file);
    // Half the old size: the new package cannot be written whole.
    const auto max_bytes = static_cast<rlim_t>(original.size() / 2);

    const auto limited = [max_bytes](auto write) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{max_bytes, max_bytes};
        setrlimit(RLIMIT_FSIZE, &limit);
        const WorkbookResult r = write();
        std::_Exit(r.ok ? 1 : r.error.empty() ? 2 : 0);
    };
    const std::string path = file.string();
    const auto block = result_block(56, 4);
    EXPECT_EXIT(limited([&] { return extend_workbook(path, "Result", block); }), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(file_text(file), original);
    EXPECT_EQ(folder_listing(), std::set<std::string>{"big.xlsx"});
    EXPECT_EXIT(limited([&] { return create_workbook(path, "Result", cells); }), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(file_text(file), original);
    EXPECT_EQ(folder_listing(), std::set<std::string>{"big.xlsx"});
}

// Permission bits do not stop root, so this runs for other users only.
TEST_F(WorkbookFiles, ReadOnlyFileOrFolderIsRefused) {
    if (geteuid() == 0) GTEST_SKIP() << "permission bits do not apply to root";
    const fs::path file = dir_ / "locked.xlsx";
    ASSERT_TRUE(create_workbook(file.string(), "Result", {{0, 0, "first", true}}).ok);
    const std::string original = file_text(file);

    fs::permissions(file, fs::perms::owner_read);
    EXPECT_FALSE(extend_workbook(file.string(), "Result", {{0, 14, 1.0}}).ok);
    EXPECT_FALSE(create_workbook(file.string(), "Result", {{0, 0, 1.0}}).ok);
    EXPECT_EQ(file_text(file), original);

    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    const WorkbookResult extended = extend_workbook(file.string(), "Result", {{0, 14, 1.0}});
    EXPECT_FALSE(extended.ok);
    EXPECT_FALSE(extended.error.empty());
    const WorkbookResult created = create_workbook(file.string(), "Result", {{0, 0, 1.0}});
    EXPECT_FALSE(created.ok);
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_EQ(file_text(file), original);
    EXPECT_EQ(folder_listing(), std::set<std::string>{"locked.xlsx"});
}

}  // namespace
}  // namespace corvane
