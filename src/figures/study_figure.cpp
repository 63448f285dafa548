#include "figures/study_figure.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "figures/figure_style.h"
#include "figures/result_figures.h"

namespace corvane {

namespace fs = figure_style;

namespace {

// One panel: a product of the points and its labels.
struct StudyPanel {
    std::vector<double> StudyCurve::*values;
    QString title;
    QString y_label;
};

QString text(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// A range holding every finite value, widened by a twentieth on each side so
// that no point sits on the panel's edge; one unit wide when it is empty.
QCPRange padded_range(const std::vector<const std::vector<double>*>& columns) {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (const auto* column : columns)
        for (double v : *column)
            if (std::isfinite(v)) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
    if (!(lo <= hi)) return {0.0, 1.0};
    const double pad = hi > lo ? 0.05 * (hi - lo) : std::max(0.05 * std::abs(lo), 0.5);
    return {lo - pad, hi + pad};
}

QVector<double> to_vector(const std::vector<double>& v) { return QVector<double>(v.begin(), v.end()); }

// The marked points that have values, one graph of open symbols per reason
// (in the order the reasons first appear), without lines drawn over the
// curves; none when no point is marked.
std::vector<QCPGraph*> mark_by_reason(QCPAxis* x_axis, QCPAxis* y_axis, const StudyPlot& study,
                                      std::vector<double> StudyCurve::*values) {
    static const QCPScatterStyle::ScatterShape shapes[] = {QCPScatterStyle::ssCircle,
                                                           QCPScatterStyle::ssSquare,
                                                           QCPScatterStyle::ssTriangle,
                                                           QCPScatterStyle::ssDiamond,
                                                           QCPScatterStyle::ssTriangleInverted,
                                                           QCPScatterStyle::ssCross,
                                                           QCPScatterStyle::ssPlus,
                                                           QCPScatterStyle::ssStar};
    std::vector<std::string> reasons;
    std::vector<QVector<double>> keys, marked;
    for (const StudyCurve& curve : study.curves)
        for (std::size_t i = 0; i < curve.marks.size() && i < (curve.*values).size(); ++i) {
            const std::string& reason = curve.marks[i];
            if (reason.empty() || !std::isfinite((curve.*values)[i])) continue;
            const auto at = std::find(reasons.begin(), reasons.end(), reason);
            const auto k = static_cast<std::size_t>(at - reasons.begin());
            if (at == reasons.end()) {
                reasons.push_back(reason);
                keys.emplace_back();
                marked.emplace_back();
            }
            keys[k].push_back(curve.x[i]);
            marked[k].push_back((curve.*values)[i]);
        }
    std::vector<QCPGraph*> graphs;
    for (std::size_t k = 0; k < reasons.size(); ++k) {
        auto* marks = new QCPGraph(x_axis, y_axis);
        marks->setName(text(reasons[k]));
        marks->setLineStyle(QCPGraph::lsNone);
        marks->setScatterStyle(QCPScatterStyle(shapes[k % std::size(shapes)], QPen(Qt::black, 1.5), Qt::NoBrush, 13));
        marks->setData(keys[k], marked[k]);
        graphs.push_back(marks);
    }
    return graphs;
}

void fill_panel(QCustomPlot* plot, QCPAxisRect* rect, const StudyPlot& study, const StudyPanel& panel,
                bool with_legend) {
    QCPAxis* x_axis = rect->axis(QCPAxis::atBottom);
    QCPAxis* y_axis = rect->axis(QCPAxis::atLeft);
    x_axis->setLabel(text(study.x_label));
    y_axis->setLabel(panel.y_label);
    QCPLegend* legend = with_legend ? fs::add_panel_legend(rect) : nullptr;

    std::vector<const std::vector<double>*> xs, ys;
    for (std::size_t c = 0; c < study.curves.size(); ++c) {
        const StudyCurve& curve = study.curves[c];
        const std::vector<double>& values = curve.*panel.values;
        const QColor colour = fs::stage_colour(static_cast<int>(c) + 1);
        QCPGraph* graph = plot->addGraph(x_axis, y_axis);
        graph->setName(text(curve.label));
        graph->setPen(QPen(colour, fs::kLineWidth));
        graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, colour, colour, 7));
        // The points keep their order: the swept values as the study gave them.
        graph->setData(to_vector(curve.x), to_vector(values), true);
        if (legend && !curve.label.empty()) graph->addToLegend(legend);
        xs.push_back(&curve.x);
        ys.push_back(&values);
    }
    for (QCPGraph* marks : mark_by_reason(x_axis, y_axis, study, panel.values))
        if (legend) marks->addToLegend(legend);
    if (legend && legend->itemCount() == 0) legend->setVisible(false);
    x_axis->setRange(padded_range(xs));
    y_axis->setRange(padded_range(ys));
}

}  // namespace

std::unique_ptr<QCustomPlot> build_study_figure(const StudyPlot& study) {
    auto plot = std::make_unique<QCustomPlot>();
    plot->resize(kFigureWidthPx, kFigureHeightPx);
    plot->setViewport(QRect(0, 0, kFigureWidthPx, kFigureHeightPx));  // not shown: the layout gets its size here
    plot->setBackground(QBrush(Qt::white));
    plot->setAutoAddPlottableToLegend(false);
    plot->plotLayout()->clear();  // also removes the default legend

    auto* grid = new QCPLayoutGrid;
    plot->plotLayout()->addElement(0, 0, grid);
    grid->setAutoMargins(QCP::msNone);
    grid->setMargins(QMargins(10, 8, 18, 6));
    grid->setRowSpacing(4);
    grid->setColumnSpacing(40);

    const QString mvc = text(study.mvc);
    const StudyPanel panels[] = {
        {&StudyCurve::xD, QStringLiteral("Distillate Composition"), QStringLiteral("xD (%1)").arg(mvc)},
        {&StudyCurve::xB, QStringLiteral("Bottoms Composition"), QStringLiteral("xB (%1)").arg(mvc)},
        {&StudyCurve::D, QStringLiteral("Distillate Flow"), QStringLiteral("D (mol/s)")},
        {&StudyCurve::B, QStringLiteral("Bottoms Flow"), QStringLiteral("B (mol/s)")},
    };
    auto* margins = new QCPMarginGroup(plot.get());
    for (int p = 0; p < 4; ++p) {
        const int row = 2 * (p / 2), column = p % 2;
        auto* title = fs::make_title(plot.get(), panels[p].title, fs::kPanelTitlePx);
        title->setAutoMargins(QCP::msNone);
        title->setMargins(QMargins());
        grid->addElement(row, column, title);
        auto* rect = new QCPAxisRect(plot.get(), true);
        fs::apply_panel_style(rect);
        rect->setMarginGroup(QCP::msLeft | QCP::msBottom, margins);
        grid->addElement(row + 1, column, rect);
        // The legend sits in the distillate flow's panel: with the reboiler's
        // power fixed, more reflux leaves less distillate, so its upper right
        // corner is free in the usual reflux study.
        fill_panel(plot.get(), rect, study, panels[p], p == 2);
    }
    for (int row : {0, 2}) grid->setRowStretchFactor(row, 0.01);
    plot->replot();
    return plot;
}

}  // namespace corvane
