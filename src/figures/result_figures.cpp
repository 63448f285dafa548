#include "figures/result_figures.h"

#include "figures/figure_style.h"
#include "figures/legend_placement.h"
#include "figures/stage_scale.h"
#include "properties/mixture.h"
#include "runs/series_fields.h"
#include "runs/whole_file.h"

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace corvane {

namespace fs = figure_style;

namespace {

// A row of panels, each with its title above it. Before the grid places its
// cells it sets the column spacing so that the gap between neighbouring data
// areas is kPanelGapFraction of a data area's width, and narrows each title to
// the data area below it so the title is centred over the data, not over the
// tick labels. The panels share their margins (a margin group), so every data
// area has the same width.
class PanelRowLayout : public QCPLayoutGrid {
public:
    void add_panel(QCPTextElement* title, QCPAxisRect* rect) {
        const int column = static_cast<int>(rects_.size());
        title->setAutoMargins(QCP::msNone);
        title->setMargins(QMargins());
        // Long titles may run past their data area into the gap instead of
        // widening their column or being cut.
        title->setTextFlags(Qt::AlignCenter | Qt::TextDontClip);
        title->setMinimumSize(1, 0);
        addElement(0, column, title);
        addElement(1, column, rect);
        titles_.push_back(title);
        rects_.push_back(rect);
    }

protected:
    void updateLayout() override {
        if (!rects_.empty()) {
            const QMargins m = rects_.front()->margins();
            const double side = m.left() + m.right();
            const double n = static_cast<double>(rects_.size());
            // Width = n*(side + w) + (n-1)*spacing with spacing = f*w - side.
            const double w = (rect().width() - side) / (n + (n - 1.0) * kPanelGapFraction);
            const int spacing = static_cast<int>(std::lround(kPanelGapFraction * w - side));
            // Tick labels wider than the gap would allow widen the gap instead
            // of running into the neighbouring panel.
            setColumnSpacing(std::max(0, spacing));
            for (QCPTextElement* title : titles_) {
                title->setMargins(QMargins(m.left(), 0, m.right(), 0));
            }
        }
        QCPLayoutGrid::updateLayout();
    }

private:
    std::vector<QCPTextElement*> titles_;
    std::vector<QCPAxisRect*> rects_;
};

// One family of series of a time panel as drawn for one run: the stage or
// tray columns 1..count of the field's [time][stage] table.
struct DrawnFamily {
    const SeriesRows* rows;
    int count;
    const SeriesFamily* family;
};

const SeriesField& field_named(std::string_view name) {
    for (const SeriesField& f : kSeriesFields)
        if (name == f.name) return f;
    throw std::logic_error("the figures' description names no series field " + std::string(name));
}

std::vector<DrawnFamily> drawn_families(const TimePanel& panel, const ResultSeries& s) {
    std::vector<DrawnFamily> drawn;
    for (const SeriesFamily& family : panel.families) {
        const SeriesField& field = field_named(family.field);
        drawn.push_back({&(s.*(field.rows)), static_cast<int>(extent_width(field.extent, s.Ns)), &family});
    }
    return drawn;
}

Qt::PenStyle pen_style(LineStyle style) { return style == LineStyle::dashed ? Qt::DashLine : Qt::SolidLine; }

QString qtext(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString qtext(std::string_view text, const QString& mvc) {
    return QString::fromStdString(with_component(text, mvc.toStdString()));
}

QPen series_pen(QColor colour, LineStyle style) {
    QPen pen(colour, fs::kLineWidth, pen_style(style));
    if (style != LineStyle::solid) pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// Column c of rows 0..times-1 of a [time][stage] table; NaN where a row is short.
QVector<double> column_values(const SeriesRows& rows, std::size_t c, std::size_t times) {
    QVector<double> values(static_cast<qsizetype>(times), std::numeric_limits<double>::quiet_NaN());
    for (std::size_t r = 0; r < times && r < rows.size(); ++r)
        if (c < rows[r].size()) values[static_cast<qsizetype>(r)] = rows[r][c];
    return values;
}

void set_range(QCPAxis* axis, ValueRange range) { axis->setRange(range.lo, range.hi); }

QString mvc_label(const BinarySystem& system) {
    const std::string_view mvc = system.Sys_para.MVC;
    return QString::fromUtf8(mvc.data(), static_cast<qsizetype>(mvc.size()));
}

// A fresh figure of the standard size with an empty panel row.
std::unique_ptr<QCustomPlot> new_figure(PanelRowLayout*& row) {
    auto plot = std::make_unique<QCustomPlot>();
    plot->resize(kFigureWidthPx, kFigureHeightPx);
    // The widget is not shown yet, so give the layout its size directly.
    plot->setViewport(QRect(0, 0, kFigureWidthPx, kFigureHeightPx));
    plot->setBackground(QBrush(Qt::white));
    plot->setAutoAddPlottableToLegend(false);
    plot->plotLayout()->clear();  // also removes the default legend

    row = new PanelRowLayout;
    plot->plotLayout()->addElement(0, 0, row);
    row->setAutoMargins(QCP::msNone);
    row->setMargins(QMargins(10, 8, 18, 6));
    row->setRowSpacing(4);
    return plot;
}

// Adds one styled panel with its title to the row; all panels of a figure
// share `margins` so their data areas line up.
QCPAxisRect* add_panel(QCustomPlot* plot, PanelRowLayout* row, QCPMarginGroup* margins, const QString& title,
                       int title_px) {
    auto* rect = new QCPAxisRect(plot, true);
    fs::apply_panel_style(rect);
    rect->setMarginGroup(QCP::msLeft | QCP::msBottom, margins);
    row->add_panel(fs::make_title(plot, title, title_px), rect);
    return rect;
}

// Up to ten stages every series has its legend entry, two families (solid
// and dashed) side by side, one column each. A taller column has its stages
// on the colour scale and only a key of its two line styles.
QCPLegend* add_time_panel_legend(QCPAxisRect* rect, const TimePanel& panel, int first_count, bool stage_scale) {
    if (stage_scale && panel.families.size() < 2) return nullptr;
    QCPLegend* legend = fs::add_panel_legend(rect);
    if (stage_scale) {
        legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
        for (const SeriesFamily& family : panel.families)
            legend->addItem(new fs::LineStyleKeyItem(legend, qtext(family.label), pen_style(family.style)));
        return legend;
    }
    legend->setFillOrder(QCPLayoutGrid::foRowsFirst);
    if (panel.families.size() > 1) legend->setWrap(first_count);
    return legend;
}

void label_time_axes(QCPAxisRect* rect, const TimePanel& panel, const QString& mvc) {
    rect->axis(QCPAxis::atBottom)->setLabel(qtext(kTimeAxisLabel));
    rect->axis(QCPAxis::atLeft)->setLabel(qtext(panel.y_label, mvc));
}

void fill_time_panel(QCustomPlot* plot, QCPAxisRect* rect, const ResultSeries& s, const TimePanel& panel,
                     const QString& mvc) {
    QCPAxis* x_axis = rect->axis(QCPAxis::atBottom);
    QCPAxis* y_axis = rect->axis(QCPAxis::atLeft);
    label_time_axes(rect, panel, mvc);

    const bool stage_scale = stages_on_scale(s.Ns);
    const std::vector<DrawnFamily> families = drawn_families(panel, s);
    QCPLegend* legend = add_time_panel_legend(rect, panel, families.front().count, stage_scale);

    const std::size_t times = s.t_val.size();
    const QVector<double> keys(s.t_val.begin(), s.t_val.end());
    for (const DrawnFamily& drawn : families) {
        for (int n = 1; n <= drawn.count; ++n) {
            QCPGraph* graph = plot->addGraph(x_axis, y_axis);
            graph->setName(QStringLiteral("%1%2").arg(qtext(drawn.family->label)).arg(n));
            graph->setPen(series_pen(fs::colour_of(run_stage_colour(n, s.Ns)), drawn.family->style));
            graph->setData(keys, column_values(*drawn.rows, static_cast<std::size_t>(n - 1), times), true);
            if (!stage_scale) graph->addToLegend(legend);
        }
    }

    const ResultSeries* runs[] = {&s};
    set_range(x_axis, usable_range(0.0, s.t_val.empty() ? 0.0 : s.t_val.back()));
    set_range(y_axis, panel_y_range(panel, runs));
}

// Lays out the figure at its size, then moves each legend where it hides no curve.
void place_legends(QCustomPlot& plot) {
    plot.replot();
    for (QCPAxisRect* rect : plot.axisRects()) fs::place_legend_clear_of_curves(rect);
    plot.replot();
}

std::unique_ptr<QCustomPlot> build_time_figure(const ResultSeries& s, const TimeFigure& figure, const QString& mvc) {
    PanelRowLayout* row = nullptr;
    auto plot = new_figure(row);
    auto* margins = new QCPMarginGroup(plot.get());
    QCPAxisRect* first = nullptr;
    for (const TimePanel& panel : figure.panels) {
        QCPAxisRect* rect = add_panel(plot.get(), row, margins, qtext(panel.title, mvc), fs::kPanelTitlePx);
        fill_time_panel(plot.get(), rect, s, panel, mvc);
        if (!first) first = rect;
    }
    if (stages_on_scale(s.Ns)) {
        // The stages' colour bar right of the panels, beside their data areas.
        plot->plotLayout()->addElement(0, 1, new fs::StageColourBar(plot.get(), s.Ns, first));
        plot->plotLayout()->setColumnStretchFactors({1.0, 0.001});
    }
    place_legends(*plot);
    return plot;
}

// One panel of runs drawn together: for every run, family and shown stage a
// series named "<run>: <label><n>", the run's colour family shading its
// stages; a legend entry per run and a key of the line styles.
void fill_overlay_panel(QCustomPlot* plot, QCPAxisRect* rect, const OverlayInputs& in, const TimePanel& panel,
                        const QString& mvc) {
    QCPAxis* x_axis = rect->axis(QCPAxis::atBottom);
    QCPAxis* y_axis = rect->axis(QCPAxis::atLeft);
    label_time_axes(rect, panel, mvc);

    QCPLegend* legend = fs::add_panel_legend(rect);
    legend->setFillOrder(QCPLayoutGrid::foRowsFirst);
    const int shown = static_cast<int>(in.stages.size());
    std::vector<const ResultSeries*> series;
    double end_time = 0.0;
    for (std::size_t k = 0; k < in.runs.size(); ++k) {
        const OverlayRun& run = in.runs[k];
        const ResultSeries& s = *run.series;
        series.push_back(&s);
        if (!s.t_val.empty()) end_time = std::max(end_time, s.t_val.back());
        const int family_index = run.colour_family >= 0 ? run.colour_family : static_cast<int>(k);
        const QVector<double> keys(s.t_val.begin(), s.t_val.end());
        for (const DrawnFamily& drawn : drawn_families(panel, s)) {
            for (int position = 0; position < shown; ++position) {
                const int n = in.stages[static_cast<std::size_t>(position)];
                if (n < 1 || n > drawn.count) continue;
                QCPGraph* graph = plot->addGraph(x_axis, y_axis);
                graph->setName(QStringLiteral("%1: %2%3").arg(run.name, qtext(drawn.family->label)).arg(n));
                graph->setPen(
                    series_pen(fs::colour_of(run_family_colour(family_index, position, shown)), drawn.family->style));
                graph->setData(keys, column_values(*drawn.rows, static_cast<std::size_t>(n - 1), s.t_val.size()), true);
            }
        }
        legend->addItem(
            new fs::LineStyleKeyItem(legend, run.name, Qt::SolidLine, fs::colour_of(run_legend_colour(family_index))));
    }
    if (panel.families.size() > 1)
        for (const SeriesFamily& family : panel.families)
            legend->addItem(new fs::LineStyleKeyItem(legend, qtext(family.label), pen_style(family.style)));

    set_range(x_axis, usable_range(0.0, end_time));
    set_range(y_axis, panel_y_range(panel, series));
}

}  // namespace

std::unique_ptr<QCustomPlot> build_flows_figure(const FigureInputs& in) {
    if (in.series == nullptr || in.system == nullptr) return nullptr;
    return build_time_figure(*in.series, *time_figure(1), mvc_label(*in.system));
}

std::unique_ptr<QCustomPlot> build_profiles_figure(const FigureInputs& in) {
    if (in.series == nullptr) return nullptr;
    const QString mvc = in.system ? mvc_label(*in.system) : QString();
    return build_time_figure(*in.series, *time_figure(2), mvc);
}

std::unique_ptr<QCustomPlot> build_overlay_figure(int number, const OverlayInputs& in) {
    const TimeFigure* figure = time_figure(number);
    if (figure == nullptr || in.system == nullptr || in.runs.empty()) return nullptr;
    for (const OverlayRun& run : in.runs)
        if (run.series == nullptr) return nullptr;
    const QString mvc = mvc_label(*in.system);
    PanelRowLayout* row = nullptr;
    auto plot = new_figure(row);
    auto* margins = new QCPMarginGroup(plot.get());
    for (const TimePanel& panel : figure->panels) {
        QCPAxisRect* rect = add_panel(plot.get(), row, margins, qtext(panel.title, mvc), fs::kPanelTitlePx);
        fill_overlay_panel(plot.get(), rect, in, panel, mvc);
    }
    place_legends(*plot);
    return plot;
}

namespace {

// The diagram's one panel, titled and labelled, its axes from 0 to 1.
QCPAxisRect* add_diagram_panel(QCustomPlot* plot, PanelRowLayout* row, const QString& title, const QString& mvc) {
    auto* margins = new QCPMarginGroup(plot);
    QCPAxisRect* rect = add_panel(plot, row, margins, title, fs::kTitlePx);
    const DiagramFigure& described = diagram_figure();
    rect->axis(QCPAxis::atBottom)->setLabel(qtext(described.x_label, mvc));
    rect->axis(QCPAxis::atLeft)->setLabel(qtext(described.y_label, mvc));
    return rect;
}

// The equilibrium curve at 760 mmHg, x from 0 to 1 in steps of 0.01.
std::pair<QVector<double>, QVector<double>> equilibrium_points(const BinarySystem& system) {
    QVector<double> eq_x(101);
    QVector<double> eq_y(101);
    for (int j = 0; j <= 100; ++j) {
        eq_x[j] = j * 0.01;
        eq_y[j] = EquilibriumXY(system, eq_x[j], 760.0);
    }
    return {eq_x, eq_y};
}

QCPCurve* add_line(QCPAxisRect* rect, const QVector<double>& x, const QVector<double>& y, const QString& name,
                   const QPen& pen) {
    auto* curve = new QCPCurve(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
    curve->setObjectName(name);
    curve->setPen(pen);
    curve->setData(x, y);
    return curve;
}

}  // namespace

std::unique_ptr<QCustomPlot> build_mccabe_thiele_figure(const FigureInputs& in) {
    if (in.system == nullptr) return nullptr;
    const McCabeThiele& mt = in.mt;
    const DiagramFigure& described = diagram_figure();

    PanelRowLayout* row = nullptr;
    auto plot = new_figure(row);
    const QString title = qtext(in.after_intervention ? described.title_after_intervention : described.title);
    QCPAxisRect* rect = add_diagram_panel(plot.get(), row, title, mvc_label(*in.system));
    const auto [eq_x, eq_y] = equilibrium_points(*in.system);

    struct Line {
        QVector<double> x;
        QVector<double> y;
    };
    // In the description's drawing order, which fixes the colour: q-line,
    // diagonal, equilibrium curve, stripping line, rectifying line. Curves
    // keep the points in the order given, so a q-line leaning left of
    // x = zF is drawn as it is. A line's name is for reading the figure,
    // not a legend label (there is none).
    const Line lines[] = {
        {{mt.zF, mt.xint[0]}, {mt.zF, mt.xint[1]}}, {{0.0, 0.5, 1.0}, {0.0, 0.5, 1.0}},         {eq_x, eq_y},
        {{mt.xB, mt.xint[0]}, {mt.xB, mt.xint[1]}}, {{mt.xD, mt.xint[0]}, {mt.xD, mt.xint[1]}},
    };
    static_assert(std::size(lines) == kDiagramColours.size());
    for (std::size_t i = 0; i < std::size(lines); ++i)
        add_line(rect, lines[i].x, lines[i].y, qtext(described.lines[i]),
                 QPen(fs::colour_of(kDiagramColours[i]), fs::kLineWidth, Qt::SolidLine));

    rect->axis(QCPAxis::atBottom)->setRange(0.0, 1.0);
    rect->axis(QCPAxis::atLeft)->setRange(0.0, 1.0);
    plot->replot();
    return plot;
}

std::unique_ptr<QCustomPlot> build_overlay_diagram(const std::vector<OverlayDiagramRun>& runs,
                                                   const BinarySystem* system) {
    if (system == nullptr || runs.empty()) return nullptr;
    for (const OverlayDiagramRun& run : runs)
        if (run.mt == nullptr) return nullptr;
    const DiagramFigure& described = diagram_figure();
    PanelRowLayout* row = nullptr;
    auto plot = new_figure(row);
    QCPAxisRect* rect = add_diagram_panel(plot.get(), row, qtext(described.title), mvc_label(*system));
    const auto [eq_x, eq_y] = equilibrium_points(*system);
    add_line(rect, {0.0, 0.5, 1.0}, {0.0, 0.5, 1.0}, qtext(described.lines[1]),
             QPen(fs::colour_of(kDiagramColours[1]), fs::kLineWidth));
    add_line(rect, eq_x, eq_y, qtext(described.lines[2]), QPen(fs::colour_of(kDiagramColours[2]), fs::kLineWidth));

    QCPLegend* legend = fs::add_panel_legend(rect);
    legend->setFillOrder(QCPLayoutGrid::foRowsFirst);
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const OverlayDiagramRun& run = runs[k];
        const McCabeThiele& mt = *run.mt;
        const QColor colour =
            fs::colour_of(run_legend_colour(run.colour_family >= 0 ? run.colour_family : static_cast<int>(k)));
        QPen dashed(colour, fs::kLineWidth, Qt::DashLine);
        dashed.setCapStyle(Qt::FlatCap);
        const QString prefix = run.name + QStringLiteral(": ");
        add_line(rect, {mt.zF, mt.xint[0]}, {mt.zF, mt.xint[1]}, prefix + qtext(described.lines[0]), dashed);
        add_line(rect, {mt.xB, mt.xint[0]}, {mt.xB, mt.xint[1]}, prefix + qtext(described.lines[3]),
                 QPen(colour, fs::kLineWidth));
        add_line(rect, {mt.xD, mt.xint[0]}, {mt.xD, mt.xint[1]}, prefix + qtext(described.lines[4]),
                 QPen(colour, fs::kLineWidth));
        legend->addItem(new fs::LineStyleKeyItem(legend, run.name, Qt::SolidLine, colour));
    }
    legend->addItem(new fs::LineStyleKeyItem(legend, qtext(described.lines[0]), Qt::DashLine));

    rect->axis(QCPAxis::atBottom)->setRange(0.0, 1.0);
    rect->axis(QCPAxis::atLeft)->setRange(0.0, 1.0);
    place_legends(*plot);
    return plot;
}

std::unique_ptr<QCustomPlot> build_figure(int number, const FigureInputs& in) {
    switch (number) {
        case 1: return build_flows_figure(in);
        case 2: return build_profiles_figure(in);
        case 3: return build_mccabe_thiele_figure(in);
        default: return nullptr;
    }
}

RunFigures build_run_figures(const RunReport& report) {
    FigureInputs in;
    in.series = &report.series;
    in.mt = report.mt;
    in.system = report.system;
    in.after_intervention = report.intervention.has_value();
    RunFigures figures;
    for (int n = 0; n < 3; ++n) figures[n] = build_figure(n + 1, in);
    return figures;
}

std::array<QCustomPlot*, 3> figure_pointers(const RunFigures& figures) {
    return {figures[0].get(), figures[1].get(), figures[2].get()};
}

std::optional<QByteArray> figure_png_bytes(QCustomPlot& plot) {
    // As the plot's own PNG export draws it, but into memory: the file is
    // then written by the whole-file writer, which checks every byte.
    try {
        QImage image = plot.toPixmap(kFigureWidthPx, kFigureHeightPx, kPngScale).toImage();
        if (image.isNull()) return std::nullopt;
        const int dots_per_meter = int(kPngDpi / 0.0254);
        image.setDotsPerMeterX(dots_per_meter);
        image.setDotsPerMeterY(dots_per_meter);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG", -1)) return std::nullopt;
        return bytes;
    } catch (...) {
        return std::nullopt;
    }
}

WriteOutcome write_figure_png(QCustomPlot& plot, const std::string& path) {
    if (path.empty()) return WriteError{"no file name", ENOENT};
    const std::optional<QByteArray> bytes = figure_png_bytes(plot);
    if (!bytes) return WriteError{"the figure could not be drawn", ENOMEM};
    return write_file_whole(path, std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
}

bool save_figure_png(QCustomPlot& plot, const std::string& path) { return !write_figure_png(plot, path); }

}  // namespace corvane
