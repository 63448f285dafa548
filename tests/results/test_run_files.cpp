#include <gtest/gtest.h>

#include <sys/resource.h>

#include <QImage>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <sstream>

#include "../support/scratch_folder.h"
#include "../support/small_disk.h"
#include "../support/xlsx_reader.h"
#include "figures/control_figure.h"
#include "figures/result_figures.h"
#include "results/run_files.h"
#include "results/workbook_block.h"
#include "runs/results_paths.h"
#include "runs/run_session.h"
#include "runs/series_csv.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace testing_xlsx;

class RunFiles : public ::testing::Test {
protected:
    void SetUp() override { folder_ = results_folder(base_, "Demo"); }

    RunSettings settings(OperationMode mode) const {
        RunSettings s;
        s.Sim_Name = "Demo";
        s.mode = mode;
        s.tt = 1;
        s.R = 2.87;
        s.RP = 21.1;
        return s;
    }

    // One completed run: computed, tables built, files saved, booked.
    SaveOutcome run(const RunSettings& s, const std::optional<InterventionSettings>& iv = {},
                    const std::string& folder = {}) {
        RunHooks hooks;
        hooks.console = silent_console();
        const RunReport r = iv ? session_.compute_intervention_run(s, *iv, hooks) : session_.compute_run(s, hooks);
        const std::vector<RunTable> tables = build_run_tables(r);
        FigureInputs in{&r.series, r.mt, r.system, iv.has_value()};
        std::unique_ptr<QCustomPlot> f[3];
        for (int i = 0; i < 3; ++i) f[i] = build_figure(i + 1, in);
        const std::unique_ptr<QCustomPlot> control = build_control_figure(r);
        const SaveOutcome out = save_run_files(r, tables, folder.empty() ? folder_ : folder,
                                               {f[0].get(), f[1].get(), f[2].get()}, control.get());
        expected_.push_back(workbook_block(tables, r.settings.Ns, r.run_number, iv.has_value()));
        session_.complete_run(r);
        last_report_ = r;
        return out;
    }

    const testing_files::ScratchFolder scratch_{"corvane_run_files"};
    const fs::path base_ = scratch_.path();
    std::string folder_;
    RunSession session_;
    std::vector<std::vector<Cell>> expected_;
    RunReport last_report_;  // of the last run made
};

// A run of the column with drum, sump and controllers saves its Control
// figure beside the other three as figure 4, the size of the others; a run
// of the built-in column has none. A Control figure that was not drawn is
// told as the others are.
TEST_F(RunFiles, AClosedLoopRunSavesItsControlFigureAsTheFourth) {
    RunSettings plain = settings(OperationMode::Startup);
    EXPECT_TRUE(run(plain).images_saved);
    RunSettings closed = settings(OperationMode::Startup);
    closed.model = ColumnModel::DrumSump;
    const SaveOutcome out = run(closed);
    EXPECT_TRUE(out.images_saved) << out.detail;
    EXPECT_FALSE(fs::exists(fs::path(folder_) / "Varn_Distillation_Demo_Run1_Startup_F4.PNG"));
    for (int f = 1; f <= 4; ++f) {
        const std::string path = figure_file(folder_, "Demo", 2, OperationMode::Startup, f);
        const QImage png(QString::fromStdString(path));
        EXPECT_EQ(png.width(), 3600) << path;
        EXPECT_EQ(png.height(), 1800) << path;
    }

    const RunReport& r = last_report_;
    const FigureInputs in{&r.series, r.mt, r.system, false};
    std::unique_ptr<QCustomPlot> f[3];
    for (int i = 0; i < 3; ++i) f[i] = build_figure(i + 1, in);
    const SaveOutcome undrawn =
        save_run_files(r, build_run_tables(r), folder_ + "undrawn/", {f[0].get(), f[1].get(), f[2].get()}, nullptr);
    EXPECT_FALSE(undrawn.images_saved);
    EXPECT_NE(undrawn.images_error.find("_F4.PNG"), std::string::npos) << undrawn.images_error;
}

TEST_F(RunFiles, PlainInterventionAndPlainRunsFillBlocksZeroOneAndTwo) {
    // The first two runs in different integration tolerances: each block
    // records its own run's.
    RunSettings first_settings = settings(OperationMode::Startup);
    first_settings.tolerance = IntegrationTolerance::Specified;
    const SaveOutcome first = run(first_settings);
    EXPECT_TRUE(first.images_saved && first.workbook_saved) << first.detail;
    EXPECT_FALSE(first.info_warns);
    EXPECT_EQ(first.info.rfind("Run #1  Simulation Time: 60s  Runtime: ", 0), 0u) << first.info;

    const std::string book = workbook_file(folder_, "Demo");
    // Another program adds a sheet and cells between two runs: they must survive.
    run_tool("annotate", book);
    SheetCells want = read_back(book).cells.at("Result");

    RunSettings second_settings = settings(OperationMode::Transient);
    second_settings.tolerance = IntegrationTolerance::Precise;
    const SaveOutcome second = run(second_settings, InterventionSettings{{45, 0.15, 25, 4.0, 21.1, 55}, 30});
    EXPECT_TRUE(second.images_saved && second.workbook_saved) << second.detail;
    const SaveOutcome third = run(settings(OperationMode::TransientFromDefault));
    EXPECT_TRUE(third.images_saved && third.workbook_saved) << third.detail;

    for (const char* f : {"Varn_Distillation_Demo_Run1_Startup_F1.PNG", "Varn_Distillation_Demo_Run2_Transient_F3.PNG",
                          "Varn_Distillation_Demo_Run3_Transient from Default_F2.PNG"})
        EXPECT_TRUE(fs::exists(fs::path(folder_) / f)) << f;
    const QImage png(QString::fromStdString(folder_ + "Varn_Distillation_Demo_Run1_Startup_F1.PNG"));
    EXPECT_EQ(png.width(), 3600);
    EXPECT_EQ(png.height(), 1800);

    const SeenBook seen = read_back(book);
    EXPECT_TRUE(seen.problems.empty());
    ASSERT_EQ(seen.sheets, (std::vector<std::string>{"Result", "Notes"}));
    expect_written(want, expected_[1]);
    expect_written(want, expected_[2]);
    expect_sheet(seen, "Result", want);
    const SheetCells& got = seen.cells.at("Result");
    // Run 1 starts in A1, run 2 in O1, run 3 in AC1 (7 stages).
    EXPECT_EQ(got.at("B1").text, "x (EtOH)");
    EXPECT_EQ(got.at("P1").text, "x (EtOH)");
    EXPECT_EQ(got.at("AD1").text, "x (EtOH)");
    EXPECT_EQ(got.at("A8").text, "Tray# 7 (Reboiler)");
    EXPECT_EQ(got.at("B10").text, "Run Info");
    EXPECT_EQ(got.at("I10").text, "xD");
    EXPECT_EQ(got.at("I12").text, "xB");
    EXPECT_EQ(got.at("B13").number, 1.0);  // Run #
    // The intervention block: two settings columns, products one column right,
    // the first phase's tables from row 22 (Ns + 14, 0-based 21).
    EXPECT_EQ(got.at("T10").text, "Column Settings");
    EXPECT_EQ(got.at("U10").text, "Column Settings");
    EXPECT_EQ(got.at("X10").text, "xD");
    EXPECT_EQ(got.at("O16").text, "Intervention Time (s)");
    EXPECT_EQ(got.at("P22").text, "x (EtOH)");
    EXPECT_EQ(got.at("O29").text, "Tray# 7 (Reboiler)");
    EXPECT_EQ(got.at("W22").text, "M (mol)");
    EXPECT_EQ(got.at("P13").number, 2.0);
    // The integration tolerance under the settings' other rows; in the
    // intervention block for both phases, just above the first phase's tables.
    const std::pair<const char*, const char*> tolerance_rows[] = {
        {"E19", "Integration tolerance"}, {"F19", "As specified"}, {"S20", "Warning"},
        {"S21", "Integration tolerance"}, {"T21", "Precise"},      {"U21", "Precise"},
    };
    for (const auto& [cell, text] : tolerance_rows) EXPECT_EQ(got.at(cell).text, text) << cell;
    EXPECT_EQ(seen.cells.at("Notes").at("A1").text, "kept by another program");
}

TEST_F(RunFiles, AnUnwritableFolderGivesBothYellowMessagesAndTheRunStillCounts) {
    // A folder below a regular file cannot be made, not even by root.
    std::ofstream(base_ / "blocker") << "x";
    const std::string folder = results_folder(base_ / "blocker", "Demo");
    const SaveOutcome out = run(settings(OperationMode::Startup), {}, folder);
    EXPECT_FALSE(out.images_saved);
    EXPECT_FALSE(out.workbook_saved);
    EXPECT_TRUE(out.info_warns);
    // Not a matter of permissions: the cause is named with the folder.
    EXPECT_EQ(out.info, "Numerical Result for Run 1 Not Saved!\nNot a directory: \"" + folder + "\"");
    EXPECT_EQ(session_.app.runcounter, 1);
    // The page's text stays; the cause is told besides.
    for (const std::string& cause : {out.images_error, out.workbook_error})
        EXPECT_NE(cause.find("cannot create the results folder"), std::string::npos) << cause;
    EXPECT_NE(out.images_error.find("Not a directory"), std::string::npos) << out.images_error;
}

// Damage between two runs: the page's yellow message stays, and the cause is
// the real one, not "Please Close the Excel File".
TEST_F(RunFiles, EachFileNotSavedTellsItsCause) {
    const std::string book = workbook_file(folder_, "Demo");
    const struct {
        const char* what;
        std::function<void()> damage;
        const char* images_cause;    // empty: the figures are saved
        const char* workbook_cause;  // empty: the workbook is saved
    } cases[] = {
        {"a folder in the workbook's place",
         [&] {
             fs::remove(book);
             fs::create_directory(book);
         },
         "", "it is a folder, not a workbook"},
        {"not a workbook", [&] { std::ofstream(book) << "plain text"; }, "", "Not a zip archive"},
        {"a folder in a figure's place",
         [&] {
             fs::create_directory(figure_file(folder_, "Demo", session_.app.runcounter + 1, OperationMode::Startup, 2));
         },
         "a folder has that name", ""},
    };
    for (const auto& c : cases) {
        fs::remove_all(folder_);
        ASSERT_TRUE(run(settings(OperationMode::Startup)).workbook_saved) << c.what;
        c.damage();
        const SaveOutcome out = run(settings(OperationMode::Startup));
        EXPECT_EQ(out.images_saved, *c.images_cause == '\0') << c.what;
        EXPECT_EQ(out.workbook_saved, *c.workbook_cause == '\0') << c.what;
        EXPECT_NE(out.images_error.find(c.images_cause), std::string::npos) << c.what << ": " << out.images_error;
        EXPECT_NE(out.workbook_error.find(c.workbook_cause), std::string::npos) << c.what << ": " << out.workbook_error;
        EXPECT_EQ(out.info_warns, !out.workbook_saved || !out.images_saved) << c.what;
    }
}

// A CSV file as rows of fields; the series file has no quoted fields.
std::vector<std::vector<std::string>> read_csv(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::stringstream fields_of(line);
        for (std::string field; std::getline(fields_of, field, ',');) fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

// Each run's series file holds the series the run computed, exactly: the
// header names quantity, stage or tray and unit, every value reads back to
// the same number.
TEST_F(RunFiles, EveryRunSavesItsWholeSeriesBesideItsFigures) {
    for (const bool with_intervention : {false, true}) {
        SCOPED_TRACE(with_intervention ? "intervention run" : "plain run");
        const std::optional<InterventionSettings> iv =
            with_intervention ? std::optional(InterventionSettings{{45, 0.15, 25, 4.0, 21.1, 55}, 30}) : std::nullopt;
        const SaveOutcome out = run(settings(OperationMode::Startup), iv);
        ASSERT_TRUE(out.series_saved()) << out.series_error;
        const RunReport& r = last_report_;
        const ResultSeries& s = r.series;
        const auto rows = read_csv(series_file(folder_, "Demo", r.run_number, OperationMode::Startup));

        ASSERT_EQ(rows.size(), s.size() + 1);
        const std::vector<std::string>& header = rows.front();
        const int Ns = s.Ns;
        // 7 stage quantities, 4 tray quantities, time, distillate and bottoms.
        EXPECT_EQ(header.size(), static_cast<std::size_t>(1 + 7 * Ns + 4 * (Ns - 1) + 2));
        EXPECT_EQ(header.front(), "t (s)");
        EXPECT_EQ(header.back(), "B (mol/s)");
        const auto column = [&header](const std::string& name) {
            const auto at = std::find(header.begin(), header.end(), name);
            EXPECT_NE(at, header.end()) << name;
            return static_cast<std::size_t>(at - header.begin());
        };

        for (const std::size_t i : {std::size_t{0}, s.size() - 1}) {
            SCOPED_TRACE(i == 0 ? "first row" : "last row");
            const std::vector<std::string>& row = rows[i + 1];
            ASSERT_EQ(row.size(), header.size());
            const auto value = [&](const std::string& name) {
                const std::size_t c = column(name);
                return c < row.size() ? std::strtod(row[c].c_str(), nullptr) : -1.0;
            };
            EXPECT_EQ(value("t (s)"), s.t_val[i]);
            for (int n = 1; n <= Ns; ++n) {
                const std::string stage = std::to_string(n);
                EXPECT_EQ(value("x" + stage), s.x_val[i][n - 1]);
                EXPECT_EQ(value("V" + stage + " (mol/s)"), s.V_val[i][n - 1]);
                EXPECT_EQ(value("T" + stage + " (degC)"), s.T_val[i][n - 1]);
                if (n < Ns) {
                    EXPECT_EQ(value("hcl" + stage + " (mm)"), s.hcl_val[i][n - 1]);
                }
            }
            EXPECT_EQ(value("D (mol/s)"), s.D_val[i]);
            EXPECT_EQ(value("B (mol/s)"), s.B_val[i]);
        }
    }
    // The intervention run's series goes on past its intervention time.
    EXPECT_GT(last_report_.series.t_val.back(), 30.0);
}

// A series file that cannot be written has its own yellow message; the
// figures and the workbook are saved all the same and the run counts.
TEST_F(RunFiles, ASeriesFileNotSavedHasItsMessageAndTheWorkbookIsStillWritten) {
    ASSERT_TRUE(run(settings(OperationMode::Startup)).workbook_saved);
    fs::create_directory(series_file(folder_, "Demo", 2, OperationMode::Transient));
    const SaveOutcome out = run(settings(OperationMode::Transient));
    EXPECT_FALSE(out.series_saved());
    EXPECT_NE(out.series_error.find("a folder has that name"), std::string::npos) << out.series_error;
    EXPECT_TRUE(out.images_saved && out.workbook_saved) << out.detail;
    EXPECT_EQ(out.info, "Time Series for Run 2 Not Saved!\nIs a directory: \"" +
                            series_file(folder_, "Demo", 2, OperationMode::Transient) + "\"");
    EXPECT_TRUE(out.info_warns);
    EXPECT_EQ(out.detail, out.series_error);
    EXPECT_EQ(session_.app.runcounter, 2);
    SheetCells want;
    expect_written(want, expected_[0]);
    expect_written(want, expected_[1]);
    expect_sheet(read_back(workbook_file(folder_, "Demo")), "Result", want);
}

// A disk that fills up while the files are written: each file is written
// under a temporary name and renamed only once whole, so no part of a
// figure or of the series file is left, nor a temporary file. The limit on
// a file's size stands in for the full disk.
TEST_F(RunFiles, AFullDiskLeavesNoPartOfAFile) {
    struct FileSizeLimit {
        rlimit before{};
        void (*signal_before)(int) = nullptr;
        explicit FileSizeLimit(rlim_t bytes) {
            getrlimit(RLIMIT_FSIZE, &before);
            signal_before = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
            rlimit limit = before;
            limit.rlim_cur = bytes;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        ~FileSizeLimit() {
            setrlimit(RLIMIT_FSIZE, &before);
            std::signal(SIGXFSZ, signal_before);
        }
    };
    fs::create_directories(folder_);
    SaveOutcome out;
    {
        const FileSizeLimit full(16 * 1024);
        out = run(settings(OperationMode::Startup));
    }
    EXPECT_FALSE(out.images_saved);
    EXPECT_FALSE(out.series_saved());
    for (const auto& entry : fs::directory_iterator(folder_)) {
        const std::string name = entry.path().filename().string();
        EXPECT_NE(name.front(), '.') << name << ": a temporary file is left";
        EXPECT_EQ(name.find("_F"), std::string::npos) << name << ": a part of a figure is left";
        EXPECT_EQ(name.find("_Series"), std::string::npos) << name << ": a part of the series is left";
    }
}

// A disk that fills up at any point while a run's files are written: every
// file under its final name is whole (a figure or the series byte for byte
// as on a roomy disk, the workbook readable with every cell), no temporary
// file is left, and every file not saved is reported with the real cause,
// in the page's line too.
TEST_F(RunFiles, AFullDiskAtAnyLevelLeavesEachFileWholeOrMissingAndReported) {
    testing_files::SmallDisk disk("corvane_run_files_disk", 4 << 20);
    if (!disk.mounted()) GTEST_SKIP() << "no small disk to fill: " << disk.why_not_mounted();
    RunHooks hooks;
    hooks.console = silent_console();
    const RunReport r = session_.compute_run(settings(OperationMode::Startup), hooks);
    const std::vector<RunTable> tables = build_run_tables(r);
    const RunFigures figures = build_run_figures(r);
    const auto save = [&](const std::string& folder) {
        return save_run_files(r, tables, folder, figure_pointers(figures));
    };
    ASSERT_TRUE(save(folder_).workbook_saved);
    std::map<std::string, std::string> whole;  // each file's bytes, saved on a roomy disk
    std::size_t total = 0;
    for (const std::string& name : testing_files::names_in(folder_)) {
        whole[name] = testing_files::file_text(fs::path(folder_) / name);
        total += whole[name].size();
    }
    ASSERT_EQ(whole.size(), 5u);
    const std::string book_name = fs::path(workbook_file(folder_, "Demo")).filename().string();

    const std::string folder = results_folder(disk.path(), "Demo");
    std::set<std::string> missing_seen;
    for (std::size_t free = 8192; free < total + 64 * 1024; free += total / 7) {
        SCOPED_TRACE(testing::Message() << free << " bytes free");
        disk.leave_free(free);
        const SaveOutcome out = save(folder);
        const std::vector<std::string> names =
            fs::is_directory(folder) ? testing_files::names_in(folder) : std::vector<std::string>{};
        for (const std::string& name : names) {
            ASSERT_TRUE(whole.count(name)) << name << ": not a file of the run (a temporary file left?)";
            if (name == book_name)
                EXPECT_TRUE(read_back(fs::path(folder) / name).problems.empty()) << name;
            else
                EXPECT_TRUE(testing_files::file_text(fs::path(folder) / name) == whole[name]) << name << " is cut";
        }
        const auto has = [&](const std::string& part) {
            return std::any_of(names.begin(), names.end(),
                               [&](const std::string& n) { return n.find(part) != n.npos; });
        };
        EXPECT_EQ(out.images_saved, has("_F1") && has("_F2") && has("_F3")) << out.images_error;
        EXPECT_EQ(out.series_saved(), has("_Series")) << out.series_error;
        EXPECT_EQ(out.workbook_saved, has(book_name)) << out.workbook_error;
        const bool all_saved = names.size() == whole.size();
        EXPECT_EQ(out.info_warns, !all_saved) << out.info;
        if (!all_saved) {
            EXPECT_NE(out.info.find("Not Saved!\nNo space left on device: \""), std::string::npos) << out.info;
            EXPECT_EQ(out.info.find("Permission Denied"), std::string::npos) << out.info;
        }
        for (const std::string& error : {out.images_error, out.series_error, out.workbook_error})
            EXPECT_TRUE(error.empty() || error.find("No space left on device") != std::string::npos) << error;
        for (const auto& [name, bytes] : whole)
            if (std::find(names.begin(), names.end(), name) == names.end()) missing_seen.insert(name);
    }
    EXPECT_EQ(missing_seen.size(), whole.size()) << "each file met the full disk at some level";
}

// A workbook that cannot be extended on a full disk stays as it was.
TEST_F(RunFiles, AFullDiskKeepsTheWorkbookOfTheEarlierRuns) {
    testing_files::SmallDisk disk("corvane_run_files_disk", 4 << 20);
    if (!disk.mounted()) GTEST_SKIP() << "no small disk to fill: " << disk.why_not_mounted();
    const std::string folder = results_folder(disk.path(), "Demo");
    ASSERT_TRUE(run(settings(OperationMode::Startup), {}, folder).workbook_saved);
    const std::string book = workbook_file(folder, "Demo");
    const std::string before = testing_files::file_text(book);
    RunHooks hooks;
    hooks.console = silent_console();
    const RunReport r = session_.compute_run(settings(OperationMode::Transient), hooks);
    const std::size_t series_pages = (series_csv(r.series).size() + 4095) / 4096 * 4096;
    // Room for the next series file, not for a second copy of the workbook;
    // the figures are not drawn.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().string() != book) fs::remove(entry.path());
    {
        std::ofstream filler(disk.path() / "filler", std::ios::binary);
        const std::string block(disk.free_bytes() - series_pages - before.size() / 2, 'f');
        filler.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    const SaveOutcome out = save_run_files(r, build_run_tables(r), folder, {nullptr, nullptr, nullptr});
    EXPECT_TRUE(out.series_saved()) << out.series_error;
    EXPECT_FALSE(out.workbook_saved);
    EXPECT_NE(out.workbook_error.find("No space left on device"), std::string::npos) << out.workbook_error;
    EXPECT_EQ(out.info.rfind("Numerical Result for Run 2 Not Saved!\nNo space left on device: \"" + book + "\"", 0), 0u)
        << out.info;
    EXPECT_TRUE(testing_files::file_text(book) == before);
    for (const std::string& name : testing_files::names_in(folder)) EXPECT_NE(name.front(), '.') << name;
}

// The Run Info row of an operating limit passed fits the block: no cell of
// the block lands on another, with an intervention's longer Run Info and its
// settings' integration tolerance row too.
TEST_F(RunFiles, AnOperatingLimitsRowFitsTheRunsBlock) {
    RunHooks hooks;
    hooks.console = silent_console();
    RunReport r = session_.compute_intervention_run(settings(OperationMode::Startup),
                                                    InterventionSettings{{45, 0.15, 25, 4.0, 21.1, 55}, 30}, hooks);
    r.limit_passed = LimitPassed{{StopCause::vapour_beyond_trays, 42, 3, 8e-5, 0.1}, 66800};
    const std::vector<Cell> cells = workbook_block(build_run_tables(r), r.settings.Ns, 2, true);
    std::set<std::pair<int, int>> places;
    bool named = false;
    bool tolerance_named = false;
    for (const Cell& c : cells) {
        EXPECT_TRUE(places.insert({c.row, c.col}).second) << "two cells at row " << c.row << ", column " << c.col;
        named = named || (!c.value.is_number() && c.value.text() == "Operating Limit");
        tolerance_named = tolerance_named || (!c.value.is_number() && c.value.text() == "Integration tolerance");
    }
    EXPECT_TRUE(named);
    EXPECT_TRUE(tolerance_named);
}

TEST_F(RunFiles, AWorkbookDeletedBetweenRunsIsMadeAnewWithTheBlockInItsPlace) {
    EXPECT_TRUE(run(settings(OperationMode::Startup)).workbook_saved);
    fs::remove_all(folder_);
    const SaveOutcome second = run(settings(OperationMode::Startup));
    EXPECT_TRUE(second.images_saved && second.workbook_saved) << second.detail;
    EXPECT_FALSE(second.info_warns);
    const SeenBook seen = read_back(workbook_file(folder_, "Demo"));
    SheetCells want;
    expect_written(want, expected_[1]);
    expect_sheet(seen, "Result", want);
    EXPECT_EQ(seen.cells.at("Result").count("B1"), 0u);
    EXPECT_EQ(seen.cells.at("Result").at("P1").text, "x (EtOH)");
}

}  // namespace
}  // namespace corvane
