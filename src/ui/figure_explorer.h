#pragma once
// A result figure in its window made explorable with the plotting library's
// own interactions, panel by panel:
//   - the mouse wheel zooms and a drag pans the panel under the mouse; a
//     double-click or "Reset view" brings back the ranges the figure was
//     built with;
//   - near a curve a tooltip names the series and gives its time and value
//     with the unit of the panel's axis; on the McCabe-Thiele diagram the
//     line's name and the x and y of the point under the mouse, taken on
//     the line between its data points;
//   - a click on a legend entry hides or shows that stage's series (the
//     solid and the dashed one together), which the entry's tooltip says
//     ("A click hides x3 and y3"), or of runs drawn together that run's
//     series in every panel ("A click hides Run 2 in every panel"); the
//     context menu hides or
//     shows the panel's legend; on a figure of a tall column, whose stages
//     are shown by a colour bar, a click on a stage's cell of the bar hides
//     or shows that stage's series in every panel, and hovering over the
//     cell names the stage;
//   - on the McCabe-Thiele diagram of a run, the context menu's "Show trays"
//     draws the end state's trays and the staircase of ideal stages (off at
//     first);
//   - the context menu saves the current view ("Save figure as...": PNG at
//     300 dpi, PDF, SVG; the dialog opens in the folder and with the file
//     type of the last save of the session) and copies the figure's series
//     as tab-separated text ("Copy data").
// The interactions change only the figure in the window; the figure files a
// run saves are drawn as built.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include <QObject>
#include <QPointF>
#include <QString>

#include <qcustomplot.h>

#include "figures/mccabe_thiele_trays.h"

class QMenu;
class QWidget;

namespace corvane::figure_style {
class StageColourBar;
}

namespace corvane::ui {

// Asks where the view is saved, starting from a suggested path (folder, file
// name and type). Returns the chosen path, or an empty text when the user
// cancels.
using SavePathChooser = std::function<QString(QWidget* parent, const QString& suggested)>;

// Where and as what the figure windows of a session saved last, shared by
// them: the next "Save figure as..." starts there. Before the first save the
// folder is the one the session starts in (empty: the working folder).
struct SaveChoices {
    QString folder;
    QString suffix = QStringLiteral("png");
};

class FigureExplorer : public QObject {
    Q_OBJECT
public:
    // Makes the figure explorable. The explorer belongs to the figure; the
    // ranges the figure has now are those a reset brings back. Without a
    // chooser "Save figure as..." asks with a file dialog; without shared
    // choices the explorer remembers its own.
    static FigureExplorer* attach(QCustomPlot* plot, SavePathChooser choose_path = {},
                                  std::shared_ptr<SaveChoices> choices = {});

    QCustomPlot* plot() const { return plot_; }

    // The panel under a point of the figure, or null.
    QCPAxisRect* panel_at(const QPointF& pos) const;
    // The panel's legend, or null for a panel without one.
    static QCPLegend* legend_of(QCPAxisRect* panel);

    void reset_view(QCPAxisRect* panel);
    // Hides a visible series, shows a hidden one; the other series of the
    // same stage in the panel (L3 with V3) follow it.
    void toggle_series(QCPAbstractPlottable* series);
    void set_legend_visible(QCPAxisRect* panel, bool visible);
    // Runs drawn together: hides the run's series (named "<run>: ...") in
    // every panel when shown, shows them when hidden; its legend entries
    // grey out. A click on the run's legend entry does the same.
    void toggle_run(const QString& run);
    // Hides stage n's series in every panel when shown, shows them when
    // hidden; the colour bar marks the hidden stage. Nothing without a bar.
    void toggle_stage(int n);
    // The figure's stage colour bar, or null.
    figure_style::StageColourBar* stage_bar() const;

    // The diagram's trays and ideal stages, offered by "Show trays".
    void offer_trays(TrayOverlay overlay);
    void set_trays_shown(bool shown);
    bool trays_shown() const;

    // The tooltip for the mouse at pos: empty unless a shown curve is near.
    QString tooltip_at(const QPointF& pos) const;

    // The context menu at a point of the figure: the panel's actions when
    // the point is in a panel, then the figure's. The caller owns it.
    QMenu* context_menu(const QPointF& pos, QWidget* parent);

    // "Save figure as...": asks for the path and saves the view there; a
    // failed save is told in a message box. Returns the path saved to.
    QString save_with_chooser();
    // "Copy data": the figure's series to the clipboard.
    void copy_data() const;

private:
    FigureExplorer(QCustomPlot* plot, SavePathChooser choose_path, std::shared_ptr<SaveChoices> choices);
    QString suggested_path() const;

    void fit_time_ticks();
    void on_mouse_move(QMouseEvent* event);
    void on_double_click(QMouseEvent* event);
    void on_press(QMouseEvent* event);
    void on_legend_click(QCPLegend* legend, QCPAbstractLegendItem* item);
    void on_context_menu(const QPoint& pos);
    bool over_legend(const QPointF& pos) const;
    // The series a click on the legend entry of `series` hides or shows
    // with it: the other line style of the same stage in the panel.
    QList<QCPAbstractPlottable*> toggled_with(const QCPAbstractPlottable* series) const;
    // The series of a run drawn among others, by the run's name.
    QList<QCPAbstractPlottable*> run_series(const QString& run) const;
    // What a click on the legend entry at pos does, e.g. "A click hides x3
    // and y3"; empty off the entries.
    QString legend_entry_text(const QPointF& pos) const;

    QCustomPlot* plot_;
    SavePathChooser choose_path_;
    std::shared_ptr<SaveChoices> choices_;
    std::optional<TrayOverlay> trays_offered_;
    std::pair<QCPCurve*, QCPCurve*> tray_curves_{nullptr, nullptr};
    std::map<QCPAxisRect*, std::pair<QCPRange, QCPRange>> built_ranges_;  // x, y
};

}  // namespace corvane::ui
