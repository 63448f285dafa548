/*
 * Draws one moment of a run as a graphics item. Its data is fixed at construction, so another
 * moment takes a new item.
 */
#include "ui/run_column_item.h"

#include <utility>

#include <QPainter>

namespace corvane::ui {

RunColumnItem::RunColumnItem(std::vector<TrayLevel> trays, int feed_tray, QSizeF canvas_size,
                             double picture_scaling_factor)
    : trays_(std::move(trays)), feed_tray_(feed_tray), canvas_size_(canvas_size), scaling_(picture_scaling_factor) {}

// Covers the whole canvas from the item's own origin, whatever part the trays fill.
QRectF RunColumnItem::boundingRect() const { return {QPointF(0, 0), canvas_size_}; }

void RunColumnItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    paint_tray_levels(*painter, trays_, feed_tray_, scaling_);
}

}  // namespace corvane::ui
