#pragma once
// Where a run's files go: the results folder of a simulation name under the
// program's base folder, the three figure files and the series file of a
// run, and the one workbook.

#include <filesystem>
#include <string>
#include <string_view>

#include "model/operation_mode.h"

namespace corvane {

inline constexpr std::string_view kDefaultSimulationName = "Data";
inline constexpr std::size_t kSimulationNameLimit = 25;

// A simulation name may hold only the letters a-z (either case), the digits,
// "-" and "_", at most 25 characters, and must not be empty. Only names that
// pass are ever put into a path.
bool is_valid_simulation_name(std::string_view name);

// The name itself when valid, otherwise the default name "Data".
std::string safe_simulation_name(std::string_view name);

// "<base>/Results/Selm_Distillation_<name>/", ending in a folder separator.
std::string results_folder(const std::filesystem::path& base, std::string_view sim_name);

// "<folder>Varn_Distillation_<name>_Run<k>_<mode>_": what every file of one
// run is named from, saved or downloaded.
std::string run_file_stem(std::string_view folder, std::string_view sim_name, int run_number, OperationMode mode);

// "<folder>Varn_Distillation_<name>_Run<k>_<mode>_F<figure>.PNG"
std::string figure_file(std::string_view folder, std::string_view sim_name, int run_number, OperationMode mode,
                        int figure);

// "<folder>Varn_Distillation_<name>_Run<k>_<mode>_Series.csv", beside the run's figures
std::string series_file(std::string_view folder, std::string_view sim_name, int run_number, OperationMode mode);

// "<folder>Varn_Distillation_Simulation_<name>_Results.xlsx"
std::string workbook_file(std::string_view folder, std::string_view sim_name);

}  // namespace corvane
