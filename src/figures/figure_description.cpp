/*
 * Holds the contents of the result figures as data and works out the numbers needed to draw them.
 * Static tables give the panels' fields, labels, line styles and axis ends; the functions look up
 * values by field name, turn axis ends into numbers over one or more runs, fill the marks in label
 * texts and choose colours for stages and runs. Nothing is drawn here: the drawing code reads the
 * tables and asks for values, ranges and colours. The tables are built on first use and handed out
 * by reference or pointer, valid until the program ends.
 */
#include "figures/figure_description.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "runs/series_fields.h"

namespace corvane {

namespace {

using K = RangeEnd::Kind;

// For a fixed end the number is the end itself; for the two below it is an offset added to the
// extreme value found in the runs.
constexpr RangeEnd fixed(double v) { return {K::fixed, {}, v}; }
constexpr RangeEnd least(std::string_view field, double offset) { return {K::least, field, offset}; }
constexpr RangeEnd greatest(std::string_view field, double offset) { return {K::greatest, field, offset}; }

constexpr LineStyle solid = LineStyle::solid;
constexpr LineStyle dashed = LineStyle::dashed;

// A character that is no hex digit counts as 0, so a mistyped colour comes out wrong instead of
// failing.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// "#RRGGBB" as a colour.
Rgb parse_hex(std::string_view hex) {
    // Two digits make a channel: "1A" is 1 * 16 + 10 = 26. The lambda reads without a bounds
    // check, so it is called only after the length test below. Text of another form gives a
    // default Rgb.
    const auto channel = [hex](std::size_t at) {
        return static_cast<std::uint8_t>(hex_digit(hex[at]) * 16 + hex_digit(hex[at + 1]));
    };
    if (hex.size() != 7 || hex[0] != '#') return {};
    return {channel(1), channel(3), channel(5)};
}

// Each channel of a + f (b - a), rounded.
Rgb mix(Rgb a, Rgb b, double f) {
    // f must lie between 0 and 1, as the callers here ensure; beyond that a channel could leave 0
    // to 255 and wrap in the cast. From 200 to 100 at 0.25 gives 175.
    const auto m = [f](int u, int v) { return static_cast<std::uint8_t>(std::lround(u + f * (v - u))); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

const SeriesField* field_named(std::string_view name) {
    for (const SeriesField& f : kSeriesFields)
        if (name == f.name) return &f;
    return nullptr;
}

}  // namespace

std::string with_component(std::string_view text, std::string_view component) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find(kComponentMark); at != std::string_view::npos;
         at = text.find(kComponentMark, from)) {
        // The search goes on in the original text, after the mark, so a component name that itself
        // contains the mark is not expanded again.
        out.append(text.substr(from, at - from)).append(component);
        from = at + kComponentMark.size();
    }
    return out.append(text.substr(from));
}

std::string_view line_style_name(LineStyle style) { return style == LineStyle::solid ? "solid" : "dashed"; }

std::string_view range_end_kind_name(RangeEnd::Kind kind) {
    switch (kind) {
        case K::fixed: return "fixed";
        case K::least: return "least";
        case K::greatest: return "greatest";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new kind lacks its case.
    return "fixed";
}

// Field names must match those in kSeriesFields, since range_end_value() looks the axis ends up by
// them. An offset of 1 leaves room around the curves: holdups between 40 and 60 give an axis from
// 39 to 61.
const std::vector<TimeFigure>& time_figures() {
    static const std::vector<TimeFigure> figures{
        {1,
         "Flows_Compositions_Holdups",
         {{"Molar Flow Rate vs. Time",
           "Molar Flow Rate (mol/s)",
           {{"L", "L", solid}, {"V", "V", dashed}},
           fixed(0.0),
           greatest("L", 0.0)},
          {"{mvc} Molar Composition vs. Time",
           "{mvc} Molar Composition",
           {{"x", "x", solid}, {"y", "y", dashed}},
           fixed(0.0),
           fixed(1.0)},
          {"Liquid Molar Holdup vs. Time",
           "Liquid Molar Holdup (mol)",
           {{"M", "tray#", solid}},
           least("M", -1.0),
           greatest("M", 1.0)}}},
        {2,
         "Heights_Pressures_Temperatures",
         {{"Froth Height and Clear Liquid Height vs. Time",
           "Height (mm)",
           {{"hFe", "hFe", solid}, {"hcl", "hcl", dashed}},
           least("hcl", -1.0),
           greatest("hFe", 1.0)},
          {"Pressure vs. Time", "Pressure (mmHg)", {{"P", "tray#", solid}}, least("P", -1.0), greatest("P", 1.0)},
          {"Temperature vs. Time",
           "Temperature (\u00B0C)",
           {{"T", "tray#", solid}},
           least("T", -1.0),
           greatest("T", 1.0)}}},
    };
    return figures;
}

// Null for a number not in the list, which includes the control figure's 4.
const TimeFigure* time_figure(int number) {
    for (const TimeFigure& f : time_figures())
        if (f.number == number) return &f;
    return nullptr;
}

const DiagramFigure& diagram_figure() {
    static const DiagramFigure figure{
        "McCabe-Thiele Diagram",
        "McCabe-Thiele Diagram (after Intervention)",
        "x ({mvc})",
        "y ({mvc})",
        {"q-line", "diagonal", "equilibrium curve", "stripping operating line", "rectifying operating line"}};
    return figure;
}

const ControlFigure& control_figure() {
    // The field texts are the keys of control_value() and have to change together with its table.
    // In the levels panel a holdup and its set point share a colour, by which the overlay takes
    // them for one quantity. The true on the duty's curve puts it on the right axis.
    const auto& c = kSeriesColours;
    static const ControlFigure figure{
        4,
        "Control",
        {"Drum and Sump Levels vs. Time",
         "Holdup (mol)",
         {},
         {{"MDrum (mol)", "drum", solid, c[4]},
          {"drum level set point (mol)", "drum set point", dashed, c[4]},
          {"MSump (mol)", "sump", solid, c[5]},
          {"sump level set point (mol)", "sump set point", dashed, c[5]}}},
        {"Manipulated Flows and Duty vs. Time",
         "Molar Flow Rate (mol/s)",
         "Duty (kW)",
         {{"Lo (mol/s)", "Lo", solid, c[0]},
          {"D", "D", solid, c[1]},
          {"B", "B", solid, c[2]},
          {"Qreb (kW)", "Qreb", dashed, c[7], true}}},
        {"Controlled Temperature vs. Time",
         "{stage} Temperature (\u00B0C)",
         {},
         {{"temperature measured (degC)", "measured", solid, c[5]},
          {"temperature set point (degC)", "set point", dashed, c[7]}}},
        {"Drum and Sump Compositions vs. Time",
         "Molar Composition",
         {},
         {{"xDrum", "xDrum", solid, c[4]}, {"xSump", "xSump", solid, c[5]}}},
    };
    return figure;
}

// The pointers lead into the static figure, so callers may keep them. Only the third place depends
// on the loop.
std::array<const ControlPanel*, 3> control_panels(bool temperature_loop) {
    const ControlFigure& f = control_figure();
    return {&f.levels, &f.flows, temperature_loop ? &f.temperature : &f.compositions};
}

// The stage numbered Ns is the reboiler: with Ns 12, stage 12 gets the reboiler's name and stage 5
// the tray prefix followed by "5".
std::string stage_name(int stage, int Ns) {
    return stage == Ns ? std::string(kReboilerName) : std::string(kTrayNamePrefix) + std::to_string(stage);
}

std::string with_stage(std::string_view text, int stage, int Ns) {
    std::string out(text);
    const std::string name = stage_name(stage, Ns);
    // The search resumes behind the inserted name, so a name containing the mark could not make
    // the loop run forever.
    for (std::size_t at = out.find(kStageMark); at != std::string::npos; at = out.find(kStageMark, at + name.size()))
        out.replace(at, kStageMark.size(), name);
    return out;
}

// Each table entry sets one of two member pointers: the first reads the row itself, the second the
// row's inputs. An unknown field gives NaN, which the plot leaves out, so a misspelt name shows as
// a missing curve.
double control_value(std::string_view field, const DrumSumpValues& v) {
    struct Named {
        std::string_view field;
        double DrumSumpValues::*member;
        double OperatingInputs::*input;
    };
    static constexpr Named kFields[] = {
        {"MDrum (mol)", &DrumSumpValues::MD, nullptr},
        {"drum level set point (mol)", &DrumSumpValues::drum_set_point, nullptr},
        {"MSump (mol)", &DrumSumpValues::MB, nullptr},
        {"sump level set point (mol)", &DrumSumpValues::sump_set_point, nullptr},
        {"Lo (mol/s)", nullptr, &OperatingInputs::Lo},
        {"D", nullptr, &OperatingInputs::D},
        {"B", nullptr, &OperatingInputs::B},
        {"Qreb (kW)", nullptr, &OperatingInputs::Qreb},
        {"temperature measured (degC)", &DrumSumpValues::T_measured, nullptr},
        {"temperature set point (degC)", &DrumSumpValues::temperature_set_point, nullptr},
        {"xDrum", &DrumSumpValues::xD, nullptr},
        {"xSump", &DrumSumpValues::xB, nullptr},
    };
    for (const Named& n : kFields)
        if (n.field == field) return n.member ? v.*(n.member) : v.inputs.*(n.input);
    return std::numeric_limits<double>::quiet_NaN();
}

// The room is a share of the span, but at least a small part of the value's size, so that a flat
// curve does not collapse the axis. Flat at 500, the span's share is 0 and the pad is
// kControlRangeLeast * 500; near zero the 1.0 keeps it from vanishing.
ValueRange control_value_range(double least, double greatest) {
    const double pad =
        std::max(kControlRangePad * (greatest - least), kControlRangeLeast * std::max(1.0, std::abs(greatest)));
    return {least - pad, greatest + pad};
}

double range_end_value(const RangeEnd& end, std::span<const ResultSeries* const> runs) {
    if (end.kind == K::fixed) return end.value;
    const bool want_least = end.kind == K::least;
    // The search starts from the infinity that any finite value replaces. If the field is unknown
    // or holds no finite value the infinity remains, even after the offset is added, and
    // usable_range() recognises it.
    double found = want_least ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
    const SeriesField* field = field_named(end.field);
    if (field == nullptr || field->rows == nullptr) return found;
    for (const ResultSeries* s : runs) {
        const SeriesRows& rows = s->*(field->rows);
        const std::size_t width = extent_width(field->extent, s->Ns);
        // Rows and columns are cut to what the run really has, so a row shorter than the field's
        // width is not read past its end.
        const std::size_t times = std::min(s->t_val.size(), rows.size());
        for (std::size_t r = 0; r < times; ++r) {
            const std::size_t cols = std::min(rows[r].size(), width);
            for (std::size_t c = 0; c < cols; ++c) {
                const double v = rows[r][c];
                if (std::isfinite(v)) found = want_least ? std::min(found, v) : std::max(found, v);
            }
        }
    }
    return found + end.value;
}

// Without data the ends arrive as plus and minus infinity and become 0 and 1. Equal or reversed
// ends keep lo: 5 and 5 give 5 to 6. The test is written as !(hi > lo) to catch equality as well.
ValueRange usable_range(double lo, double hi) {
    if (!std::isfinite(lo)) lo = 0.0;
    if (!std::isfinite(hi) || !(hi > lo)) hi = lo + 1.0;
    return {lo, hi};
}

ValueRange panel_y_range(const TimePanel& panel, std::span<const ResultSeries* const> runs) {
    return usable_range(range_end_value(panel.y_lo, runs), range_end_value(panel.y_hi, runs));
}

std::string hex_colour(Rgb c) {
    // Seven characters and the closing zero byte; parse_hex() reads the same form back.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
    return text;
}

Rgb stage_colour(int n) {
    if (n >= 1 && n <= static_cast<int>(kSeriesColours.size()))
        return parse_hex(kSeriesColours[static_cast<std::size_t>(n - 1)]);
    // The first stage beyond kSeriesColours has k = 0 and takes the first colour of kColourCycle,
    // which then repeats.
    const int k = n - static_cast<int>(kSeriesColours.size()) - 1;
    const int size = static_cast<int>(kColourCycle.size());
    const int index = ((k % size) + size) % size;  // n < 1 never happens; stay in range anyway
    return parse_hex(kColourCycle[static_cast<std::size_t>(index)]);
}

bool stages_on_scale(int stages) { return stages >= kStageScaleFrom; }

Rgb stage_scale_colour(int n, int stages) {
    // Stage 1 is at 0 and the last stage at 1; a single stage gets 0, which avoids dividing by
    // zero.
    const double t = stages > 1 ? static_cast<double>(n - 1) / (stages - 1) : 0.0;
    const double at = std::clamp(kStageScaleEnd * t, 0.0, 1.0) * (kStageScaleStops.size() - 1);
    // At the last stop the index is held one back so that i + 1 exists: with five stops, at = 4
    // gives i = 3 and a fraction of 1, which is the last colour exactly.
    const std::size_t i = std::min(static_cast<std::size_t>(at), kStageScaleStops.size() - 2);
    return mix(parse_hex(kStageScaleStops[i]), parse_hex(kStageScaleStops[i + 1]), at - static_cast<double>(i));
}

// The choice depends on the number of stages and not on n, so one column never mixes the two
// schemes.
Rgb run_stage_colour(int n, int stages) {
    return stages_on_scale(stages) ? stage_scale_colour(n, stages) : stage_colour(n);
}

Rgb run_family_colour(int k, int position, int shown) {
    const int count = static_cast<int>(kRunColourFamilies.size());
    // The family index wraps both ways: the number after the last family gives the first, and -1
    // gives the last.
    const ColourFamily& family = kRunColourFamilies[static_cast<std::size_t>(((k % count) + count) % count)];
    // Position 0 is the family's dark end and shown - 1 its light end; a single curve takes the
    // dark end.
    const double f = shown > 1 ? std::clamp(static_cast<double>(position) / (shown - 1), 0.0, 1.0) : 0.0;
    return mix(parse_hex(family.dark), parse_hex(family.light), f);
}

// Position 1 of 3 is the fraction 0.5, midway between dark and light, so the entry stands for the
// whole family.
Rgb run_legend_colour(int k) { return run_family_colour(k, 1, 3); }

std::vector<int> default_overlay_stages(int stages) {
    std::vector<int> shown;
    if (stages <= kOverlayStagesShown) {
        for (int n = 1; n <= stages; ++n) shown.push_back(n);
        return shown;
    }
    shown.push_back(1);
    for (int quarter = 1; quarter <= 3; ++quarter) {
        // Stages at the quarters, rounded: 41 stages give 11, 21 and 31 between 1 and 41.
        const int n = static_cast<int>(std::lround(1.0 + quarter * (stages - 1) / 4.0));
        // Keeps the list ascending and free of repeats when rounding makes quarters meet; the last
        // stage is added after the loop, so it is kept out here.
        if (n > shown.back() && n < stages) shown.push_back(n);
    }
    shown.push_back(stages);
    return shown;
}

}  // namespace corvane
