#include "figures/control_figure.h"

#include <string_view>
#include <vector>

#include "figures/figure_description.h"
#include "figures/figure_style.h"
#include "figures/result_figures.h"

namespace corvane {

namespace {

namespace fs = figure_style;

QString qstr(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

QCPAxisRect* add_panel(QCustomPlot& plot, int column, const ControlFigurePanel& panel) {
    auto* rect = new QCPAxisRect(&plot);
    plot.plotLayout()->addElement(1, column, rect);
    fs::apply_panel_style(rect);
    rect->axis(QCPAxis::atBottom)->setLabel(qstr(panel.x_label));
    rect->axis(QCPAxis::atLeft)->setLabel(qstr(panel.y_label));
    if (!panel.right_label.empty()) rect->axis(QCPAxis::atRight)->setLabel(qstr(panel.right_label));
    auto* heading = new QCPTextElement(&plot, qstr(panel.title), fs::font_px(fs::kPanelTitlePx));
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

void draw(QCustomPlot& plot, QCPAxisRect* rect, const RunReport& r, const std::vector<ControlCurve>& curves) {
    const std::vector<DrumSumpValues>& rows = r.closed_loop->vessels;
    const std::size_t n = std::min(rows.size(), r.series.t_val.size());
    QCPLegend* legend = fs::add_panel_legend(rect);
    for (const ControlCurve& c : curves) {
        QCPAxis* value_axis = rect->axis(c.right_axis ? QCPAxis::atRight : QCPAxis::atLeft);
        if (c.right_axis) show_right_axis(rect);
        QCPGraph* g = plot.addGraph(rect->axis(QCPAxis::atBottom), value_axis);
        QVector<double> t(static_cast<int>(n)), v(static_cast<int>(n));
        for (std::size_t i = 0; i < n; ++i) {
            t[static_cast<int>(i)] = r.series.t_val[i];
            v[static_cast<int>(i)] = c.value(rows[i]);
        }
        g->setData(t, v, true);
        g->setName(qstr(c.name));
        g->setPen(QPen(fs::colour_of(kSeriesColours[static_cast<std::size_t>(c.colour)]), fs::kLineWidth,
                       c.dashed ? Qt::DashLine : Qt::SolidLine));
        legend->addItem(new QCPPlottableLegendItem(legend, g));
    }
    // Every curve of the panel in view, with a little room above and below.
    for (QCPAxis* a : {rect->axis(QCPAxis::atLeft), rect->axis(QCPAxis::atRight)}) {
        bool any = false;
        QCPRange span;
        for (QCPGraph* g : rect->graphs()) {
            if (g->valueAxis() != a) continue;
            bool found = false;
            const QCPRange r2 = g->getValueRange(found);
            if (!found) continue;
            span = any ? QCPRange(std::min(span.lower, r2.lower), std::max(span.upper, r2.upper)) : r2;
            any = true;
        }
        if (!any) continue;
        const double pad = std::max(0.05 * span.size(), 1e-3 * std::max(1.0, std::abs(span.upper)));
        a->setRange(span.lower - pad, span.upper + pad);
    }
    if (n > 0) rect->axis(QCPAxis::atBottom)->setRange(r.series.t_val.front(), r.series.t_val[n - 1]);
}

}  // namespace

std::unique_ptr<QCustomPlot> build_control_figure(const RunReport& r) {
    if (!r.closed_loop || r.closed_loop->vessels.empty()) return nullptr;
    auto plot = std::make_unique<QCustomPlot>();
    plot->resize(kFigureWidthPx, kFigureHeightPx);
    plot->setAutoAddPlottableToLegend(false);
    plot->plotLayout()->clear();  // also removes the default legend
    const std::vector<ControlFigurePanel> panels = control_figure_panels(r.closed_loop->control, r.settings.Ns);
    for (std::size_t p = 0; p < panels.size(); ++p)
        draw(*plot, add_panel(*plot, static_cast<int>(p), panels[p]), r, panels[p].curves);
    return plot;
}

}  // namespace corvane
