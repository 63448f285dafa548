// corvane-batch: runs the distillation column simulator without a window.

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "batch/batch_options.h"
#include "batch/batch_runner.h"

#ifdef CORVANE_WITH_FILES
#include <QApplication>

#include "figures/result_figures.h"
#include "results/run_files.h"
#endif

namespace {

#ifdef CORVANE_WITH_FILES
// Draws the three figures of a run (no window needed) and saves them with
// the run's workbook block.
corvane::batch::SavedFiles save_results(const corvane::RunReport& report, const std::vector<corvane::RunTable>& tables,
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
    corvane::batch::SavedFiles saved{out.info, {}};
    if (!out.images_saved) saved.failures.push_back("figures not saved: " + out.images_error);
    if (!out.workbook_saved) saved.failures.push_back("workbook not saved: " + out.workbook_error);
    return saved;
}

// The toolkit's own remarks (no runtime folder, fonts, ...) are not lines of
// this program; only a critical or fatal message is passed on.
void toolkit_message(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << "corvane-batch: " << text.toStdString() << '\n';
}
#endif

int batch_program(int argc, char** argv) {
    using namespace corvane::batch;
    std::vector<std::string> args(argv + 1, argv + argc);
    std::vector<std::string> notes;
    auto parsed = parse_options(args, notes);
    if (auto* e = std::get_if<OptionError>(&parsed)) {
        std::cerr << "corvane-batch: " << e->message << '\n';
        return 2;
    }
    BatchOptions& options = std::get<BatchOptions>(parsed);
    if (options.help) {
        std::cout << usage();
        return 0;
    }
    for (const auto& n : notes) std::cerr << "corvane-batch: note: " << n << '\n';

    SaveResults save;
#ifdef CORVANE_WITH_FILES
    // The figures are drawn off screen: no display is needed, and no toolkit
    // at all when no files are written.
    std::unique_ptr<QApplication> app;
    int qt_argc = 1;
    if (options.write_files) {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        qInstallMessageHandler(toolkit_message);
        app = std::make_unique<QApplication>(qt_argc, argv);
        save = save_results;
    }
#else
    if (options.write_files) {
        std::cerr << "corvane-batch: note: this build draws no figures; no files are written\n";
        options.write_files = false;
    }
#endif
    return run_batch(options, std::cout, std::cerr, save).exit_code;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return batch_program(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "corvane-batch: " << e.what() << '\n';
        return 1;
    }
}
