#pragma once
// The look shared by every result figure: a ggplot-like style with a grey
// panel, white major and minor grid lines, no axis lines and dark-grey tick
// labels, drawing the colours of the figures' description.
//
// All sizes are logical pixels of a 1200 x 600 figure (12 x 6 in at 100 dpi),
// so one typographic point is 100/72 px. Fonts use pixel sizes, never point
// sizes, so a saved image is the same on every machine whatever its screen dpi.

#include <QColor>
#include <QFont>
#include <QString>

#include <string_view>

#include "figures/figure_description.h"

class QCPAxisRect;
class QCPLegend;
class QCPTextElement;
class QCustomPlot;

namespace corvane::figure_style {

// A colour of the figures' description (figures/figure_description.h).
QColor colour_of(Rgb c);
QColor colour_of(std::string_view hex);  // "#RRGGBB"

// Colour of stage or tray n (1-based) in a time panel drawn with legends.
QColor stage_colour(int n);

inline constexpr const char* kPanelBackground = "#EBEBEB";
inline constexpr const char* kTickLabelColour = "#4D4D4D";
inline constexpr const char* kAxisLabelColour = "#333333";
inline constexpr const char* kTitleColour = "#1A1A1A";

// Pixel font sizes at the 100-dpi figure scale.
inline constexpr int kTickLabelPx = 14;   // 10 pt
inline constexpr int kAxisLabelPx = 16;   // ~12 pt
inline constexpr int kPanelTitlePx = 17;  // 12 pt, the time panels' titles
inline constexpr int kTitlePx = 20;       // 14.4 pt, the style's default title size
inline constexpr int kLegendPx = 13;      // ~9.5 pt

inline constexpr double kLineWidth = 2.0;  // px, every data line

// The style's sans-serif font at a pixel size.
QFont font_px(int pixel_size);

// Grey panel, white grids, no axis lines, dark-grey ticks and labels on the
// bottom and left axes of one panel.
void apply_panel_style(QCPAxisRect* rect);

// A legend placed inside the panel at its upper right corner; the caller adds
// the items. Returns the legend (owned by the panel's inset layout).
QCPLegend* add_panel_legend(QCPAxisRect* rect);

// A title element of the given pixel size.
QCPTextElement* make_title(QCustomPlot* plot, const QString& text, int pixel_size);

}  // namespace corvane::figure_style
