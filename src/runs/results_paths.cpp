#include "runs/results_paths.h"

namespace corvane {

bool is_valid_simulation_name(std::string_view name) {
    if (name.empty() || name.size() > kSimulationNameLimit) return false;
    for (char ch : name) {
        // Explicit ASCII ranges keep the answer independent of the locale and shut out dots and
        // separators, so "a/b" cannot add a folder level.
        const bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
        const bool digit = ch >= '0' && ch <= '9';
        if (!letter && !digit && ch != '-' && ch != '_') return false;
    }
    return true;
}

std::string safe_simulation_name(std::string_view name) {
    return std::string(is_valid_simulation_name(name) ? name : kDefaultSimulationName);
}

std::string results_folder(const std::filesystem::path& base, std::string_view sim_name) {
    const std::filesystem::path folder = base / "Results" / ("Selm_Distillation_" + safe_simulation_name(sim_name));
    // The file functions append their names directly to this string, so the separator has to be
    // here.
    return folder.string() + static_cast<char>(std::filesystem::path::preferred_separator);
}

// "<folder>Varn_Distillation_<name>_Run<k>_<mode>_": what a run's own files begin with.
std::string run_file_stem(std::string_view folder, std::string_view sim_name, int run_number, OperationMode mode) {
    return std::string(folder) + "Varn_Distillation_" + safe_simulation_name(sim_name) + "_Run" +
           std::to_string(run_number) + "_" + std::string(to_string(mode)) + "_";
}

std::string figure_file(std::string_view folder, std::string_view sim_name, int run_number, OperationMode mode,
                        int figure) {
    return run_file_stem(folder, sim_name, run_number, mode) + "F" + std::to_string(figure) + ".PNG";
}

std::string series_file(std::string_view folder, std::string_view sim_name, int run_number, OperationMode mode) {
    return run_file_stem(folder, sim_name, run_number, mode) + "Series.csv";
}

std::string workbook_file(std::string_view folder, std::string_view sim_name) {
    return std::string(folder) + "Varn_Distillation_Simulation_" + safe_simulation_name(sim_name) + "_Results.xlsx";
}

}  // namespace corvane
