// The figure and file saving of corvane-batch, loaded by the program only
// when files are written (see batch/files_module.h). The module holds its own
// copy of the run code that drawing and saving need; it reads the program's
// run reports and tables as given and keeps no state of its own besides the
// toolkit.

#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "batch/files_module.h"
#include "figures/result_figures.h"
#include "results/run_files.h"

namespace {

using corvane::batch::SavedFiles;

// Draws the three figures of a run (no window needed) and saves them with
// the run's workbook block.
SavedFiles save_results(const corvane::RunReport& report, const std::vector<corvane::RunTable>& tables,
                        const std::string& folder, int runcounter) {
    corvane::FigureInputs in;
    in.series = &report.series;
    in.mt = report.mt;
    in.system = report.system;
    in.after_intervention = report.intervention.has_value();
    std::unique_ptr<QCustomPlot> figures[3];
    for (int f = 0; f < 3; ++f) figures[f] = corvane::build_figure(f + 1, in);
    const corvane::SaveOutcome out =
        corvane::save_run_files(report, tables, folder, runcounter, {figures[0].get(), figures[1].get(), figures[2].get()});
    SavedFiles saved{out.info, {}};
    if (!out.images_saved) saved.failures.push_back("figures not saved: " + out.images_error);
    if (!out.workbook_saved) saved.failures.push_back("workbook not saved: " + out.workbook_error);
    return saved;
}

// The toolkit's own remarks (no runtime folder, fonts, ...) are not lines of
// the program; only a critical or fatal message is passed on.
void toolkit_message(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << "corvane-batch: " << text.toStdString() << '\n';
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void corvane_batch_files_saver(corvane::batch::SaveResults& save) {
    // The figures are drawn off screen: no display is needed.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(toolkit_message);
    static int argc = 1;
    static char name[] = "corvane-batch";
    static char* argv[] = {name, nullptr};
    auto app = std::make_shared<QApplication>(argc, argv);
    save = [app](const corvane::RunReport& report, const std::vector<corvane::RunTable>& tables,
                 const std::string& folder, int runcounter) { return save_results(report, tables, folder, runcounter); };
}
