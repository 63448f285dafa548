/*
 * Builds a three-panel figure of closed-loop curves against time, for one run or for several laid
 * over each other. Both builders first turn away runs without drum and sump rows, then take the
 * panels from the figure description, give each a column with a heading above its axes, add the
 * curves and fit the axes to them. The description decides fields, labels and line styles, and the
 * code here turns them into plot objects that the plot owns. The overlay also moves its legends
 * once the curves have been laid out.
 */
#include "figures/control_figure.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "figures/figure_description.h"
#include "figures/figure_style.h"
#include "figures/legend_placement.h"
#include "figures/result_figures.h"
#include "figures/stage_scale.h"

namespace corvane {

namespace {

namespace fs = figure_style;

// The length is passed along because a string_view need not end in a zero byte.
QString qtext(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

Qt::PenStyle pen_style(LineStyle style) { return style == LineStyle::dashed ? Qt::DashLine : Qt::SolidLine; }

// A figure of the standard size with an empty layout.
std::unique_ptr<QCustomPlot> new_control_figure() {
    auto plot = std::make_unique<QCustomPlot>();
    plot->resize(kFigureWidthPx, kFigureHeightPx);
    // Legend entries are added by hand to each panel's own legend, so addGraph() must not add any
    // by itself.
    plot->setAutoAddPlottableToLegend(false);
    plot->plotLayout()->clear();  // also removes the default legend
    return plot;
}

// Row 0 of the layout holds the headings and row 1 the axes; column counts the panels from 0. The
// layout takes ownership of both new elements, so the returned pointer is valid as long as the
// plot is. The stage and Ns only matter to a y label that contains the stage mark.
QCPAxisRect* add_panel(QCustomPlot& plot, int column, const ControlPanel& panel, int stage, int Ns) {
    auto* rect = new QCPAxisRect(&plot);
    plot.plotLayout()->addElement(1, column, rect);
    fs::apply_panel_style(rect);
    rect->axis(QCPAxis::atBottom)->setLabel(qtext(kTimeAxisLabel));
    rect->axis(QCPAxis::atLeft)->setLabel(QString::fromStdString(with_stage(panel.y_label, stage, Ns)));
    if (!panel.right_label.empty()) rect->axis(QCPAxis::atRight)->setLabel(qtext(panel.right_label));
    auto* heading = new QCPTextElement(&plot, qtext(panel.title), fs::font_px(fs::kPanelTitlePx));
    plot.plotLayout()->addElement(0, column, heading);
    return rect;
}

// The right axis (the duty's) styled as the left one, with its own margin.
void show_right_axis(QCPAxisRect* rect) {
    QCPAxis* left = rect->axis(QCPAxis::atLeft);
    QCPAxis* right = rect->axis(QCPAxis::atRight);
    right->setVisible(true);
    right->setTickLabelFont(left->tickLabelFont());
    right->setTickLabelColor(left->tickLabelColor());
    right->setLabelFont(left->labelFont());
    right->setLabelColor(left->labelColor());
    right->setBasePen(left->basePen());
    right->setTickPen(left->tickPen());
    right->setSubTickPen(left->subTickPen());
    rect->setAutoMargins(QCP::msLeft | QCP::msBottom | QCP::msRight);
}

// The number of output times a run's Control curves have.
std::size_t control_times(const RunReport& r) { return std::min(r.closed_loop->vessels.size(), r.series.t_val.size()); }

// One curve of a run against its panel's left or right axis.
QCPGraph* add_curve(QCustomPlot& plot, QCPAxisRect* rect, const RunReport& r, const ControlCurve& c,
                    const QString& name, const QPen& pen) {
    // closed_loop is read unchecked here and in control_times(); the builders have tested it with
    // has_control_curves() before.
    const std::vector<DrumSumpValues>& rows = r.closed_loop->vessels;
    // Rows and times are paired by index up to the shorter length: 100 rows with 98 times give 98
    // points.
    const std::size_t n = control_times(r);
    QCPAxis* value_axis = rect->axis(c.right_axis ? QCPAxis::atRight : QCPAxis::atLeft);
    if (c.right_axis) show_right_axis(rect);
    QCPGraph* g = plot.addGraph(rect->axis(QCPAxis::atBottom), value_axis);
    QVector<double> t(static_cast<int>(n)), v(static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i) {
        t[static_cast<int>(i)] = r.series.t_val[i];
        v[static_cast<int>(i)] = control_value(c.field, rows[i]);
    }
    // The true tells the graph that the times are already ascending, which saves a sort; t_val has
    // to keep that order.
    g->setData(t, v, true);
    g->setName(name);
    g->setPen(pen);
    return g;
}

// Every curve of the panel in view (the description's room above and
// below), over the times from `t0` to `t1`.
void fit_axes(QCPAxisRect* rect, double t0, double t1, bool any_time) {
    // Each value axis is fitted from its own graphs, because flows and duty share a panel but not
    // a scale. An axis with no graph or no values keeps the range it had.
    for (QCPAxis* a : {rect->axis(QCPAxis::atLeft), rect->axis(QCPAxis::atRight)}) {
        bool any = false;
        QCPRange span;
        for (QCPGraph* g : rect->graphs()) {
            if (g->valueAxis() != a) continue;
            bool found = false;
            const QCPRange r2 = g->getValueRange(found);
            if (!found) continue;
            // The first range found is taken over whole. Merging it with the default range, which
            // is 0 to 0, would pull zero into view: levels between 900 and 1000 would be shown
            // from 0.
            span = any ? QCPRange(std::min(span.lower, r2.lower), std::max(span.upper, r2.upper)) : r2;
            any = true;
        }
        if (!any) continue;
        const ValueRange range = control_value_range(span.lower, span.upper);
        a->setRange(range.lo, range.hi);
    }
    if (any_time) rect->axis(QCPAxis::atBottom)->setRange(t0, t1);
}

void draw(QCustomPlot& plot, QCPAxisRect* rect, const RunReport& r, const ControlPanel& panel) {
    QCPLegend* legend = fs::add_panel_legend(rect);
    for (const ControlCurve& c : panel.curves) {
        QCPGraph* g = add_curve(plot, rect, r, c, qtext(c.label),
                                QPen(fs::colour_of(c.colour), fs::kLineWidth, pen_style(c.style)));
        legend->addItem(new QCPPlottableLegendItem(legend, g));
    }
    const std::size_t n = control_times(r);
    // The time axis ends at the last time that has a row, which may come before the end of t_val.
    // With no points the axis is left alone.
    fit_axes(rect, n > 0 ? r.series.t_val.front() : 0.0, n > 0 ? r.series.t_val[n - 1] : 0.0, n > 0);
}

// Where a curve's quantity stands among the panel's: curves of one colour
// (a level and its set point) are one quantity.
std::vector<int> quantity_positions(const ControlPanel& panel, int& count) {
    // Colours are numbered in the order they first appear, compared as text. The levels panel
    // (drum, its set point, sump, its set point) gives 0, 0, 1, 1 and a count of 2, provided the
    // drum's and the sump's colours differ.
    std::vector<std::string_view> colours;
    std::vector<int> positions;
    for (const ControlCurve& c : panel.curves) {
        auto at = std::find(colours.begin(), colours.end(), c.colour);
        // insert() may move the elements, so the position is taken from its return value; the old
        // iterator would no longer be valid.
        if (at == colours.end()) at = colours.insert(colours.end(), c.colour);
        positions.push_back(static_cast<int>(at - colours.begin()));
    }
    count = static_cast<int>(colours.size());
    return positions;
}

// The key's colour for a quantity: the grey family's shade at its place.
constexpr int kKeyFamily = static_cast<int>(kRunColourFamilies.size()) - 1;

void draw_overlay(QCustomPlot& plot, QCPAxisRect* rect, const std::vector<OverlayControlRun>& runs,
                  const ControlPanel& panel) {
    QCPLegend* legend = fs::add_panel_legend(rect);
    legend->setFillOrder(QCPLayoutGrid::foRowsFirst);
    int count = 0;
    const std::vector<int> positions = quantity_positions(panel, count);
    double t0 = 0.0, t1 = 0.0;
    bool any_time = false;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const OverlayControlRun& run = runs[k];
        const int family = run.colour_family >= 0 ? run.colour_family : static_cast<int>(k);
        for (std::size_t i = 0; i < panel.curves.size(); ++i) {
            const ControlCurve& c = panel.curves[i];
            // The family tells the runs apart, the shade within it the quantity, and the line
            // style a value from its set point where the two share a shade.
            QPen pen(fs::colour_of(run_family_colour(family, positions[i], count)), fs::kLineWidth, pen_style(c.style));
            add_curve(plot, rect, *run.report, c, QStringLiteral("%1: %2").arg(run.name, qtext(c.label)), pen);
        }
        legend->addItem(
            new fs::LineStyleKeyItem(legend, run.name, Qt::SolidLine, fs::colour_of(run_legend_colour(family))));
        const RunReport& r = *run.report;
        if (const std::size_t n = control_times(r); n > 0) {
            // The first run with points sets both ends and later runs only widen them, so the
            // starting zeros never count as times. Runs over 0 to 50 and 0 to 80 give 0 to 80.
            t0 = any_time ? std::min(t0, r.series.t_val.front()) : r.series.t_val.front();
            t1 = any_time ? std::max(t1, r.series.t_val[n - 1]) : r.series.t_val[n - 1];
            any_time = true;
        }
    }
    // The key is added after the run entries, one line for each curve of the panel. Its shades use
    // the same positions and count as the curves, so a light key entry stands for the light curve
    // of every run.
    for (std::size_t i = 0; i < panel.curves.size(); ++i)
        legend->addItem(new fs::LineStyleKeyItem(legend, qtext(panel.curves[i].label), pen_style(panel.curves[i].style),
                                                 fs::colour_of(run_family_colour(kKeyFamily, positions[i], count))));
    fit_axes(rect, t0, t1, any_time);
}

// The drawing code dereferences the report and its closed_loop without looking, so both builders
// ask this first. A null report and a run with no rows count as having no curves.
bool has_control_curves(const RunReport* r) { return r && r->closed_loop && !r->closed_loop->vessels.empty(); }

// Whether every run holds the temperature of the same stage (the same tray,
// or the reboiler), and that stage's number in the first run.
bool same_temperature_stage(const std::vector<OverlayControlRun>& runs, int& stage) {
    // The list must not be empty, and its runs must have passed has_control_curves().
    const RunReport& first = *runs.front().report;
    stage = first.closed_loop->control.temperature.stage;
    // Names are compared rather than numbers because the reboiler's number is its own run's Ns:
    // stage 10 of 10 matches stage 12 of 12, but not tray 10 of 12.
    const std::string name = stage_name(stage, first.settings.Ns);
    for (const OverlayControlRun& run : runs) {
        const TemperatureLoop& t = run.report->closed_loop->control.temperature;
        // The first run is tested too, so a loop switched off there also gives false.
        if (!t.on || stage_name(t.stage, run.report->settings.Ns) != name) return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<QCustomPlot> build_control_figure(const RunReport& r) {
    if (!has_control_curves(&r)) return nullptr;
    const TemperatureLoop& t = r.closed_loop->control.temperature;
    auto plot = new_control_figure();
    // The stage is passed for all three panels, even with the loop off; the compositions' label
    // has no mark for it, so the number then goes unused.
    const std::array<const ControlPanel*, 3> panels = control_panels(t.on);
    for (std::size_t p = 0; p < panels.size(); ++p)
        draw(*plot, add_panel(*plot, static_cast<int>(p), *panels[p], t.stage, r.settings.Ns), r, *panels[p]);
    return plot;
}

std::unique_ptr<QCustomPlot> build_overlay_control_figure(const std::vector<OverlayControlRun>& runs) {
    std::vector<OverlayControlRun> drawn;
    for (std::size_t k = 0; k < runs.size(); ++k)
        if (has_control_curves(runs[k].report)) {
            drawn.push_back(runs[k]);
            // The family is fixed by the place in the full list, before left-out runs close the
            // gap: if run 1 of 0, 1, 2 is dropped, the last keeps family 2 and so its colour.
            if (drawn.back().colour_family < 0) drawn.back().colour_family = static_cast<int>(k);
        }
    if (drawn.empty()) return nullptr;
    int stage = 0;
    // stage is the first drawn run's number, so it is named with that run's Ns below. It is set
    // even when the answer is false.
    const bool temperature = same_temperature_stage(drawn, stage);
    const int Ns = drawn.front().report->settings.Ns;
    auto plot = new_control_figure();
    const std::array<const ControlPanel*, 3> panels = control_panels(temperature);
    for (std::size_t p = 0; p < panels.size(); ++p)
        draw_overlay(*plot, add_panel(*plot, static_cast<int>(p), *panels[p], stage, Ns), drawn, *panels[p]);
    // Laid out at its size, each legend moves where it hides the fewest
    // curves: with several runs they fill more of the panel.
    plot->setViewport(QRect(0, 0, kFigureWidthPx, kFigureHeightPx));
    // The first replot computes the layout and pixel positions by which curves and legends can be
    // compared; the second draws the legends at their new places.
    plot->replot();
    for (QCPAxisRect* rect : plot->axisRects()) fs::place_legend_clear_of_curves(rect);
    plot->replot();
    return plot;
}

}  // namespace corvane
