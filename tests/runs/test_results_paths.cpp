/*
 * Checks how a simulation name becomes folder and file paths, and which input limits hold for a
 * mode and system. A name failing the length or character test gives way to a fixed one, also when
 * the results folder is built. Expected paths are written out in full, so a changed prefix,
 * separator or suffix fails here.
 */
#include <gtest/gtest.h>

#include "runs/input_bounds.h"
#include "runs/results_paths.h"

namespace corvane {
namespace {

TEST(SimulationName, CharacterLengthAndEmptinessChecks) {
    // The longest valid name has 25 characters: the alphabet up to y passes, and adding z makes 26
    // and fails.
    const struct {
        const char* name;
        bool valid;
    } cases[] = {
        {"Data", true},
        {"Run_A-2", true},
        {"1", true},
        {"abcdefghijklmnopqrstuvwxy", true},
        {"abcdefghijklmnopqrstuvwxyz", false},
        {"", false},
        {"my run", false},
        {"a.b", false},
        {"../etc", false},
        {"a/b", false},
        {"caf\xc3\xa9", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_valid_simulation_name(c.name), c.valid) << c.name;
        EXPECT_EQ(safe_simulation_name(c.name), c.valid ? std::string(c.name) : "Data") << c.name;
    }
}

TEST(ResultsPaths, FolderAndFileNames) {
    const std::string folder = results_folder("/base", "Data");
    EXPECT_EQ(folder, "/base/Results/Selm_Distillation_Data/");
    EXPECT_EQ(figure_file(folder, "Data", 1, OperationMode::Startup, 1),
              "/base/Results/Selm_Distillation_Data/Varn_Distillation_Data_Run1_Startup_F1.PNG");
    // The mode's text enters the file name with its spaces kept.
    EXPECT_EQ(figure_file(folder, "Data", 2, OperationMode::TransientFromDefault, 3),
              "/base/Results/Selm_Distillation_Data/Varn_Distillation_Data_Run2_Transient from Default_F3.PNG");
    EXPECT_EQ(series_file(folder, "Data", 2, OperationMode::TransientFromDefault),
              "/base/Results/Selm_Distillation_Data/Varn_Distillation_Data_Run2_Transient from Default_Series.csv");
    // The workbook takes neither run number nor mode, so runs under one simulation name share a
    // single workbook path.
    EXPECT_EQ(workbook_file(folder, "Data"),
              "/base/Results/Selm_Distillation_Data/Varn_Distillation_Simulation_Data_Results.xlsx");
    // A name that fails the check never reaches a path.
    EXPECT_EQ(results_folder("/base", "../../x"), "/base/Results/Selm_Distillation_Data/");
}

TEST(InputBoundsTable, ByModeAndSystem) {
    const InputBounds lab_ew = input_bounds(SimulationMode::Lab, ethanol_water_system);
    const InputBounds lab_mi = input_bounds(SimulationMode::Lab, methanol_isopropanol_system);
    const InputBounds design = input_bounds(SimulationMode::Design, methanol_isopropanol_system);
    EXPECT_EQ(lab_ew.F_Lh.min, 15);
    EXPECT_EQ(lab_ew.TF.max, 90);
    EXPECT_EQ(lab_mi.R.min, 0.7);
    EXPECT_EQ(lab_mi.RP.max, 36);
    EXPECT_EQ(lab_mi.zF.max, 0.7);
    // Design has its own limits: its feed flow starts at 40, where Lab with ethanol-water starts
    // at 15.
    EXPECT_EQ(design.Ns.max, 50);
    EXPECT_EQ(design.F_Lh.min, 40);
}

}  // namespace
}  // namespace corvane
