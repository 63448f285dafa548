// The figure and file saving of corvane-batch, loaded by the program only
// when files are written (see batch/files_module.h). The module holds its own
// copy of the run code that drawing and saving need; it reads the program's
// run reports and tables as given and keeps no state of its own besides the
// toolkit.

#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

#include "batch/files_module.h"
#include "figures/control_figure.h"
#include "figures/result_figures.h"
#include "figures/study_figure.h"
#include "results/run_files.h"

namespace {

// Draws the figures of a run (no window needed) and saves them with
// the run's workbook block.
corvane::SaveOutcome save_results(const corvane::RunReport& report, const std::vector<corvane::RunTable>& tables,
                                  const std::string& folder) {
    const corvane::RunFigures figures = corvane::build_run_figures(report);
    const std::unique_ptr<QCustomPlot> control = corvane::build_control_figure(report);
    return corvane::save_run_files(report, tables, folder, corvane::figure_pointers(figures), control.get());
}

// The toolkit's own remarks (no runtime folder, fonts, ...) are not lines of
// the program; only a critical or fatal message is passed on.
void toolkit_message(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << "corvane-batch: " << text.toStdString() << '\n';
}

// The toolkit, started off screen on first use and kept while a saver
// holds it; every saver of the module shares it.
std::shared_ptr<QApplication> offscreen_toolkit() {
    static std::weak_ptr<QApplication> started;
    if (auto app = started.lock()) return app;
    // The figures are drawn off screen: no display is needed.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(toolkit_message);
    static int argc = 1;
    static char name[] = "corvane-batch";
    static char* argv[] = {name, nullptr};
    auto app = std::make_shared<QApplication>(argc, argv);
    started = app;
    return app;
}

std::optional<std::string> save_study_plot(const corvane::StudyPlot& plot, const std::string& path) {
    const auto figure = corvane::build_study_figure(plot);
    if (const corvane::WriteOutcome e = corvane::write_figure_png(*figure, path))
        return "cannot write \"" + path + "\": " + e->why;
    return std::nullopt;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void corvane_batch_files_saver(corvane::SaveRunFiles& save) {
    save = [app = offscreen_toolkit()](const corvane::RunReport& report, const std::vector<corvane::RunTable>& tables,
                                       const std::string& folder) { return save_results(report, tables, folder); };
}

extern "C" __attribute__((visibility("default"))) void corvane_batch_study_plot_saver(
    corvane::batch::SaveStudyPlot& save) {
    save = [app = offscreen_toolkit()](const corvane::StudyPlot& plot, const std::string& path) {
        return save_study_plot(plot, path);
    };
}
