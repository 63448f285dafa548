/*
 * Composes the page's captions, refusals and result lines from the values passed in and keeps
 * nothing between calls. page_input_caption is the base of the captions: the intervention panel
 * alters its result, and caption_line or bounded_caption_line adds the bounds. Refusals go through
 * two_lines, which gives them one shape of problem and remedy. After a run, saved_files_line takes
 * one message from files_line and adds a warning if a limit was passed.
 */
#include "texts/page_texts.h"

#include <cmath>
#include <cstring>

#include "portable/number_bits.h"
#include "runs/builtin_profiles.h"
#include "runs/input_bounds.h"
#include "runs/run_tables.h"

namespace corvane {

namespace {

// The simulation time's caption is its name and its unit: "Simulation Time (min)".
constexpr std::string_view kSimulationTimeName = "Simulation Time";
// Kept apart from the name so that bounded_caption_line can put the bounds between the two.
constexpr std::string_view kSimulationTimeUnit = "min";

// Callers pass both parts without end punctuation, since the exclamation marks are added here.
std::string two_lines(const std::string& what, const std::string& change) {
    return what + "!\n Please Change " + change + "!";
}

}  // namespace

// A unit suffix brings its own leading blank where one is wanted, because caption_line puts it
// straight after the upper bound: "15-100 L/h", but "15-100%".
InputCaption page_input_caption(PageInput input, const BinarySystem& sys) {
    switch (input) {
        case PageInput::feed_flow: return {"Feed Flow Rate", " L/h"};
        case PageInput::feed_composition: return {"Feed " + std::string(sys.Sys_para.MVC) + " mole fraction", ""};
        case PageInput::feed_temperature: return {"Feed Temperature", "\u00B0C"};
        case PageInput::feed_tray: return {"Feed Tray", ""};
        case PageInput::reboiler_power: return {"Reboiler Power", " kW"};
        case PageInput::reflux: return {"Reflux Ratio", ""};
        case PageInput::reboiler_efficiency: return {"Reboiler Efficiency", "%"};
        case PageInput::stages: return {"Number of Stages", ""};
        case PageInput::simulation_time:
            // The caption already has its unit in brackets; with bounds shown, caption_line would
            // add a second pair.
            return {std::string(kSimulationTimeName) + " (" + std::string(kSimulationTimeUnit) + ")", "", false};
        case PageInput::intervention_time: return {"Intervene at Time (s)", ""};
    }
    return {"", ""};
}

// Changes only the caption's text; unit and bounds setting stay the page's. The feed flow is
// renamed except in the lab methanol case, and the blank is added only there.
InputCaption intervention_input_caption(PageInput input, const BinarySystem& sys, SimulationMode sim_mode) {
    const bool lab_methanol = sim_mode == SimulationMode::Lab && sys.name == kMethanolIsopropanolSystem;
    InputCaption c = page_input_caption(input, sys);
    if (input == PageInput::feed_flow && !lab_methanol) c.caption = "Feed Rate Flow";
    if (input == PageInput::feed_temperature && lab_methanol) c.caption += ' ';
    return c;
}

std::string caption_line(const InputCaption& c, std::string_view min_text, std::string_view max_text) {
    if (!c.show_bounds) return c.caption;
    return c.caption + " (" + std::string(min_text) + "-" + std::string(max_text) + std::string(c.unit_suffix) + ")";
}

std::string bounded_caption_line(PageInput input, const InputCaption& c, std::string_view min_text,
                                 std::string_view max_text) {
    if (input != PageInput::simulation_time) return caption_line(c, min_text, max_text);
    return std::string(kSimulationTimeName) + " (" + std::string(min_text) + "-" + std::string(max_text) + " " +
           std::string(kSimulationTimeUnit) + ")";
}

std::string input_number_text(double v, bool real) {
    char buf[64];
    std::string text(buf, portable::shortest_chars(buf, buf + sizeof buf, v));
    // A point or an exponent already marks a real, and the "n" keeps "inf" and "nan" from getting
    // a ".0": "45" becomes "45.0", "1e+20" stays.
    if (real && text.find_first_of(".en") == std::string::npos) text += ".0";
    return text;
}

std::string range_text(std::string_view min_text, std::string_view max_text) {
    return "Range: " + std::string(min_text) + "-" + std::string(max_text);
}

// Only words the refusal: the caller has already judged the value, which is not shown. The "After
// Intervention: " prefix goes on the first line alone.
std::string value_outside_bounds_text(const InputCaption& caption, const Range& bounds, double value, bool after) {
    const std::string name = (after ? "After Intervention: " : "") + caption.caption;
    // Decimals are decided per bound: 15 gives "15", 0.15 gives "0.15".
    const auto bound = [](double v) { return input_number_text(v, std::trunc(v) != v); };
    if (std::isnan(value)) return two_lines(name + ": " + std::string(kInvalidNumberText), caption.caption);
    return two_lines(name + " Outside " + range_text(bound(bounds.min), bound(bounds.max)), caption.caption);
}

// Stops at the first byte not allowed, so length is judged only for names of allowed characters.
// Upper-case letters are refused too, which is why the name must arrive lower-cased.
std::string simulation_name_message(std::string_view lowered, std::size_t limit) {
    std::size_t code_points = 0;
    for (const char ch : lowered) {
        const auto c = static_cast<unsigned char>(ch);
        // Of the two bytes C3 A9 of one accented letter, only C3 counts.
        if ((c & 0xC0) != 0x80) ++code_points;  // not a UTF-8 continuation byte
        const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return "Use only (A-Z), (0-9), (-), (_)";
    }
    // The limit itself is allowed: with 25, a name of 25 passes and one of 26 is refused.
    if (code_points > limit) return "Exceeds " + std::to_string(limit) + " Character Limit";
    if (code_points == 0) return "Empty Filename";
    return {};
}

std::string first_information_text() { return "Run #1  Simulation Time: 0s  Runtime: 0s"; }

std::string integration_tolerance_line(IntegrationTolerance t) {
    return std::string(kIntegrationToleranceCaption) + ": " + std::string(to_string(t));
}

std::string intervention_time_text(int seconds) { return "Intervention Time: " + std::to_string(seconds) + "s"; }

std::string refused_run_message(RunSettingsFault fault, const RunSettings& s, const RunSession& session) {
    const std::string stages_or_mode = "Number of Stages or Operation Mode";
    switch (fault) {
        case RunSettingsFault::unknown_system:
            return two_lines("Unknown Binary Distillation System", "Binary Distillation System");
        case RunSettingsFault::too_few_stages: return two_lines("Too Few Stages", "Number of Stages");
        case RunSettingsFault::feed_tray_outside_column: {
            // Taken from this run's stage count, so the message offers trays that fit the column
            // as set.
            const Range trays = InputBounds::feed_tray(s.Ns);
            return two_lines(
                "Feed Tray " + std::to_string(s.feed_tray) + " Does Not Fit " + std::to_string(s.Ns) + " Stages",
                "Feed Tray (" + input_number_text(trays.min, false) + "-" + input_number_text(trays.max, false) +
                    ") or Number of Stages");
        }
        case RunSettingsFault::no_simulated_time: return two_lines("No Simulation Time", "Simulation Time (min)");
        case RunSettingsFault::transient_without_profile:
            return two_lines("No Completed Run to Continue", "Operation Mode");
        case RunSettingsFault::transient_stage_count: {
            // Without a steady profile there is no earlier count to read, so the run's own is
            // used.
            const int last_Ns = session.steady_profile ? session.steady_profile->Ns : s.Ns;
            return two_lines("Transient Continues the Last Run's " + std::to_string(last_Ns) + " Stages",
                             stages_or_mode);
        }
        case RunSettingsFault::builtin_profile_stage_count:
            return two_lines(std::string(to_string(s.mode)) + " Starts from the Built-in " +
                                 std::to_string(BuiltinProfile::Ns) + " Stages",
                             stages_or_mode);
        case RunSettingsFault::intervention_time_outside_run:
            return two_lines("Intervention Time Outside the Run", "Intervene at Time (s) or Simulation Time (min)");
        case RunSettingsFault::closed_loop_settings: {
            // The rule the settings break, in the words of the core's check.
            const std::string rule = closed_loop_fault(s.closed_loop, s.Ns, s.tt);
            // If the check names no rule, the colon is left out as well.
            return two_lines(rule.empty() ? "Control Settings Do Not Fit" : "Control Settings Do Not Fit: " + rule,
                             "the Control Panel");
        }
        case RunSettingsFault::closed_loop_intervention:
            return two_lines("No Intervention on the Column with Drum and Sump", "Column Model or Intervention");
    }
    // Gives a fault that no case handles a text all the same.
    return two_lines("Settings Do Not Fit", "the Settings");
}

namespace {

// "Permission Denied, Numerical Result for Run 1 Not Saved!" and the
// page's hint, or the result, the cause and the file for another cause.
std::string not_saved_text(const char* result, int k, const FileNotSaved& f, const char* permission_hint) {
    // The hint follows directly on the message, so it must bring its own line break.
    if (f.error.permission_denied())
        return format_line("Permission Denied, %s for Run %d Not Saved!", result, k) + permission_hint;
    // Code 0 means no system error to name, so why is used, without the file. The strerror text is
    // copied at once, as a later call may overwrite it.
    const std::string cause =
        f.error.code != 0 ? std::string(std::strerror(f.error.code)) + ": \"" + f.file + "\"" : f.error.why;
    // The cause is appended after formatting, so a percent sign in a file name is not read as a
    // format.
    return format_line("%s for Run %d Not Saved!\n", result, k) + cause;
}

// The order of the tests is the priority: if workbook and figures both failed, only the workbook
// is reported.
SavedFilesLine files_line(const RunReport& report, const UnsavedFiles& unsaved) {
    const int k = report.run_number;
    if (unsaved.workbook)
        return {
            not_saved_text("Numerical Result", k, *unsaved.workbook, "\nPlease Close the Excel File Before Running!"),
            true};
    if (unsaved.figures) return {not_saved_text("Graphical Result", k, *unsaved.figures, ""), true};
    if (unsaved.series) return {not_saved_text("Time Series", k, *unsaved.series, ""), true};
    return {run_summary_text(report), false};
}

}  // namespace

std::string limit_warning_line(const LimitPassed& passed) {
    std::string line = "Warning: ";
    line += limit_warning_text(passed);
    return line;
}

// A passed limit sets warns even when all files were saved; otherwise the mark from files_line is
// kept.
SavedFilesLine saved_files_line(const RunReport& report, const UnsavedFiles& unsaved) {
    SavedFilesLine line = files_line(report, unsaved);
    if (report.limit_passed) {
        line.text += '\n';
        line.text += limit_warning_line(*report.limit_passed);
        line.warns = true;
    }
    return line;
}

std::string events_refusal_text(std::string_view fault) {
    return two_lines("Events Do Not Read: " + std::string(fault), "the Events");
}

std::string run_failed_text(std::string_view why) { return "The run failed: " + std::string(why); }

}  // namespace corvane
