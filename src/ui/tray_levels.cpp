#include "ui/tray_levels.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "ui/composition_colour.h"

namespace corvane::ui {

namespace {

// The inside of the column shell on the 370 x 460 picture: the part the
// replay covers (between the inner edges of the 2.5 px walls at x 62 and
// 172, y 151..348: the picture's own trays, whose plates reach the walls and
// whose top caps reach up to y 152, down to the reboiler) and, below the
// vapour space at the top, the part divided into the slots (from y 158).
constexpr QRectF kShellCovered{63.25, 151.0, 107.5, 197.0};
constexpr QRectF kShellInside{64.0, 158.0, 106.0, 190.0};
const QColor kShellColour(QStringLiteral("#EEF3F8"));
const QColor kSlotBackground(QStringLiteral("#F4F6F8"));
const QColor kPlateColour(QStringLiteral("#2B2B2B"));
const QColor kPipeColour(QStringLiteral("#2B2B2B"));
constexpr double kMinPlateGap = 6.0;  // px; thinner slots are drawn without plates

// The picture's feed: a pipe along y 215 from x 4 with its arrow head from
// x 52 to the shell wall at x 62; its "Feed" label above ends at y 208.
constexpr double kFeedHeight = 215.0;
constexpr double kFeedStart = 4.0;
constexpr double kShellWall = 62.0;
constexpr QRectF kPictureFeedArrow{0.0, 209.0, 60.5, 12.0};
// The run's feed line turns beside the shell, right of the lowest tray's
// label ("Tray 49" centred at x 27 ends before x 50), and its head is a
// little shorter than the picture's.
constexpr double kFeedRiser = 53.0;
constexpr double kHeadHalfHeight = 4.5;
constexpr double kPipeWidth = 2.0;
// Where the feed enters a slot, as a fraction of the slot's height from its top.
constexpr double kFeedEntry = 0.3;

double feed_entry_y(int feed_tray, int trays) {
    const double height = kShellInside.height() / trays;
    return kShellInside.top() + (feed_tray - 1 + kFeedEntry) * height;
}

}  // namespace

double full_tray_level(const ResultSeries& s) {
    double full = 0.0;
    for (const auto& row : s.hcl_val)
        for (double h : row)
            if (std::isfinite(h)) full = std::max(full, h);
    return full > 0.0 ? full : 1.0;
}

std::vector<TrayLevel> tray_levels(const ResultSeries& s, std::size_t row, double full_mm) {
    std::vector<TrayLevel> trays;
    const std::vector<double>& hcl = s.hcl_val[row];
    const std::vector<double>& x = s.x_val[row];
    for (std::size_t n = 0; n < hcl.size(); ++n) {
        const double fill = std::isfinite(hcl[n]) ? std::clamp(hcl[n] / full_mm, 0.0, 1.0) : 0.0;
        trays.push_back({fill, composition_colour(x[n])});
    }
    return trays;
}

QRectF tray_slot(int tray, int trays, double picture_scaling_factor) {
    const double height = kShellInside.height() / trays;
    const QRectF slot(kShellInside.left(), kShellInside.top() + (tray - 1) * height, kShellInside.width(), height);
    return {slot.topLeft() * picture_scaling_factor, slot.size() * picture_scaling_factor};
}

QPainterPath feed_line(int feed_tray, int trays, double picture_scaling_factor) {
    const double y = feed_entry_y(feed_tray, trays);
    QPainterPath line(QPointF(kFeedStart, kFeedHeight) * picture_scaling_factor);
    line.lineTo(QPointF(kFeedRiser, kFeedHeight) * picture_scaling_factor);
    line.lineTo(QPointF(kFeedRiser, y) * picture_scaling_factor);
    return line;
}

QPolygonF feed_arrow_head(int feed_tray, int trays, double picture_scaling_factor) {
    const double y = feed_entry_y(feed_tray, trays);
    const QPolygonF head{QPointF(kFeedRiser, y - kHeadHalfHeight), QPointF(kShellWall, y),
                         QPointF(kFeedRiser, y + kHeadHalfHeight)};
    QPolygonF scaled;
    for (const QPointF& p : head) scaled << p * picture_scaling_factor;
    return scaled;
}

QRectF picture_feed_arrow(double picture_scaling_factor) {
    return {kPictureFeedArrow.topLeft() * picture_scaling_factor, kPictureFeedArrow.size() * picture_scaling_factor};
}

void paint_tray_levels(QPainter& painter, const std::vector<TrayLevel>& trays, int feed_tray,
                       double picture_scaling_factor) {
    const double k = picture_scaling_factor;
    painter.fillRect(QRectF(kShellCovered.topLeft() * k, kShellCovered.size() * k), kShellColour);
    const int count = static_cast<int>(trays.size());
    for (int n = 1; n <= count; ++n) {
        const QRectF slot = tray_slot(n, count, k);
        painter.fillRect(slot, kSlotBackground);
        const TrayLevel& level = trays[static_cast<std::size_t>(n - 1)];
        const double liquid = slot.height() * level.fill;
        painter.fillRect(QRectF(slot.left(), slot.bottom() - liquid, slot.width(), liquid), level.colour);
        if (slot.height() >= kMinPlateGap * k)
            painter.fillRect(QRectF(slot.left(), slot.bottom() - 1.0, slot.width(), 2.0), kPlateColour);
    }
    if (feed_tray < 1 || feed_tray > count) return;
    painter.fillRect(picture_feed_arrow(k), Qt::white);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pipe(kPipeColour, kPipeWidth * k);
    pipe.setJoinStyle(Qt::RoundJoin);
    pipe.setCapStyle(Qt::FlatCap);
    painter.strokePath(feed_line(feed_tray, count, k), pipe);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPipeColour);
    painter.drawPolygon(feed_arrow_head(feed_tray, count, k));
    painter.restore();
}

}  // namespace corvane::ui
