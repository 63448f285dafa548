/*
 * Paints two custom elements of the time figures: a vertical bar of coloured cells, one per stage,
 * and a legend entry made of a line sample and its text. Cell geometry has one source, the bar
 * rectangle, which drawing and hit testing both use, so a click finds the cell that was painted.
 * Shown flags are kept apart from the series: changing one only alters what the next draw paints.
 */
#include "figures/stage_scale.h"

#include <algorithm>

#include "figures/figure_style.h"

namespace corvane::figure_style {

namespace {

constexpr int kCellWidth = 14;
constexpr int kTitleGap = 6;

// Numbered stages: the first, the last, and every 5th (10th above 30 stages).
bool numbered(int n, int stages) {
    // A multiple of the step too close to the last stage is dropped so that their numbers don't
    // collide: of 11 stages 1, 5 and 11 are numbered, while 12 stages also keep 10.
    const int step = stages > 30 ? 10 : 5;
    return n == 1 || n == stages || (n % step == 0 && stages - n >= step / 2);
}

}  // namespace

// The corvane:: qualifier is needed: a plain call would find this function itself.
QColor stage_scale_colour(int n, int stages) { return colour_of(corvane::stage_scale_colour(n, stages)); }

StageColourBar::StageColourBar(QCustomPlot* plot, int stages, QCPAxisRect* align_with)
    : QCPLayoutElement(plot),
      stages_(stages),
      align_with_(align_with),
      shown_(static_cast<std::size_t>(std::max(stages, 0)), true) {
    // Equal minimum and maximum widths fix the column's width in the layout; the height stays
    // free.
    setMinimumSize(kWidth, 0);
    setMaximumSize(kWidth, QWIDGETSIZE_MAX);
}

QRectF StageColourBar::bar_rect() const {
    // Left edge from this element, top and height from the aligned panel, so the bar follows that
    // panel's data area; without a panel it spans its own height.
    const QRect data = align_with_ ? align_with_->rect() : rect();
    return {static_cast<double>(rect().left() + 6), static_cast<double>(data.top()), static_cast<double>(kCellWidth),
            static_cast<double>(data.height())};
}

QRectF StageColourBar::cell(int n) const {
    // Divides by the stage count, so callers must make sure there is at least one stage.
    const QRectF bar = bar_rect();
    const double height = bar.height() / stages_;
    return {bar.left(), bar.top() + (n - 1) * height, bar.width(), height};
}

int StageColourBar::stage_at(const QPointF& pos) const {
    const QRectF bar = bar_rect();
    if (stages_ < 1 || !bar.contains(pos)) return 0;
    // With 40 stages on a 400 px bar, 25 px below the top gives 2.5, cut to 2, hence stage 3. The
    // bottom edge counts as inside and would give 41, which the clamp turns into 40.
    return std::clamp(static_cast<int>((pos.y() - bar.top()) / bar.height() * stages_) + 1, 1, stages_);
}

void StageColourBar::set_stage_shown(int n, bool shown) {
    if (n >= 1 && n <= stages_) shown_[static_cast<std::size_t>(n - 1)] = shown;
}

bool StageColourBar::stage_shown(int n) const {
    return n >= 1 && n <= stages_ && shown_[static_cast<std::size_t>(n - 1)];
}

void StageColourBar::draw(QCPPainter* painter) {
    if (stages_ < 1) return;
    const QRectF bar = bar_rect();
    painter->setPen(Qt::NoPen);
    for (int n = 1; n <= stages_; ++n) {
        QColor colour = stage_scale_colour(n, stages_);
        if (!stage_shown(n)) colour = QColor(QStringLiteral("#DDDDDD"));
        painter->setBrush(colour);
        // Cells overlap by a fraction of a pixel so no seam shows between them.
        painter->drawRect(cell(n).adjusted(0, 0, 0, 0.5));
    }
    // The outline comes after the cells, which would otherwise paint over it.
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(QColor(QStringLiteral("#CCCCCC")), 1.0));
    painter->drawRect(bar);

    painter->setFont(font_px(kTickLabelPx));
    painter->setPen(QColor(kTickLabelColour));
    const QFontMetricsF metrics(painter->font());
    for (int n = 1; n <= stages_; ++n) {
        if (!numbered(n, stages_)) continue;
        const double y = cell(n).center().y();
        painter->drawLine(QPointF(bar.right(), y), QPointF(bar.right() + 3, y));
        painter->drawText(QRectF(bar.right() + 5, y - metrics.height() / 2, kWidth, metrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, QString::number(n));
    }
    painter->setFont(font_px(kTickLabelPx));
    painter->setPen(QColor(kAxisLabelColour));
    painter->drawText(QRectF(rect().left(), bar.top() - kTitleGap - metrics.height(), kWidth, metrics.height()),
                      Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Stage"));
}

LineStyleKeyItem::LineStyleKeyItem(QCPLegend* legend, const QString& name, Qt::PenStyle style, QColor colour)
    : QCPAbstractLegendItem(legend),
      name_(name),
      style_(style),
      colour_(colour.isValid() ? colour : QColor(kAxisLabelColour)) {}

QSize LineStyleKeyItem::minimumOuterSizeHint() const {
    const QFontMetrics metrics(font());
    const QSize icon = mParentLegend->iconSize();
    const int width = icon.width() + mParentLegend->iconTextPadding() + metrics.horizontalAdvance(name_);
    const int height = std::max(icon.height(), metrics.height());
    return {width + mMargins.left() + mMargins.right(), height + mMargins.top() + mMargins.bottom()};
}

void LineStyleKeyItem::draw(QCPPainter* painter) {
    const QRect r = rect();
    const QSize icon = mParentLegend->iconSize();
    const double y = r.top() + r.height() / 2.0;
    QPen pen(colour_, kLineWidth, style_);
    // Qt's default square cap lengthens each dash at both ends and would narrow the gaps.
    if (style_ != Qt::SolidLine) pen.setCapStyle(Qt::FlatCap);
    painter->setPen(pen);
    painter->drawLine(QPointF(r.left(), y), QPointF(r.left() + icon.width(), y));
    painter->setFont(font());
    painter->setPen(textColor());
    // The text starts after the icon and padding that minimumOuterSizeHint() adds up; change both
    // together or the name may be cut off.
    painter->drawText(QRect(r.left() + icon.width() + mParentLegend->iconTextPadding(), r.top(),
                            r.width() - icon.width() - mParentLegend->iconTextPadding(), r.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, name_);
}

}  // namespace corvane::figure_style
