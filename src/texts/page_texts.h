#pragma once
// The texts of the simulation page that every front end shows alike (the
// window and the web page): the frames' titles, the captions of the
// selectors and buttons, the inputs' captions and units, the messages of
// an input's check, the warning lines and what the information line says
// when a run cannot be made with the page's settings.

#include <optional>
#include <string>
#include <string_view>

#include "properties/component_data.h"
#include "runs/run_inputs.h"
#include "runs/run_session.h"
#include "runs/run_settings.h"
#include "runs/write_error.h"

namespace corvane {

// The titles of the page's frames and the captions of its selectors, check
// button and buttons.
inline constexpr std::string_view kSystemCaption = "Binary Distillation System";
inline constexpr std::string_view kSimulationModeCaption = "Simulation Mode";
inline constexpr std::string_view kFeedFrameTitle = "Feed Settings";
inline constexpr std::string_view kColumnFrameTitle = "Column Settings";
inline constexpr std::string_view kSimulationFrameTitle = "Simulation Settings";
inline constexpr std::string_view kOperationModeCaption = "Operation Mode";
inline constexpr std::string_view kInterventionOptionsCaption = "Intervention Options";
inline constexpr std::string_view kSimulationNameCaption = "Enter Simulation File Name";
inline constexpr std::string_view kRestoreCaption = "Restore Settings";
inline constexpr std::string_view kRunCaption = "Run Simulation";
inline constexpr std::string_view kInterventionRunCaption = "Run Simulation with Intervention";
inline constexpr std::string_view kStopCaption = "Stop";
// The intervention panel's frames.
inline constexpr std::string_view kFeedAfterFrameTitle = "Feed Settings after Intervention";
inline constexpr std::string_view kColumnAfterFrameTitle = "Column Settings after Intervention";

struct InputCaption {
    std::string caption;           // "Feed Flow Rate"
    std::string_view unit_suffix;  // written after the bounds: " L/h", "°C", " kW", "%" or none
    bool show_bounds = true;       // the caption line shows the bounds (all but the simulation time)
};

// The page's caption of an input; the feed composition names the system's
// more volatile component ("Feed EtOH mole fraction").
InputCaption page_input_caption(PageInput input, const BinarySystem& sys);

// The intervention panel's caption of an after-value or the intervention
// time: the page's, but its feed flow reads "Feed Rate Flow" and in the Lab
// mode of the methanol-isopropanol system the feed temperature's caption
// ends in a blank, as the panel has always shown them.
InputCaption intervention_input_caption(PageInput input, const BinarySystem& sys, SimulationMode sim_mode);

// The caption line: "Feed Flow Rate (15-100 L/h)", or the caption alone.
std::string caption_line(const InputCaption& c, std::string_view min_text, std::string_view max_text);

// The web page's caption line, which shows every input's bounds: the
// simulation time's, whose caption carries its unit, reads
// "Simulation Time (1-25 min)"; every other input's is its caption line.
std::string bounded_caption_line(PageInput input, const InputCaption& c, std::string_view min_text,
                                 std::string_view max_text);

// A bound or value as an input writes it: a whole number without a point
// ("45"), a real with at least one decimal ("45.0", "0.15"), in the shortest
// text that reads back as the same double (for magnitudes from 1e-4 to 1e5,
// which every bound and start value has).
std::string input_number_text(double v, bool real);

// The red line under an input while its text is not a number, or is outside
// its bounds.
inline constexpr std::string_view kInvalidNumberText = "Invalid Number";
std::string range_text(std::string_view min_text, std::string_view max_text);  // "Range: 15-100"

// The refusal of a run whose value is not a number or lies outside the
// bounds the page holds its input to, as the page's other refusals read:
// "Feed Flow Rate Outside Range: 15-100!\n Please Change Feed Flow Rate!",
// "Reflux Ratio: Invalid Number!\n Please Change Reflux Ratio!". `caption`
// is the page's or the intervention panel's (`after`: an after-intervention
// value, told as such).
std::string value_outside_bounds_text(const InputCaption& caption, const Range& bounds, double value, bool after);

// The red line under "Enter Simulation File Name": empty when the name may
// be used, else what is wrong with it. `lowered` is the typed name in UTF-8,
// lower-cased (the window lower-cases by Qt's rules); the letters a-z, the
// digits, "-" and "_" only, at most `limit` characters (code points), not
// empty, in that order of checks.
std::string simulation_name_message(std::string_view lowered, std::size_t limit);

// The information line before a session's first run: "Run #1  Simulation
// Time: 0s  Runtime: 0s".
std::string first_information_text();

// A run's integration tolerance as its information shows it:
// "Integration tolerance: Precise".
std::string integration_tolerance_line(IntegrationTolerance t);

// The warning lines after a run.
inline constexpr std::string_view kNoWarningText = "Warning: None";
inline constexpr std::string_view kPlainWarningText = "Warning: Possible Error at the End of the Simulation Time.";
inline constexpr std::string_view kNoWarning1Text = "Warning 1: None";
inline constexpr std::string_view kWarning1Text = "Warning 1: Process End Before Reaching Intervention Time";
inline constexpr std::string_view kNoWarning2Text = "Warning 2: None";
inline constexpr std::string_view kWarning2Text = "Warning 2: Possible Error at the End of the Simulation Time";
// "Intervention Time: 60s", whole seconds.
std::string intervention_time_text(int seconds);

// A file of a run not saved, and why.
struct FileNotSaved {
    std::string file;
    WriteError error;
};
// The kinds of a run's files not saved; none set when all were.
struct UnsavedFiles {
    std::optional<FileNotSaved> figures, series, workbook;
};

// The information line after a run's files were saved: the workbook's
// message when the workbook was not saved, else the figures', else the
// series file's, else the run summary. A file the permissions kept from
// being written has the page's "Permission Denied, ..." message; any other
// cause (a full disk, a missing folder, ...) is named with the file:
// "Graphical Result for Run 1 Not Saved!\nNo space left on device: \"...\"".
// `warns` when the line tells of a file not saved (the page shows it on
// yellow).
struct SavedFilesLine {
    std::string text;
    bool warns = false;
};
// An operating limit the run went on past adds its warning line after it
// ("Warning: trays flooded from 42 s: ..."), and the line warns.
SavedFilesLine saved_files_line(const RunReport& report, const UnsavedFiles& unsaved);

// "Warning: " and the words of an operating limit passed.
std::string limit_warning_line(const LimitPassed& passed);

// The refusal of a run whose events entry does not read as events
// (runs/run_events.h): "Events Do Not Read: <why>!\n Please Change the Events!".
std::string events_refusal_text(std::string_view fault);

// The information line of a run that failed while computing: "The run
// failed: " and why.
std::string run_failed_text(std::string_view why);

// What the information line says when a run cannot be made with the page's
// settings: what does not fit, and which input of the page to change, named
// by its caption; two lines, as the page's other yellow messages. settings
// are those the run read; session tells the stage count a Transient run
// continues with.
std::string refused_run_message(RunSettingsFault fault, const RunSettings& settings, const RunSession& session);

}  // namespace corvane
