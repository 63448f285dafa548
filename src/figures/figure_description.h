#pragma once
// What the result figures show, described once for every renderer: the
// window's figures (QCustomPlot) draw from it, and the web page reads it
// through the module. No drawing and no Qt here, only the figures' content:
//
//   - the two time figures: their panels, titles, axis labels with units,
//     which series field each panel draws in which line style, and the rule
//     that sets each panel's starting y range from the runs drawn;
//   - the McCabe-Thiele diagram's titles, axis labels and lines;
//   - the Control figure of a run of the column with drum, sump and
//     controllers: its panels, titles, axis labels with units, the right
//     (duty) axis, which of the run's drum, sump and loop values each curve
//     draws in which line style and colour, and the third panel's choice by
//     whether the temperature loop is on;
//   - the colours: the fixed list of stages 1..8 and the cycle after it,
//     the diagram's line colours, the stage colour scale of a tall column
//     and the stage count it starts at;
//   - for several runs drawn together: each run's colour family and the
//     stages shown by default.
//
// Texts may hold kComponentMark, which stands for the name of the system's
// more volatile component (with_component fills it in).

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/drum_sump_profile.h"
#include "runs/result_series.h"

namespace corvane {

inline constexpr std::string_view kComponentMark = "{mvc}";

// The text with every kComponentMark replaced by the component's name.
std::string with_component(std::string_view text, std::string_view component);

enum class LineStyle { solid, dashed };

std::string_view line_style_name(LineStyle style);  // "solid", "dashed"

// One family of series of a time panel: every stage or tray column of one
// series field (runs/series_fields.h), drawn in one line style; the legend
// names a series by the label and its stage or tray number ("L3", "tray#3").
struct SeriesFamily {
    std::string_view field;  // a series field's name: "L", "x", "M", ...
    std::string_view label;
    LineStyle style;
};

// One end of a panel's starting y range: a fixed value, or the least or the
// greatest finite value of a field over the runs drawn plus an offset.
struct RangeEnd {
    enum class Kind { fixed, least, greatest };
    Kind kind = Kind::fixed;
    std::string_view field;  // least, greatest
    double value = 0.0;      // fixed: the value; least, greatest: the offset added
};

std::string_view range_end_kind_name(RangeEnd::Kind kind);  // "fixed", "least", "greatest"

struct TimePanel {
    std::string_view title;
    std::string_view y_label;
    std::vector<SeriesFamily> families;
    RangeEnd y_lo;
    RangeEnd y_hi;
};

struct TimeFigure {
    int number;             // 1, 2: the figure's number in window titles and file names
    std::string_view name;  // what the page calls it
    std::vector<TimePanel> panels;
};

inline constexpr std::string_view kTimeAxisLabel = "Time (s)";

// Figures 1 (flows, compositions, holdups) and 2 (heights, pressures,
// temperatures), in order.
const std::vector<TimeFigure>& time_figures();

// The time figure of that number, or null.
const TimeFigure* time_figure(int number);

// Figure 3.
struct DiagramFigure {
    std::string_view title;
    std::string_view title_after_intervention;
    std::string_view x_label;
    std::string_view y_label;
    // The lines in drawing order, each with its colour (kDiagramColours).
    std::array<std::string_view, 5> lines;
};
const DiagramFigure& diagram_figure();

// ---------------------------------------------------------------- y ranges

struct ValueRange {
    double lo = 0.0;
    double hi = 1.0;
};

// The value a range end takes over the runs' series (a field no run has
// counts as no values: the least is +inf, the greatest -inf).
double range_end_value(const RangeEnd& end, std::span<const ResultSeries* const> runs);

// A range that is empty or not finite (no data, one output time, a quantity
// that never left zero) widened to one unit above its lower end, so the
// panel still has a usable scale; a lower end that is not finite is 0.
ValueRange usable_range(double lo, double hi);

// The panel's starting y range for the runs drawn.
ValueRange panel_y_range(const TimePanel& panel, std::span<const ResultSeries* const> runs);

// ---------------------------------------------------------------- the Control figure

// One curve of a Control panel: one of the run's drum, sump and loop values
// at each output time, named as the column of the run's series file that
// holds the same values ("MDrum (mol)", "D", ...; control_value reads it).
struct ControlCurve {
    std::string_view field;
    std::string_view label;  // the legend's: "drum", "drum set point", "Lo", ...
    LineStyle style;
    std::string_view colour;  // one of kSeriesColours
    bool right_axis = false;  // drawn against the panel's right axis
};

struct ControlPanel {
    std::string_view title;
    std::string_view y_label;      // may hold kStageMark
    std::string_view right_label;  // empty: no right axis
    std::vector<ControlCurve> curves;
};

// The fourth figure, "Control": the drum and sump levels with their set
// points; the manipulated flows (reflux, distillate, bottoms) with the duty
// on the right axis; the controlled temperature with its set point, or with
// the temperature loop off the drum's and the sump's compositions. Each
// panel's value axes span its curves over the runs drawn with a little room
// (control_value_range).
struct ControlFigure {
    int number;             // 4
    std::string_view name;  // "Control"
    ControlPanel levels;
    ControlPanel flows;
    ControlPanel temperature;   // with the temperature loop on
    ControlPanel compositions;  // in its place with the loop off
};
const ControlFigure& control_figure();

// The panels a run draws, left to right.
std::array<const ControlPanel*, 3> control_panels(bool temperature_loop);

// Stands in a label for the temperature loop's stage: "Reboiler" for the
// last stage, "Tray# 4" for a tray.
inline constexpr std::string_view kStageMark = "{stage}";
inline constexpr std::string_view kReboilerName = "Reboiler";
inline constexpr std::string_view kTrayNamePrefix = "Tray# ";
std::string stage_name(int stage, int Ns);

// The text with every kStageMark replaced by the stage's name.
std::string with_stage(std::string_view text, int stage, int Ns);

// The curve's value in one output time's row; NaN for a field no curve names.
double control_value(std::string_view field, const DrumSumpValues& row);

// A Control panel's value axis around the least and greatest finite values
// of its curves on that axis over the runs drawn: kControlRangePad of the
// span above and below, and at least kControlRangeLeast of the larger of 1
// and |greatest|, so a value that never moved still has a scale.
inline constexpr double kControlRangePad = 0.05;
inline constexpr double kControlRangeLeast = 1e-3;
ValueRange control_value_range(double least, double greatest);

// ---------------------------------------------------------------- colours

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
};

// "#RRGGBB"
std::string hex_colour(Rgb c);

// Colours of the stage and tray series 1..8 of the time panels.
inline constexpr std::array<std::string_view, 8> kSeriesColours{"#E69F00", "#56B4E9", "#009E73", "#F0E442",
                                                                "#0072B2", "#D55E00", "#CC79A7", "#000000"};

// The figures' colour cycle, taken in order from stage 9 on (red, blue,
// purple, grey, yellow, green, pink).
inline constexpr std::array<std::string_view, 7> kColourCycle{"#E24A33", "#348ABD", "#988ED5", "#777777",
                                                              "#FBC15E", "#8EBA42", "#FFB5B8"};

// Colours of the five McCabe-Thiele lines, in drawing order.
inline constexpr std::array<std::string_view, 5> kDiagramColours{"#000000", "#D55E00", "#0072B2", "#CC79A7", "#009E73"};

// Colours of the end state's trays and of the staircase of ideal stages
// drawn over the diagram on request.
inline constexpr std::string_view kDiagramTraysColour{"#E69F00"};
inline constexpr std::string_view kDiagramIdealStagesColour{"#555555"};

// Colour of stage or tray n (1-based) of a column drawn with legends: the
// fixed list while n <= 8, then the cycle from its start. The solid and the
// dashed series of one n share it.
Rgb stage_colour(int n);

// From this stage count on the stages take their colour from one sequential
// scale (shown by a colour bar) instead of the list, and the legends give
// way to a key of the line styles.
inline constexpr int kStageScaleFrom = 11;
bool stages_on_scale(int stages);

// The scale: plasma at tenths (dark blue, purple, red, orange, yellow),
// used from 0 to kStageScaleEnd so that the last stage stays orange and
// readable on the grey panel.
inline constexpr std::array<std::string_view, 11> kStageScaleStops{"#0D0887", "#41049D", "#6A00A8", "#8F0DA4",
                                                                   "#B12A90", "#CC4778", "#E16462", "#F2844B",
                                                                   "#FCA636", "#FCCE25", "#F0F921"};
inline constexpr double kStageScaleEnd = 0.85;

// The colour of stage or tray n (1-based) of a column of `stages` stages on
// the scale: stage 1 at 0, the last stage at kStageScaleEnd, each channel
// interpolated between neighbouring stops and rounded.
Rgb stage_scale_colour(int n, int stages);

// The colour of stage n as a run of `stages` stages is drawn alone.
Rgb run_stage_colour(int n, int stages);

// ---------------------------------------------------------------- several runs

// Runs drawn together: each run takes a colour family (the k-th run drawn
// the k-th family, again from the first after the last), its shown stages
// running from the family's dark end (the top) towards its light end; the
// families keep the panels' line styles, and each run has one legend entry
// in its family's middle colour.
struct ColourFamily {
    std::string_view name;
    std::string_view dark;
    std::string_view light;
};
inline constexpr std::array<ColourFamily, 6> kRunColourFamilies{{
    {"blue", "#08306B", "#6BAED6"},
    {"orange", "#7F2704", "#FD8D3C"},
    {"green", "#00441B", "#74C476"},
    {"purple", "#3F007D", "#9E9AC8"},
    {"red", "#67000D", "#FB6A4A"},
    {"grey", "#000000", "#969696"},
}};

// The colour of the run drawn k-th (0-based) for its shown stage at
// `position` of `shown` stages (0-based, top first): the family's dark end
// for the first, its light end for the last.
Rgb run_family_colour(int k, int position, int shown);

// The colour of the run's legend entry: the family's middle.
Rgb run_legend_colour(int k);

// Up to this many stages a column's runs drawn together show every stage;
// a taller column shows the top stage, three trays spread between and the
// reboiler.
inline constexpr int kOverlayStagesShown = 5;

// The stages shown at first when runs of up to `stages` stages are drawn
// together, increasing.
std::vector<int> default_overlay_stages(int stages);

}  // namespace corvane
