#pragma once
// Saving a run's figures and workbook needs the window toolkit, whose
// libraries take longer to load than a short run takes to compute. The batch
// program therefore keeps that saving in a module beside it and loads it
// only when files are written: a run with --no-files never loads the toolkit.

#include <optional>
#include <string>
#include <variant>

#include "batch/batch_runner.h"
#include "figures/study_plot.h"

namespace corvane::batch {

// The exit code of a run or study that writes files when the module cannot be loaded.
inline constexpr int kExitFilesModuleNotLoaded = 1;

// The module's file name, in the program's folder.
inline constexpr const char* kFilesModuleFile = "corvane-batch-files.so";

// The module's entry, with C linkage: starts the toolkit off screen and puts
// the saver into `save`. The saver keeps the toolkit alive until it is
// destroyed. Not called with --no-files.
inline constexpr const char* kFilesModuleEntry = "corvane_batch_files_saver";
using FilesModuleEntry = void (*)(SaveRunFiles& save);

// Loads the module from `folder`, or from the running program's folder when
// `folder` is empty, and returns its saver, or why it could not.
std::variant<SaveRunFiles, std::string> load_files_module(const std::string& folder = {});

// Draws a study's figure and saves it as PNG at `path`. Returns why it was
// not saved, or nothing.
using SaveStudyPlot = std::function<std::optional<std::string>(const StudyPlot& plot, const std::string& path)>;

// The module's entry for a study's figure, with C linkage, like the saver's.
inline constexpr const char* kStudyPlotEntry = "corvane_batch_study_plot_saver";
using StudyPlotEntry = void (*)(SaveStudyPlot& save);

// The module's study figure saver, loaded as load_files_module loads its saver.
std::variant<SaveStudyPlot, std::string> load_study_plot_module(const std::string& folder = {});

}  // namespace corvane::batch
