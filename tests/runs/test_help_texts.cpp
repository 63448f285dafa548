// The student's help: an input's text names its unit and the range in
// force; every abbreviation the figures and the result tables show is
// explained.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "properties/component_data.h"
#include "runs/run_tables.h"
#include "runs/series_fields.h"
#include "texts/help_texts.h"

namespace corvane {
namespace {

// Each case pins only the start and the end of a help text, so the wording between them may change
// freely. The limits go in as text and must come out unchanged: "600.0" stays "600.0" in "Range
// now: 10-600.0."
TEST(HelpTexts, AnInputSaysWhatItIsItsUnitAndTheRangeInForce) {
    const BinarySystem& ew = system_by_name(kEthanolWaterSystem);
    const BinarySystem& mi = system_by_name(kMethanolIsopropanolSystem);
    const struct {
        PageInput input;
        const BinarySystem* sys;
        const char* min;
        const char* max;
        const char* starts;
        const char* ends;
    } cases[] = {
        {PageInput::feed_flow, &ew, "15", "100", "Feed flow rate: ", "\nUnit: L/h. Range now: 15-100."},
        {PageInput::feed_flow, &ew, "40", "1000", "Feed flow rate: ", "\nUnit: L/h. Range now: 40-1000."},
        {PageInput::feed_composition, &mi, "0.2", "0.7", "Feed composition: ", " Here: MeOH.\nRange now: 0.2-0.7."},
        {PageInput::feed_temperature, &ew, "20", "90", "Feed temperature: ", "\nUnit: \u00B0C. Range now: 20-90."},
        {PageInput::feed_tray, &ew, "2", "49", "Feed tray: ", "\nRange now: 2-49."},
        {PageInput::reboiler_power, &ew, "10", "60", "Reboiler power: ", "\nUnit: kW. Range now: 10-60."},
        {PageInput::reflux, &ew, "0.5", "4.5", "Reflux ratio: ", "\nRange now: 0.5-4.5."},
        {PageInput::reboiler_efficiency, &ew, "50", "60", "Reboiler efficiency: ", "\nUnit: %. Range now: 50-60."},
        {PageInput::stages, &ew, "5", "10", "Number of stages: ", "\nRange now: 5-10."},
        {PageInput::simulation_time, &ew, "1", "25", "Simulation time: ", "\nUnit: min. Range now: 1-25."},
        {PageInput::intervention_time, &ew, "10", "600.0", "Intervention time: ", "\nUnit: s. Range now: 10-600.0."},
    };
    for (const auto& c : cases) {
        const std::string text = input_help(c.input, *c.sys, c.min, c.max);
        SCOPED_TRACE(text);
        // Searching backwards from position 0 can match only at position 0, so this is a prefix
        // test.
        EXPECT_EQ(text.rfind(c.starts, 0), 0u);
        // Must stop the test here: with a text shorter than its expected ending, the unsigned
        // subtraction below would wrap and substr would throw.
        ASSERT_GE(text.size(), std::string(c.ends).size());
        EXPECT_EQ(text.substr(text.size() - std::string(c.ends).size()), c.ends);
    }
}

// Builds the result tables from a small hand-made report, gathers their labels together with the
// figures' series names, and requires a non-empty label_help for each one that is not plain words.
TEST(HelpTexts, EveryAbbreviationOfTheTablesAndFiguresIsExplained) {
    // The result tables' headings and row labels that are abbreviations.
    RunReport r;
    // One instant of a three-stage column. The numbers are arbitrary, as only headings and row
    // labels are read afterwards.
    r.series.Ns = 3;
    r.series.t_val = {0.0};
    for (auto* rows : {&r.series.x_val, &r.series.y_val, &r.series.T_val, &r.series.P_val, &r.series.L_val,
                       &r.series.V_val, &r.series.EmV_val})
        rows->push_back(std::vector<double>(3, 0.5));
    // These series have Ns - 1 = 2 values per row, one fewer than the stage series above.
    for (auto* rows : {&r.series.M_val_org, &r.series.hcl_val, &r.series.hFe_val, &r.series.phiE_val})
        rows->push_back(std::vector<double>(2, 0.5));
    r.series.D_val = {0.1};
    r.series.B_val = {0.1};
    std::vector<std::string> labels;
    for (const RunTable& t : build_run_tables(r)) {
        if (t.kind == TableKind::RunInfo) continue;  // written out in words
        labels.insert(labels.end(), t.table.column_headings.begin(), t.table.column_headings.end());
        // Row labels are checked for these two kinds only; from the other tables just the column
        // headings are taken.
        if (t.kind == TableKind::ColumnSettings || t.kind == TableKind::Tray)
            labels.insert(labels.end(), t.table.row_labels.begin(), t.table.row_labels.end());
    }
    // The figures' series names.
    for (const char* name :
         {"L3", "V3", "x3", "y3", "tray#3", "hFe2", "hcl2", "Lo", "D", "B", "Qreb", "xDrum", "xSump"})
        labels.emplace_back(name);
    for (const std::string& label : labels) {
        // Labels written out in words ("Column Settings", "Integration
        // tolerance") need no explaining; "Tray# 3" and "x (EtOH)" do.
        const bool in_words = label.rfind("Tray#", 0) != 0 && label.find(' ') < label.find(" (");
        // In "Column Settings" the first space is at 6 and " (" is not found (npos), so 6 < npos
        // marks it as words. In "x (EtOH)" both are at 1, and in "L3" both are npos, so neither is
        // skipped. "Tray# 3" would pass as words by its space at 5, hence the prefix test.
        if (in_words) continue;
        EXPECT_FALSE(label_help(label).empty()) << label;
    }
    // The explanation does not depend on how a label is written: a table heading and a figure's
    // series name for the same quantity share one text.
    EXPECT_EQ(label_help("x (EtOH)"), label_help("x3"));
    EXPECT_EQ(label_help("Tray# 7 (Reboiler)"), label_help("tray#7"));
    // An empty text is how label_help answers for a label it does not explain, which is what the
    // loop above treats as a failure.
    EXPECT_TRUE(label_help("Time (s)").empty());

    // "What the figures show" lists them all.
    const std::string page = figures_help_text();
    // The page must hold each entry exactly as two spaces, term, colon, space and meaning, so a
    // change of that layout has to be made here too.
    for (const Abbreviation& a : abbreviations())
        EXPECT_NE(page.find("  " + std::string(a.term) + ": " + std::string(a.meaning)), std::string::npos) << a.term;
    for (const char* window : {"Distillation Plots # 1", "Distillation Plots # 2", "Distillation Plots # 3",
                               "Distillation Plots # 4: Control"})
        EXPECT_NE(page.find(window), std::string::npos) << window;
}

}  // namespace
}  // namespace corvane
