#include "figures/figure_style.h"

#include <qcustomplot.h>

namespace corvane::figure_style {

QColor colour_of(Rgb c) { return QColor(c.r, c.g, c.b); }

QColor colour_of(std::string_view hex) {
    return QColor(QString::fromLatin1(hex.data(), static_cast<qsizetype>(hex.size())));
}

QColor stage_colour(int n) { return colour_of(corvane::stage_colour(n)); }

QFont font_px(int pixel_size) {
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Arial"), QStringLiteral("Helvetica")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixel_size);
    return font;
}

namespace {

// Default tick placement with one minor step between major ticks, so the
// minor grid halves each major interval instead of cluttering the panel.
class HalvingTicker : public QCPAxisTicker {
protected:
    int getSubTickCount(double) override { return 1; }
};

void style_axis(QCPAxis* axis) {
    axis->setTicker(QSharedPointer<QCPAxisTicker>(new HalvingTicker));
    axis->setBasePen(Qt::NoPen);
    axis->setTickPen(QPen(QColor(kTickLabelColour), 1.0));
    axis->setTickLength(0, 4);
    // Sub-ticks stay on because the minor grid lines sit at their positions,
    // but their marks are not drawn.
    axis->setSubTicks(true);
    axis->setSubTickPen(Qt::NoPen);
    axis->setSubTickLength(0, 0);
    axis->setTickLabelFont(font_px(kTickLabelPx));
    axis->setTickLabelColor(QColor(kTickLabelColour));
    axis->setTickLabelPadding(4);
    axis->setLabelFont(font_px(kAxisLabelPx));
    axis->setLabelColor(QColor(kAxisLabelColour));
    axis->setLabelPadding(6);

    QCPGrid* grid = axis->grid();
    grid->setVisible(true);
    grid->setSubGridVisible(true);
    grid->setPen(QPen(Qt::white, 1.2, Qt::SolidLine));
    grid->setSubGridPen(QPen(Qt::white, 0.6, Qt::SolidLine));
    grid->setZeroLinePen(Qt::NoPen);
}

}  // namespace

void apply_panel_style(QCPAxisRect* rect) {
    rect->setBackground(QBrush(QColor(kPanelBackground)));
    // Tick labels and axis titles sit left of and below the panel; the top
    // and right sides carry no axis, so they only keep a small fixed margin.
    rect->setAutoMargins(QCP::msLeft | QCP::msBottom);
    rect->setMargins(QMargins(0, 6, 6, 0));
    style_axis(rect->axis(QCPAxis::atBottom));
    style_axis(rect->axis(QCPAxis::atLeft));
    for (auto side : {QCPAxis::atTop, QCPAxis::atRight}) {
        if (QCPAxis* axis = rect->axis(side)) {
            axis->setVisible(false);
            axis->grid()->setVisible(false);
        }
    }
}

QCPLegend* add_panel_legend(QCPAxisRect* rect) {
    auto* legend = new QCPLegend;
    QCPLayoutInset* inset = rect->insetLayout();
    // Keep the legend a little off the panel's corner.
    inset->setAutoMargins(QCP::msNone);
    inset->setMargins(QMargins(8, 8, 8, 8));
    inset->addElement(legend, Qt::AlignTop | Qt::AlignRight);
    legend->setLayer(QStringLiteral("legend"));
    legend->setVisible(true);
    legend->setFont(font_px(kLegendPx));
    legend->setTextColor(QColor(kAxisLabelColour));
    legend->setBrush(QBrush(QColor(255, 255, 255, 210)));
    legend->setBorderPen(QPen(QColor("#CCCCCC"), 1.0));
    legend->setIconSize(26, 12);
    legend->setIconTextPadding(5);
    legend->setRowSpacing(0);
    legend->setColumnSpacing(4);
    legend->setMargins(QMargins(5, 4, 5, 4));
    return legend;
}

QCPTextElement* make_title(QCustomPlot* plot, const QString& text, int pixel_size) {
    auto* title = new QCPTextElement(plot, text, font_px(pixel_size));
    title->setTextColor(QColor(kTitleColour));
    return title;
}

}  // namespace corvane::figure_style
