/*
 * Scores up to six places for a legend by how many curve pieces its box would cover there, and
 * stops early at one that covers none. The geometry is in pixels, read from the axes and the
 * legend as the last layout left them. Only the legend's inset alignment is changed, so it moves
 * at the next layout.
 */
#include "figures/legend_placement.h"

#include <array>
#include <cmath>
#include <limits>

#include <qcustomplot.h>

namespace corvane::figure_style {

namespace {

// The order settles ties: the scan below takes a later place only when it covers strictly fewer
// pieces.
constexpr std::array<Qt::Alignment, 6> kPlaces{
    Qt::AlignTop | Qt::AlignRight,   Qt::AlignTop | Qt::AlignLeft,      Qt::AlignBottom | Qt::AlignRight,
    Qt::AlignBottom | Qt::AlignLeft, Qt::AlignVCenter | Qt::AlignRight, Qt::AlignVCenter | Qt::AlignLeft,
};

// The legend's box at a place inside `area` (the data area less the inset's
// margins).
QRectF box_at(const QRectF& area, const QSizeF& size, Qt::Alignment place) {
    const double x = (place & Qt::AlignLeft) ? area.left() : area.right() - size.width();
    double y = area.top();
    // Top is the default that these two override. With an area from 8 to 308 and a legend 60 high,
    // y is 8 at the top, 248 at the bottom and 128 in the middle.
    if (place & Qt::AlignBottom) y = area.bottom() - size.height();
    if (place & Qt::AlignVCenter) y = area.center().y() - size.height() / 2.0;
    return {QPointF(x, y), size};
}

bool piece_crosses(const QRectF& box, const QPointF& a, const QPointF& b) {
    // Catches a piece lying wholly inside the box, which meets none of its edges.
    if (box.contains(a) || box.contains(b)) return true;
    const QLineF piece(a, b);
    const std::array<QLineF, 4> edges{QLineF(box.topLeft(), box.topRight()), QLineF(box.topRight(), box.bottomRight()),
                                      QLineF(box.bottomRight(), box.bottomLeft()),
                                      QLineF(box.bottomLeft(), box.topLeft())};
    for (const QLineF& edge : edges)
        if (piece.intersects(edge) == QLineF::BoundedIntersection) return true;
    return false;
}

// The pieces of the panel's curves (straight lines between neighbouring
// data points, in pixels) that cross the box; a lone point counts as a piece.
int pieces_under(const QCPAxisRect* rect, const QRectF& box) {
    int covered = 0;
    for (const QCPGraph* graph : rect->graphs()) {
        const QCPAxis* x_axis = graph->keyAxis();
        const QCPAxis* y_axis = graph->valueAxis();
        bool have_previous = false;
        QPointF previous;
        for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it) {
            if (!std::isfinite(it->key) || !std::isfinite(it->value)) {
                have_previous = false;  // the line breaks there
                continue;
            }
            const QPointF p(x_axis->coordToPixel(it->key), y_axis->coordToPixel(it->value));
            // The first point after a start or a break has no piece yet and is tested alone.
            // Values 1, 2, NaN, 4 give three tests: point 1, piece 1 to 2, point 4.
            if (have_previous ? piece_crosses(box, previous, p) : box.contains(p)) ++covered;
            previous = p;
            have_previous = true;
        }
    }
    return covered;
}

}  // namespace

QCPLegend* panel_legend(QCPAxisRect* rect) {
    QCPLayoutInset* inset = rect->insetLayout();
    for (int i = 0; i < inset->elementCount(); ++i)
        if (auto* legend = qobject_cast<QCPLegend*>(inset->elementAt(i))) return legend;
    return nullptr;
}

void place_legend_clear_of_curves(QCPAxisRect* rect) {
    QCPLayoutInset* inset = rect->insetLayout();
    int index = -1;
    for (int i = 0; i < inset->elementCount() && index < 0; ++i)
        if (qobject_cast<QCPLegend*>(inset->elementAt(i))) index = i;
    // The index is tested first, so elementAt is not asked for -1. A hidden legend keeps its
    // place.
    if (index < 0 || !inset->elementAt(index)->visible()) return;
    const QCPLayoutElement* legend = inset->elementAt(index);
    const QMargins m = inset->margins();
    const QRectF area = QRectF(rect->rect()).adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    const QSizeF size = legend->outerRect().size();

    Qt::Alignment best = kPlaces.front();
    int fewest = std::numeric_limits<int>::max();
    for (const Qt::Alignment place : kPlaces) {
        const int covered = pieces_under(rect, box_at(area, size, place));
        if (covered < fewest) {
            fewest = covered;
            best = place;
        }
        if (fewest == 0) break;
    }
    inset->setInsetAlignment(index, best);
}

}  // namespace corvane::figure_style
