#pragma once
// The stages of a tall column in the time figures. From kStageScaleFrom
// stages on (figures/figure_description.h), one legend entry per stage would cover the data, and a list of
// colours repeats; instead every stage and tray n takes its colour from one
// sequential scale running from stage 1 (top, dark blue) to the reboiler
// (orange), a colour bar at the figure's right edge shows that scale with
// the stage numbers, and a panel with two families of series keeps only a
// small key of its two line styles (solid L, dashed V).

#include <vector>

#include <QColor>
#include <QString>

#include <qcustomplot.h>

namespace corvane::figure_style {

// The colour of stage or tray n (1-based) of a column of `stages` stages on
// the scale (the description's, figures/figure_description.h).
QColor stage_scale_colour(int n, int stages);

// The colour bar: a cell per stage, stage 1 at the top, beside the data
// areas of the figure's panels, titled "Stage" and numbered. A stage whose
// series are hidden is drawn faded.
class StageColourBar : public QCPLayoutElement {
public:
    // `align_with`: the panel whose data area the bar spans from top to bottom.
    StageColourBar(QCustomPlot* plot, int stages, QCPAxisRect* align_with);

    int stages() const { return stages_; }
    // The stage of the cell under pos, or 0 when pos is not on a cell.
    int stage_at(const QPointF& pos) const;
    // The cell of stage n, in figure pixels.
    QRectF cell(int n) const;
    void set_stage_shown(int n, bool shown);
    bool stage_shown(int n) const;

    static constexpr int kWidth = 64;  // px, the bar with its numbers and title

protected:
    void draw(QCPPainter* painter) override;

private:
    QRectF bar_rect() const;

    int stages_;
    QCPAxisRect* align_with_;
    std::vector<bool> shown_;
};

// A key entry of one family of series: a short line in the family's style
// and its letter; or of one run drawn among others, in the run's colour.
class LineStyleKeyItem : public QCPAbstractLegendItem {
public:
    LineStyleKeyItem(QCPLegend* legend, const QString& name, Qt::PenStyle style, QColor colour = {});

    QString name() const { return name_; }
    Qt::PenStyle style() const { return style_; }
    QColor colour() const { return colour_; }
    QSize minimumOuterSizeHint() const override;

protected:
    void draw(QCPPainter* painter) override;

private:
    QString name_;
    Qt::PenStyle style_;
    QColor colour_;
};

}  // namespace corvane::figure_style
