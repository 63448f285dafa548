#pragma once
// The run's column on the column picture: its trays at one output second
// (fill levels in the colours of their liquid compositions) and its feed
// line to the feed tray, drawn as vectors over the picture so they stay
// sharp at any screen pixel ratio.

#include <vector>

#include <QGraphicsItem>

#include "ui/tray_levels.h"

namespace corvane::ui {

class RunColumnItem : public QGraphicsItem {
public:
    RunColumnItem(std::vector<TrayLevel> trays, int feed_tray, QSizeF canvas_size, double picture_scaling_factor);

    // The column drawn: its stage count (trays and reboiler) and feed tray.
    int stage_count() const { return static_cast<int>(trays_.size()) + 1; }
    int feed_tray() const { return feed_tray_; }
    const std::vector<TrayLevel>& trays() const { return trays_; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    std::vector<TrayLevel> trays_;
    int feed_tray_;
    QSizeF canvas_size_;
    double scaling_;
};

}  // namespace corvane::ui
