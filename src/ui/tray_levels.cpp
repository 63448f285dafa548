#include "ui/tray_levels.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "ui/composition_colour.h"

namespace corvane::ui {

namespace {

// The inside of the column shell on the 370 x 460 picture: the part the
// replay covers (x 64..170, y 151..348: the picture's own trays, whose top
// caps reach up to y 152, down to the reboiler) and, below the vapour space
// at the top, the part divided into the slots (from y 158).
constexpr QRectF kShellCovered{64.0, 151.0, 106.0, 197.0};
constexpr QRectF kShellInside{64.0, 158.0, 106.0, 190.0};
const QColor kShellColour(QStringLiteral("#EEF3F8"));
const QColor kSlotBackground(QStringLiteral("#F4F6F8"));
const QColor kPlateColour(QStringLiteral("#2B2B2B"));
constexpr double kMinPlateGap = 6.0;  // px; thinner slots are drawn without plates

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

QImage tray_levels_image(const std::vector<TrayLevel>& trays, QSize canvas_size, double picture_scaling_factor) {
    QImage image(canvas_size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRectF(kShellCovered.topLeft() * picture_scaling_factor,
                            kShellCovered.size() * picture_scaling_factor),
                     kShellColour);
    const int count = static_cast<int>(trays.size());
    for (int n = 1; n <= count; ++n) {
        const QRectF slot = tray_slot(n, count, picture_scaling_factor);
        painter.fillRect(slot, kSlotBackground);
        const TrayLevel& level = trays[static_cast<std::size_t>(n - 1)];
        const double liquid = slot.height() * level.fill;
        painter.fillRect(QRectF(slot.left(), slot.bottom() - liquid, slot.width(), liquid), level.colour);
        if (slot.height() >= kMinPlateGap * picture_scaling_factor)
            painter.fillRect(QRectF(slot.left(), slot.bottom() - 1.0, slot.width(), 2.0), kPlateColour);
    }
    return image;
}

}  // namespace corvane::ui
