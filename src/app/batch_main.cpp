// corvane-batch: runs the distillation column simulator without a window.

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "batch/batch_options.h"
#include "batch/batch_runner.h"
#include "batch/files_module.h"
#include "batch/step_test_program.h"
#include "batch/study_program.h"

namespace {

// The usage text on standard output; 1 with a line when it cannot be written.
int print_usage() {
    using namespace corvane::batch;
    if (std::cout << usage() << study_usage() << std::flush) return 0;
    std::cerr << "corvane-batch: cannot write to standard output\n";
    return kExitOutputNotWritten;
}

// A parameter study, or the merge of its parts.
int study_program(const std::vector<std::string>& args) {
    using namespace corvane::batch;
    auto parsed = parse_study_options(args);
    if (auto* e = std::get_if<OptionError>(&parsed)) {
        std::cerr << "corvane-batch: " << e->message << '\n';
        return kExitBadStudy;
    }
    const StudyOptions& options = std::get<StudyOptions>(parsed);
    if (options.help) return print_usage();
    SaveStudyPlot save_plot;
#ifdef CORVANE_WITH_FILES
    // Only a whole study draws its figure: run at once, or merged with its file.
    if (options.write_files && !options.shard && !options.study_path.empty()) {
        auto loaded = load_study_plot_module();
        if (auto* e = std::get_if<std::string>(&loaded)) {
            std::cerr << "corvane-batch: cannot load the figure saving (" << *e << "); --no-files runs without it\n";
            return kExitFilesModuleNotLoaded;
        }
        save_plot = std::move(std::get<SaveStudyPlot>(loaded));
    }
#endif
    return run_study_program(options, std::cout, std::cerr, save_plot);
}

int batch_program(int argc, char** argv) {
    using namespace corvane::batch;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (asks_for_study(args)) return study_program(args);
    std::vector<std::string> notes;
    auto parsed = parse_options(args, notes);
    if (auto* e = std::get_if<OptionError>(&parsed)) {
        std::cerr << "corvane-batch: " << e->message << '\n';
        return kExitBadInput;
    }
    BatchOptions& options = std::get<BatchOptions>(parsed);
    if (options.help) return print_usage();
    for (const auto& n : notes) std::cerr << "corvane-batch: note: " << n << '\n';

    corvane::SaveRunFiles save;
#ifdef CORVANE_WITH_FILES
    if (options.write_files) {
        auto loaded = load_files_module();
        if (auto* e = std::get_if<std::string>(&loaded)) {
            std::cerr << "corvane-batch: cannot load the figure and workbook saving (" << *e
                      << "); --no-files runs without it\n";
            return kExitFilesModuleNotLoaded;
        }
        save = std::move(std::get<corvane::SaveRunFiles>(loaded));
    }
#else
    if (options.write_files) {
        std::cerr << "corvane-batch: note: this build draws no figures; no files are written\n";
        options.write_files = false;
    }
#endif
    if (options.step_test) return run_step_test(options, std::cout, std::cerr, save);
    return run_batch(options, std::cout, std::cerr, save).exit_code;
}

}  // namespace

int main(int argc, char** argv) {
    // A closed pipe or a file-size limit fails the write that meets it
    // (EPIPE, EFBIG), which is told in a line and an exit status, rather
    // than ending the program by a signal without a word.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        return batch_program(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "corvane-batch: " << e.what() << '\n';
        return 1;
    }
}
