#pragma once
// Saving a finished run: the results folder, the figure files, the
// series file and the run's block of the results workbook, with the
// information line the page shows afterwards. File-system failures are
// reported, never thrown.

#include <array>
#include <string>
#include <vector>

#include "results/save_outcome.h"
#include "runs/run_report.h"
#include "runs/run_tables.h"

class QCustomPlot;

namespace corvane {

// Creates the folder when missing, saves figures 1..3 and, for a run of the
// column with drum, sump and controllers, its Control figure as figure 4 (a
// failed save skips the rest) and the run's series file, then creates the workbook (the
// session's first run, or when it has gone missing since) or adds the run's
// block to it; the report's run number names the files and places the block. Each
// kind is saved whether or not the others were.
SaveOutcome save_run_files(const RunReport& report, const std::vector<RunTable>& tables, const std::string& folder,
                           const std::array<QCustomPlot*, 3>& figures, QCustomPlot* control = nullptr);

}  // namespace corvane
