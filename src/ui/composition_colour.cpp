/*
 * Maps a mole fraction to a colour by linear interpolation between neighbouring table entries, and
 * paints a scale bar with that same mapping, one colour per pixel column.
 */
#include "ui/composition_colour.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace corvane::ui {

namespace {

// Viridis at ten evenly spaced values from 0 to 1.
constexpr std::array<QRgb, 10> kViridis{0x440154, 0x482878, 0x3E4A89, 0x31688E, 0x26828E,
                                        0x1F9E89, 0x35B779, 0x6DCD59, 0xB4DE2C, 0xFDE725};

int blend(int a, int b, double f) { return static_cast<int>(std::lround(a + (b - a) * f)); }

}  // namespace

QColor composition_colour(double x) {
    // NaN would pass through clamp and spoil the index below.
    const double v = std::isfinite(x) ? std::clamp(x, 0.0, 1.0) : 0.0;
    const double at = v * (kViridis.size() - 1);
    // The cap keeps lo + 1 inside the table: x = 1 gives at = 9, lo = 8 and f = 1, the last entry
    // exactly.
    const std::size_t lo = std::min(static_cast<std::size_t>(at), kViridis.size() - 2);
    const double f = at - static_cast<double>(lo);
    const QColor a(kViridis[lo]);
    const QColor b(kViridis[lo + 1]);
    return QColor(blend(a.red(), b.red(), f), blend(a.green(), b.green(), f), blend(a.blue(), b.blue(), f));
}

QImage composition_scale_bar(int width, int height) {
    QImage bar(width, height, QImage::Format_RGB32);
    for (int i = 0; i < width; ++i) {
        // A bar one pixel wide would otherwise divide by zero.
        const QRgb c = composition_colour(width > 1 ? static_cast<double>(i) / (width - 1) : 0.0).rgb();
        for (int j = 0; j < height; ++j) bar.setPixel(i, j, c);
    }
    return bar;
}

}  // namespace corvane::ui
