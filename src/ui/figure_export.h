#pragma once
// Taking a result figure out of its window as the user sees it: the current
// view saved as an image or document, and the figure's series as text for a
// spreadsheet. The PNG files a run saves are written elsewhere
// (figures/result_figures.h) and are not affected by anything here.

#include <QString>

class QCustomPlot;

namespace corvane::ui {

// The file kinds a view can be saved as, chosen by the file's suffix.
enum class FigureFileKind { png, pdf, svg, unknown };

FigureFileKind figure_file_kind(const QString& path);

// Saves the figure's current view (ranges, hidden series and legends, window
// size) as PNG at 300 dpi, PDF or SVG, by the path's suffix. Returns false
// for another suffix or when the file cannot be written.
bool save_figure_view(QCustomPlot& plot, const QString& path);

// The figure's series as tab-separated text with a header row:
// - time panels: a time column, then one column per series named with its
//   unit from the panel's axis label ("L3 (mol/s)", "x3"); runs drawn
//   together at other times than the first run's have a table each, after
//   an empty line;
// - other figures (the McCabe-Thiele diagram): one row per point of every
//   line shown, with the line's name and its x and y under the axis labels.
// Decimal mark ".", every value in its shortest exact form.
QString figure_data_text(const QCustomPlot& plot);

// The unit in the trailing parentheses of an axis label ("mol/s" of
// "Molar Flow Rate (mol/s)"); empty when there is none.
QString unit_of_label(const QString& label);

}  // namespace corvane::ui
