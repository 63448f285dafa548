#pragma once
// The six tables of a plain run and the eight of an intervention run.

#include <string_view>
#include <vector>

#include "runs/result_tables.h"
#include "runs/run_report.h"

namespace corvane {

enum class TableKind {
    Tray,
    Hydraulics,
    Phase1Tray,
    Phase1Hydraulics,
    ColumnSettings,
    RunInfo,
    Distillate,
    BottomProduct,
    ControlSettings,  // a run of the column with drum, sump and controllers: its model, configuration, loops, events
    ControlEnd,       // ... and the drum's, the sump's and the loops' values at its end
};

struct RunTable {
    TableKind kind;
    ResultTable table;
};

// The tray and tray-hydraulics tables of one row of a series.
ResultTable tray_table(const ResultSeries& s, std::size_t row, std::string_view MVC);
ResultTable hydraulics_table(const ResultSeries& s, std::size_t row);

// Every table of the run, in console order: tray, hydraulics, (phase-1 tray,
// phase-1 hydraulics,) column settings, run info, distillate, bottom product
// (, control settings, control at the end, for a run of the column with
// drum, sump and controllers).
std::vector<RunTable> build_run_tables(const RunReport& report);

// The run summary of the information line:
// "Run #%d  Simulation Time: %ds  Runtime: %ds", whole seconds, fraction dropped.
std::string run_summary_text(const RunReport& report);

// The tables as console text, one after the other.
std::string format_run_tables(const std::vector<RunTable>& tables);

}  // namespace corvane
