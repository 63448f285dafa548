/*
 * Writes a finished run to disk in three independent steps, figures, series and workbook, and
 * gathers the result of each in one SaveOutcome. Whether the results folder exists is settled
 * first, and that answer gates every step. A failing step leaves a readable message and an entry
 * in the outcome's unsaved record. The information line is built from that record, so it has to
 * come after the last step, and the console detail then joins the messages without repeating a
 * shared one.
 */
#include "results/run_files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "figures/result_figures.h"
#include "results/workbook_block.h"
#include "runs/results_paths.h"
#include "runs/series_csv.h"
#include "runs/whole_file.h"
#include "texts/page_texts.h"
#include "workbook/xlsx_workbook.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

std::string cannot_save(const std::string& path, const WriteError& e) {
    return "cannot save \"" + path + "\": " + e.why;
}

// The run's series beside its figures, in a folder that exists; why not, or
// none when saved.
std::optional<FileNotSaved> save_series_file(const RunReport& report, const std::string& folder) {
    const std::string path = series_file(folder, report.settings.Sim_Name, report.run_number, report.settings.mode);
    if (WriteOutcome e =
            write_text_whole(path, series_csv(report.series, report.closed_loop ? &*report.closed_loop : nullptr)))
        return FileNotSaved{path, *e};
    return std::nullopt;
}

}  // namespace

SaveOutcome save_run_files(const RunReport& report, const std::vector<RunTable>& tables, const std::string& folder,
                           const std::array<QCustomPlot*, 3>& figures, QCustomPlot* control) {
    SaveOutcome out;
    const int k = report.run_number;
    const std::string& name = report.settings.Sim_Name;

    std::error_code ec;
    fs::create_directories(fs::path(folder), ec);
    // The folder itself is tested, not the result of create_directories, which is also false when
    // the folder was already there.
    const bool folder_ok = fs::is_directory(fs::path(folder));
    const std::string folder_error =
        folder_ok ? std::string() : "cannot create the results folder \"" + folder + "\": " + ec.message();
    // ENOTDIR fills in when creation reported no error code and yet the path is not a directory.
    const FileNotSaved no_folder{folder, WriteError{ec.message(), ec ? ec.value() : ENOTDIR}};
    // All three kinds start with the folder as their failure; the steps below attempt no write
    // then and leave these entries as they are.
    if (!folder_ok) out.unsaved.figures = out.unsaved.series = out.unsaved.workbook = no_folder;

    // Figures, in order; the first failure skips the rest.
    out.images_saved = folder_ok;
    out.images_error = folder_error;
    std::vector<QCustomPlot*> drawn(figures.begin(), figures.end());
    // The control figure may be null by default; a closed-loop run without one then fails at
    // figure 4 as not drawn.
    if (report.closed_loop) drawn.push_back(control);
    // images_saved doubles as the loop condition: false from the start without a folder, and false
    // after the first failed figure. File numbers are f + 1, so they start at 1.
    for (std::size_t f = 0; f < drawn.size() && out.images_saved; ++f) {
        const std::string path = figure_file(folder, name, k, report.settings.mode, static_cast<int>(f) + 1);
        const WriteOutcome e =
            drawn[f] ? write_figure_png(*drawn[f], path) : WriteOutcome{WriteError{"the figure was not drawn"}};
        if (e) {
            out.images_saved = false;
            out.images_error = cannot_save(path, *e);
            out.unsaved.figures = FileNotSaved{path, *e};
        }
    }
    if (!folder_ok) {
        out.series_error = folder_error;
    } else if (std::optional<FileNotSaved> series = save_series_file(report, folder)) {
        // The message is made before the next line moves the record away.
        out.series_error = cannot_save(series->file, series->error);
        out.unsaved.series = std::move(series);
    }

    // Workbook: created by the first run, extended by later ones. A workbook
    // that has gone missing since (its folder was deleted) is created anew,
    // with this run's block at its own place.
    const std::string book = workbook_file(folder, name);
    const std::vector<Cell> cells =
        workbook_block(tables, report.settings.Ns, report.run_number, report.intervention.has_value());
    WorkbookResult written;
    if (!folder_ok) {
        written = {false, folder_error};
    } else if (report.run_number == 1 || !fs::exists(fs::path(book), ec)) {
        written = create_workbook(book, kResultSheet, cells);
    } else {
        written = extend_workbook(book, kResultSheet, cells);
    }
    out.workbook_saved = written.ok;
    if (!written.ok) {
        // A failure that brings no text of its own still gets a message, since the detail below
        // relies on it.
        out.workbook_error = written.error.empty() ? "cannot save \"" + book + "\"" : written.error;
        if (folder_ok) out.unsaved.workbook = FileNotSaved{book, WriteError{out.workbook_error, written.code}};
    }
    const SavedFilesLine line = saved_files_line(report, out.unsaved);
    out.info = line.text;
    out.info_warns = line.warns;
    if (!out.images_saved) out.detail = out.images_error;
    // Without a folder every step carries the same folder_error, so these comparisons let it
    // appear once in the detail instead of three times.
    if (!out.workbook_saved && out.workbook_error != out.images_error)
        out.detail += (out.detail.empty() ? "" : "\n") + out.workbook_error;
    if (!out.series_saved() && out.series_error != folder_error)
        out.detail += (out.detail.empty() ? "" : "\n") + out.series_error;
    return out;
}

}  // namespace corvane
