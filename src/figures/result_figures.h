#pragma once
// The three result figures of a run, built from its result series without any
// window (the offscreen platform is enough), ready to be put into a window or
// saved as PNG.
//
//   1  flows, compositions and holdups against time (three panels)
//   2  froth and clear-liquid heights, pressures and temperatures (three panels)
//   3  the McCabe-Thiele diagram of the end state
//
// A figure is a QCustomPlot of 1200 x 600 logical pixels (12 x 6 in at 100 dpi).
// The figures are built once and never updated. A QApplication must exist.

#include "properties/component_data.h"
#include "runs/result_series.h"
#include "runs/run_report.h"
#include "runs/write_error.h"

#include <qcustomplot.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

struct FigureInputs {
    const ResultSeries* series = nullptr;  // needed by figures 1 and 2
    McCabeThiele mt;                       // needed by figure 3
    const BinarySystem* system = nullptr;  // MVC label; equilibrium curve of figure 3
    bool after_intervention = false;       // figure 3 title of an intervention run
};

inline constexpr int kFigureWidthPx = 1200;
inline constexpr int kFigureHeightPx = 600;
inline constexpr double kPngScale = 3.0;  // 100 dpi layout saved at 300 dpi
inline constexpr int kPngDpi = 300;

// Horizontal gap between the panels of figures 1 and 2, as a fraction of the
// mean width of a panel's data area.
inline constexpr double kPanelGapFraction = 0.3;

std::unique_ptr<QCustomPlot> build_flows_figure(const FigureInputs& in);          // figure 1
std::unique_ptr<QCustomPlot> build_profiles_figure(const FigureInputs& in);       // figure 2
std::unique_ptr<QCustomPlot> build_mccabe_thiele_figure(const FigureInputs& in);  // figure 3

// Several runs drawn together in figure 1 or 2 (the time figures), for
// comparing them: every panel of the figure draws the shown stages of every
// run, each run in its colour family of the description
// (figures/figure_description.h) and with one legend entry, beside a key of
// the panel's line styles. A series is named "<run name>: <label><stage>"
// ("Run 2: L3"). A tray family draws the shown stages that are trays of the
// run. The time axis runs to the latest end, the value axis follows the
// description's rule over all the runs (every stage, shown or not), so the
// scales stay as the stages shown change.
struct OverlayRun {
    const ResultSeries* series = nullptr;
    QString name;            // the legend entry, e.g. "Run 2"
    int colour_family = -1;  // the run's colour family; -1: its place in the list
};

struct OverlayInputs {
    std::vector<OverlayRun> runs;
    std::vector<int> stages;               // shown, top first (default_overlay_stages)
    const BinarySystem* system = nullptr;  // the component's name in the labels
};

// nullptr for another number, no runs, a run without series or no system.
std::unique_ptr<QCustomPlot> build_overlay_figure(int number, const OverlayInputs& in);

// Several runs' McCabe-Thiele diagrams in one (figure 3): the diagonal and
// the system's equilibrium curve once, then each run's operating lines
// (solid) and q-line (dashed) in its colour family's middle colour, a line
// named "<run name>: <line>", with a legend entry per run and a key of the
// dashed q-line. nullptr without runs, a run without its end state or no
// system.
struct OverlayDiagramRun {
    const McCabeThiele* mt = nullptr;
    QString name;
    int colour_family = -1;
};
std::unique_ptr<QCustomPlot> build_overlay_diagram(const std::vector<OverlayDiagramRun>& runs,
                                                   const BinarySystem* system);

// Figure 1, 2 or 3; nullptr for any other number or when an input the figure
// needs (the series, or the system) is missing.
std::unique_ptr<QCustomPlot> build_figure(int number, const FigureInputs& in);

// The three figures of a finished run, in order, and the same without
// ownership (for saving figures a window has taken over).
using RunFigures = std::array<std::unique_ptr<QCustomPlot>, 3>;
RunFigures build_run_figures(const RunReport& report);
std::array<QCustomPlot*, 3> figure_pointers(const RunFigures& figures);

// A figure as PNG at 300 dpi: the 1200 x 600 layout drawn at three times
// its scale, 3600 x 1800 pixels, in memory; none when it cannot be drawn.
std::optional<QByteArray> figure_png_bytes(QCustomPlot& plot);

// Saves a figure's PNG whole (runs/whole_file.h). Returns why it was not
// saved, with the system's error number (a full disk, a missing or
// unwritable folder, ...), or none; never throws.
WriteOutcome write_figure_png(QCustomPlot& plot, const std::string& path);

// The same, true when saved.
bool save_figure_png(QCustomPlot& plot, const std::string& path);

}  // namespace corvane
