#include "figures/result_figures.h"

#include "figures/figure_style.h"
#include "figures/legend_placement.h"
#include "figures/stage_scale.h"
#include "properties/mixture.h"
#include "runs/whole_file.h"

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <iterator>
#include <limits>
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

// One family of series of a time panel: stage or tray columns 1..count of a
// [time][stage] table, all drawn in one line style.
struct Family {
    const SeriesRows* rows;
    int count;
    const char* label;  // the stage or tray number is appended
    Qt::PenStyle style;
};

struct Extent {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    bool valid() const { return lo <= hi; }
};

// Smallest and largest finite value of columns 0..count-1 over the first
// `times` rows.
Extent extent_of(const SeriesRows& rows, int count, std::size_t times) {
    Extent e;
    const std::size_t n = std::min(times, rows.size());
    for (std::size_t r = 0; r < n; ++r) {
        const std::size_t cols = std::min(rows[r].size(), static_cast<std::size_t>(std::max(count, 0)));
        for (std::size_t c = 0; c < cols; ++c) {
            const double v = rows[r][c];
            if (std::isfinite(v)) {
                e.lo = std::min(e.lo, v);
                e.hi = std::max(e.hi, v);
            }
        }
    }
    return e;
}

// Sets an axis range; a range that is empty or not finite (no data, a single
// output time, a quantity that never left zero) is widened to one unit above
// its lower end so the panel still has a usable scale.
void set_range(QCPAxis* axis, double lo, double hi) {
    if (!std::isfinite(lo)) lo = 0.0;
    if (!std::isfinite(hi) || !(hi > lo)) hi = lo + 1.0;
    axis->setRange(lo, hi);
}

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
QCPAxisRect* add_panel(QCustomPlot* plot, PanelRowLayout* row, QCPMarginGroup* margins,
                       const QString& title, int title_px) {
    auto* rect = new QCPAxisRect(plot, true);
    fs::apply_panel_style(rect);
    rect->setMarginGroup(QCP::msLeft | QCP::msBottom, margins);
    row->add_panel(fs::make_title(plot, title, title_px), rect);
    return rect;
}

struct TimePanel {
    QString title;
    QString y_label;
    std::vector<Family> families;
    double y_lo;
    double y_hi;
};

// Up to ten stages every series has its legend entry, two families (solid
// and dashed) side by side, one column each. A taller column has its stages
// on the colour scale and only a key of its two line styles.
QCPLegend* add_time_panel_legend(QCPAxisRect* rect, const TimePanel& panel, bool stage_scale) {
    if (stage_scale && panel.families.size() < 2) return nullptr;
    QCPLegend* legend = fs::add_panel_legend(rect);
    if (stage_scale) {
        legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
        for (const Family& family : panel.families)
            legend->addItem(new fs::LineStyleKeyItem(legend, QLatin1String(family.label), family.style));
        return legend;
    }
    legend->setFillOrder(QCPLayoutGrid::foRowsFirst);
    if (panel.families.size() > 1) legend->setWrap(panel.families.front().count);
    return legend;
}

void fill_time_panel(QCustomPlot* plot, QCPAxisRect* rect, const ResultSeries& s,
                     const TimePanel& panel) {
    QCPAxis* x_axis = rect->axis(QCPAxis::atBottom);
    QCPAxis* y_axis = rect->axis(QCPAxis::atLeft);
    x_axis->setLabel(QStringLiteral("Time (s)"));
    y_axis->setLabel(panel.y_label);

    const bool stage_scale = s.Ns >= fs::kStageScaleFrom;
    QCPLegend* legend = add_time_panel_legend(rect, panel, stage_scale);

    const std::size_t times = s.t_val.size();
    const QVector<double> keys(s.t_val.begin(), s.t_val.end());
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Family& family : panel.families) {
        for (int n = 1; n <= family.count; ++n) {
            QVector<double> values(static_cast<qsizetype>(times), nan);
            const std::size_t c = static_cast<std::size_t>(n - 1);
            for (std::size_t r = 0; r < times && r < family.rows->size(); ++r) {
                const auto& row = (*family.rows)[r];
                if (c < row.size()) values[static_cast<qsizetype>(r)] = row[c];
            }
            QCPGraph* graph = plot->addGraph(x_axis, y_axis);
            graph->setName(QStringLiteral("%1%2").arg(QLatin1String(family.label)).arg(n));
            QPen pen(stage_scale ? fs::stage_scale_colour(n, s.Ns) : fs::stage_colour(n), fs::kLineWidth,
                     family.style);
            if (family.style != Qt::SolidLine) pen.setCapStyle(Qt::FlatCap);
            graph->setPen(pen);
            graph->setData(keys, values, true);
            if (!stage_scale) graph->addToLegend(legend);
        }
    }

    set_range(x_axis, 0.0, s.t_val.empty() ? 0.0 : s.t_val.back());
    set_range(y_axis, panel.y_lo, panel.y_hi);
}

std::unique_ptr<QCustomPlot> build_time_figure(const ResultSeries& s,
                                               const std::vector<TimePanel>& panels) {
    PanelRowLayout* row = nullptr;
    auto plot = new_figure(row);
    auto* margins = new QCPMarginGroup(plot.get());
    QCPAxisRect* first = nullptr;
    for (const TimePanel& panel : panels) {
        QCPAxisRect* rect = add_panel(plot.get(), row, margins, panel.title, fs::kPanelTitlePx);
        fill_time_panel(plot.get(), rect, s, panel);
        if (!first) first = rect;
    }
    if (s.Ns >= fs::kStageScaleFrom) {
        // The stages' colour bar right of the panels, beside their data areas.
        plot->plotLayout()->addElement(0, 1, new fs::StageColourBar(plot.get(), s.Ns, first));
        plot->plotLayout()->setColumnStretchFactors({1.0, 0.001});
    }
    // Laid out at its size, each legend moves where it hides no curve.
    plot->replot();
    for (QCPAxisRect* rect : plot->axisRects()) fs::place_legend_clear_of_curves(rect);
    plot->replot();
    return plot;
}

}  // namespace

std::unique_ptr<QCustomPlot> build_flows_figure(const FigureInputs& in) {
    if (in.series == nullptr || in.system == nullptr) return nullptr;
    const ResultSeries& s = *in.series;
    const std::size_t times = s.t_val.size();
    const int stages = s.Ns;
    const int trays = s.Ns - 1;
    const QString mvc = mvc_label(*in.system);

    const Extent liquid = extent_of(s.L_val, stages, times);
    const Extent holdup = extent_of(s.M_val_org, trays, times);

    std::vector<TimePanel> panels;
    panels.push_back({QStringLiteral("Molar Flow Rate vs. Time"),
                      QStringLiteral("Molar Flow Rate (mol/s)"),
                      {{&s.L_val, stages, "L", Qt::SolidLine}, {&s.V_val, stages, "V", Qt::DashLine}},
                      0.0,
                      liquid.valid() ? liquid.hi : 0.0});
    panels.push_back({QStringLiteral("%1 Molar Composition vs. Time").arg(mvc),
                      QStringLiteral("%1 Molar Composition").arg(mvc),
                      {{&s.x_val, stages, "x", Qt::SolidLine}, {&s.y_val, stages, "y", Qt::DashLine}},
                      0.0,
                      1.0});
    panels.push_back({QStringLiteral("Liquid Molar Holdup vs. Time"),
                      QStringLiteral("Liquid Molar Holdup (mol)"),
                      {{&s.M_val_org, trays, "tray#", Qt::SolidLine}},
                      holdup.lo - 1.0,
                      holdup.hi + 1.0});
    return build_time_figure(s, panels);
}

std::unique_ptr<QCustomPlot> build_profiles_figure(const FigureInputs& in) {
    if (in.series == nullptr) return nullptr;
    const ResultSeries& s = *in.series;
    const std::size_t times = s.t_val.size();
    const int stages = s.Ns;
    const int trays = s.Ns - 1;

    const Extent froth = extent_of(s.hFe_val, trays, times);
    const Extent clear = extent_of(s.hcl_val, trays, times);
    const Extent pressure = extent_of(s.P_val, stages, times);
    const Extent temperature = extent_of(s.T_val, stages, times);

    std::vector<TimePanel> panels;
    panels.push_back({QStringLiteral("Froth Height and Clear Liquid Height vs. Time"),
                      QStringLiteral("Height (mm)"),
                      {{&s.hFe_val, trays, "hFe", Qt::SolidLine}, {&s.hcl_val, trays, "hcl", Qt::DashLine}},
                      clear.lo - 1.0,
                      froth.hi + 1.0});
    panels.push_back({QStringLiteral("Pressure vs. Time"),
                      QStringLiteral("Pressure (mmHg)"),
                      {{&s.P_val, stages, "tray#", Qt::SolidLine}},
                      pressure.lo - 1.0,
                      pressure.hi + 1.0});
    panels.push_back({QStringLiteral("Temperature vs. Time"),
                      QStringLiteral("Temperature (\u00B0C)"),
                      {{&s.T_val, stages, "tray#", Qt::SolidLine}},
                      temperature.lo - 1.0,
                      temperature.hi + 1.0});
    return build_time_figure(s, panels);
}

std::unique_ptr<QCustomPlot> build_mccabe_thiele_figure(const FigureInputs& in) {
    if (in.system == nullptr) return nullptr;
    const McCabeThiele& mt = in.mt;
    const QString mvc = mvc_label(*in.system);

    PanelRowLayout* row = nullptr;
    auto plot = new_figure(row);
    auto* margins = new QCPMarginGroup(plot.get());
    const QString title = in.after_intervention
                              ? QStringLiteral("McCabe-Thiele Diagram (after Intervention)")
                              : QStringLiteral("McCabe-Thiele Diagram");
    QCPAxisRect* rect = add_panel(plot.get(), row, margins, title, fs::kTitlePx);
    QCPAxis* x_axis = rect->axis(QCPAxis::atBottom);
    QCPAxis* y_axis = rect->axis(QCPAxis::atLeft);
    x_axis->setLabel(QStringLiteral("x (%1)").arg(mvc));
    y_axis->setLabel(QStringLiteral("y (%1)").arg(mvc));

    QVector<double> eq_x(101);
    QVector<double> eq_y(101);
    for (int j = 0; j <= 100; ++j) {
        eq_x[j] = j * 0.01;
        eq_y[j] = EquilibriumXY(*in.system, eq_x[j], 760.0);
    }

    struct Line {
        QVector<double> x;
        QVector<double> y;
        const char* name;  // what the line is, for reading the figure; not a legend label (there is none)
    };
    // Drawing order fixes the colour: q-line, diagonal, equilibrium curve,
    // stripping line, rectifying line. Curves keep the points in the order
    // given, so a q-line leaning left of x = zF is drawn as it is.
    const Line lines[] = {
        {{mt.zF, mt.xint[0]}, {mt.zF, mt.xint[1]}, "q-line"},
        {{0.0, 0.5, 1.0}, {0.0, 0.5, 1.0}, "diagonal"},
        {eq_x, eq_y, "equilibrium curve"},
        {{mt.xB, mt.xint[0]}, {mt.xB, mt.xint[1]}, "stripping operating line"},
        {{mt.xD, mt.xint[0]}, {mt.xD, mt.xint[1]}, "rectifying operating line"},
    };
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        auto* curve = new QCPCurve(x_axis, y_axis);
        curve->setObjectName(QLatin1String(lines[i].name));
        curve->setPen(QPen(QColor(fs::kDiagramColours[i]), fs::kLineWidth, Qt::SolidLine));
        curve->setData(lines[i].x, lines[i].y);
    }

    x_axis->setRange(0.0, 1.0);
    y_axis->setRange(0.0, 1.0);
    plot->replot();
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
