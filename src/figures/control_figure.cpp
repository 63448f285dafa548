#include "figures/control_figure.h"

#include <functional>
#include <string_view>
#include <vector>

#include "figures/figure_style.h"
#include "figures/result_figures.h"

namespace corvane {

namespace {

namespace fs = figure_style;

using Values = const DrumSumpValues&;

struct Curve {
    QString name;
    std::function<double(Values)> value;
    Qt::PenStyle style;
    std::string_view colour;
    bool right_axis = false;
};

QCPAxisRect* add_panel(QCustomPlot& plot, int column, const QString& title, const QString& y_label) {
    auto* rect = new QCPAxisRect(&plot);
    plot.plotLayout()->addElement(1, column, rect);
    fs::apply_panel_style(rect);
    rect->axis(QCPAxis::atBottom)->setLabel(QStringLiteral("Time (s)"));
    rect->axis(QCPAxis::atLeft)->setLabel(y_label);
    auto* heading = new QCPTextElement(&plot, title, fs::font_px(fs::kPanelTitlePx));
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

void draw(QCustomPlot& plot, QCPAxisRect* rect, const RunReport& r, const std::vector<Curve>& curves) {
    const std::vector<DrumSumpValues>& rows = r.closed_loop->vessels;
    const std::size_t n = std::min(rows.size(), r.series.t_val.size());
    QCPLegend* legend = fs::add_panel_legend(rect);
    for (const Curve& c : curves) {
        QCPAxis* value_axis = rect->axis(c.right_axis ? QCPAxis::atRight : QCPAxis::atLeft);
        if (c.right_axis) show_right_axis(rect);
        QCPGraph* g = plot.addGraph(rect->axis(QCPAxis::atBottom), value_axis);
        QVector<double> t(static_cast<int>(n)), v(static_cast<int>(n));
        for (std::size_t i = 0; i < n; ++i) {
            t[static_cast<int>(i)] = r.series.t_val[i];
            v[static_cast<int>(i)] = c.value(rows[i]);
        }
        g->setData(t, v, true);
        g->setName(c.name);
        g->setPen(QPen(fs::colour_of(c.colour), fs::kLineWidth, c.style));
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
    const ColumnControl& k = r.closed_loop->control;
    auto plot = std::make_unique<QCustomPlot>();
    plot->resize(kFigureWidthPx, kFigureHeightPx);
    plot->setAutoAddPlottableToLegend(false);
    plot->plotLayout()->clear();  // also removes the default legend
    const auto& c = kSeriesColours;

    QCPAxisRect* levels = add_panel(*plot, 0, QStringLiteral("Drum and Sump Levels vs. Time"),
                                    QStringLiteral("Holdup (mol)"));
    draw(*plot, levels, r,
         {{QStringLiteral("drum"), [](Values v) { return v.MD; }, Qt::SolidLine, c[4]},
          {QStringLiteral("drum set point"), [](Values v) { return v.drum_set_point; }, Qt::DashLine, c[4]},
          {QStringLiteral("sump"), [](Values v) { return v.MB; }, Qt::SolidLine, c[5]},
          {QStringLiteral("sump set point"), [](Values v) { return v.sump_set_point; }, Qt::DashLine, c[5]}});

    QCPAxisRect* flows = add_panel(*plot, 1, QStringLiteral("Manipulated Flows and Duty vs. Time"),
                                   QStringLiteral("Molar Flow Rate (mol/s)"));
    flows->axis(QCPAxis::atRight)->setLabel(QStringLiteral("Duty (kW)"));
    draw(*plot, flows, r,
         {{QStringLiteral("Lo"), [](Values v) { return v.inputs.Lo; }, Qt::SolidLine, c[0]},
          {QStringLiteral("D"), [](Values v) { return v.inputs.D; }, Qt::SolidLine, c[1]},
          {QStringLiteral("B"), [](Values v) { return v.inputs.B; }, Qt::SolidLine, c[2]},
          {QStringLiteral("Qreb"), [](Values v) { return v.inputs.Qreb; }, Qt::DashLine, c[7], true}});

    if (k.temperature.on) {
        const QString stage = k.temperature.stage == r.settings.Ns ? QStringLiteral("Reboiler")
                                                                   : QStringLiteral("Tray# %1").arg(k.temperature.stage);
        QCPAxisRect* t = add_panel(*plot, 2, QStringLiteral("Controlled Temperature vs. Time"),
                                   QStringLiteral("%1 Temperature (°C)").arg(stage));
        draw(*plot, t, r,
             {{QStringLiteral("measured"), [](Values v) { return v.T_measured; }, Qt::SolidLine, c[5]},
              {QStringLiteral("set point"), [](Values v) { return v.temperature_set_point; }, Qt::DashLine, c[7]}});
    } else {
        QCPAxisRect* x = add_panel(*plot, 2, QStringLiteral("Drum and Sump Compositions vs. Time"),
                                   QStringLiteral("Molar Composition"));
        draw(*plot, x, r,
             {{QStringLiteral("xDrum"), [](Values v) { return v.xD; }, Qt::SolidLine, c[4]},
              {QStringLiteral("xSump"), [](Values v) { return v.xB; }, Qt::SolidLine, c[5]}});
    }
    return plot;
}

}  // namespace corvane
