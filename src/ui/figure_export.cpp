/*
 * Turns the figure in a window into a file or into tab-separated text. Saving picks the writer by
 * the path's suffix: the plotting library writes PNG and PDF itself, while SVG is painted through
 * Qt's generator. Copying goes one of two ways: a figure with graphs becomes tables grouped by
 * equal times, and a figure without graphs is read as curves, point by point. Both ways read the
 * plot as it stands and keep no state between calls.
 */
#include "ui/figure_export.h"

#include <algorithm>
#include <vector>

#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <QSvgGenerator>

#include <qcustomplot.h>

namespace corvane::ui {

namespace {

// A 100-dpi figure saved at 300 dpi: three times its pixels.
constexpr double kViewPngScale = 3.0;
// Written into the file as its resolution; the pixels come from the scale alone. Together they
// keep the printed size: 800 px at 100 dpi and 2400 px at 300 dpi are both 8 inches.
constexpr int kViewPngDpi = 300;

// QString::number ignores the user's locale, so the decimal mark stays a point on a system that
// writes commas.
QString number_text(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

QString with_unit(const QString& name, const QString& unit) {
    return unit.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, unit);
}

bool save_svg(QCustomPlot& plot, const QString& path) {
    const QSize size = plot.size();
    QSvgGenerator generator;
    generator.setFileName(path);
    generator.setSize(size);
    // The view box equals the size, so one SVG unit is one logical pixel of the window.
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(plot.window()->windowTitle());
    QCPPainter painter;
    if (!painter.begin(&generator)) return false;
    plot.toPainter(&painter, size.width(), size.height());
    // The painter has to end before the size is read, because the drawing is complete in the file
    // only then.
    return painter.end() && QFileInfo(path).size() > 0;
}

// Compares the times exactly, without a tolerance. The count check comes first so that every index
// of a is valid in b.
bool same_keys(const QCPGraph& a, const QCPGraph& b) {
    if (a.dataCount() != b.dataCount()) return false;
    for (int r = 0; r < a.dataCount(); ++r)
        if (a.data()->at(r)->key != b.data()->at(r)->key) return false;
    return true;
}

// Graphs of one set of times: a shared time column, a column per graph.
QString time_table_text(const QList<const QCPGraph*>& graphs) {
    // Needs at least one graph; the caller starts each table with one.
    const QCPGraph* first = graphs.front();
    QStringList header{first->keyAxis()->label()};
    for (const QCPGraph* graph : graphs) header << with_unit(graph->name(), unit_of_label(graph->valueAxis()->label()));
    QString text = header.join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (int r = 0; r < first->dataCount(); ++r) {
        QStringList row{number_text(first->data()->at(r)->key)};
        for (const QCPGraph* graph : graphs)
            row << (r < graph->dataCount() ? number_text(graph->data()->at(r)->value) : QString());
        text += row.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return text;
}

// Time panels: a table per set of output times (one for a run, one per
// run of other times when runs are drawn together), an empty line between.
QString time_series_text(const QCustomPlot& plot) {
    std::vector<QList<const QCPGraph*>> tables;
    // Goes through the graphs in the order they were added, hidden ones included. Comparing with a
    // table's first graph is enough, since its others matched that one. Runs at 0, 10, 20 and at
    // 0, 5, 10 give two tables.
    for (int g = 0; g < plot.graphCount(); ++g) {
        const QCPGraph* graph = plot.graph(g);
        auto table = std::find_if(tables.begin(), tables.end(),
                                  [graph](const QList<const QCPGraph*>& t) { return same_keys(*t.front(), *graph); });
        if (table == tables.end())
            tables.push_back({graph});
        else
            table->append(graph);
    }
    QStringList texts;
    for (const auto& table : tables) texts << time_table_text(table);
    // Each table already ends in a line break, so one more between them makes the empty line.
    return texts.join(QLatin1Char('\n'));
}

// One line of points: its name, x and y, a row per point.
QString curve_rows(const QCPCurve& curve, const QString& name) {
    QString rows;
    for (int i = 0; i < curve.dataCount(); ++i) {
        const auto point = curve.data()->at(i);
        rows += QStringLiteral("%1\t%2\t%3\n").arg(name, number_text(point->key), number_text(point->value));
    }
    return rows;
}

// Lines of points (the McCabe-Thiele diagram): a header from the first
// line's axis labels, then every line's rows in drawing order.
QString curve_points_text(const QCustomPlot& plot) {
    QString header;
    QString rows;
    int line = 0;
    for (const QCPAxisRect* panel : plot.axisRects()) {
        for (const QCPAbstractPlottable* plottable : panel->plottables()) {
            const auto* curve = qobject_cast<const QCPCurve*>(plottable);
            if (!curve || !curve->visible()) continue;  // what the window shows
            ++line;
            if (header.isEmpty())
                header = QStringLiteral("line\t%1\t%2\n").arg(curve->keyAxis()->label(), curve->valueAxis()->label());
            rows += curve_rows(
                *curve, curve->objectName().isEmpty() ? QStringLiteral("line %1").arg(line) : curve->objectName());
        }
    }
    return header + rows;
}

}  // namespace

FigureFileKind figure_file_kind(const QString& path) {
    // Only the part after the last dot counts, in either case: "a.svg.PNG" is a PNG.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png")) return FigureFileKind::png;
    if (suffix == QLatin1String("pdf")) return FigureFileKind::pdf;
    if (suffix == QLatin1String("svg")) return FigureFileKind::svg;
    return FigureFileKind::unknown;
}

bool save_figure_view(QCustomPlot& plot, const QString& path) {
    switch (figure_file_kind(path)) {
        // Width and height 0 stand for the plot's current size, and quality -1 for the default
        // compression.
        case FigureFileKind::png: return plot.savePng(path, 0, 0, kViewPngScale, -1, kViewPngDpi);
        case FigureFileKind::pdf:
            return plot.savePdf(path, 0, 0, QCP::epAllowCosmetic, QStringLiteral("Corvane"),
                                plot.window()->windowTitle());
        case FigureFileKind::svg: return save_svg(plot, path);
        case FigureFileKind::unknown: break;
    }
    return false;
}

QString figure_data_text(const QCustomPlot& plot) {
    if (plot.graphCount() > 0) return time_series_text(plot);
    return curve_points_text(plot);
}

QString unit_of_label(const QString& label) {
    if (!label.endsWith(QLatin1Char(')'))) return {};
    const qsizetype open = label.lastIndexOf(QLatin1Char('('));
    if (open < 0) return {};
    // For "Molar Flow Rate (mol/s)", 23 characters with the bracket at 16, this takes 23 - 16 - 2
    // = 5 characters from 17: "mol/s".
    return label.mid(open + 1, label.size() - open - 2);
}

}  // namespace corvane::ui
