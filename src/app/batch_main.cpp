// corvane-batch: runs the distillation column simulator without a window.

#include <iostream>
#include <string>
#include <vector>

#include "batch/batch_options.h"
#include "batch/batch_runner.h"

int main(int argc, char** argv) {
    using namespace corvane::batch;
    std::vector<std::string> args(argv + 1, argv + argc);
    std::vector<std::string> notes;
    auto parsed = parse_options(args, notes);
    if (auto* e = std::get_if<OptionError>(&parsed)) {
        std::cerr << "corvane-batch: " << e->message << "\n(see corvane-batch --help)\n";
        return 2;
    }
    const BatchOptions& options = std::get<BatchOptions>(parsed);
    if (options.help) {
        std::cout << usage();
        return 0;
    }
    for (const auto& n : notes) std::cerr << "corvane-batch: note: " << n << '\n';
    try {
        return run_batch(options, std::cout, std::cerr).exit_code;
    } catch (const std::exception& e) {
        std::cerr << "corvane-batch: " << e.what() << '\n';
        return 1;
    }
}
