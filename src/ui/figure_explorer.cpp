/*
 * Makes a finished QCustomPlot figure explorable: zooming, panning, tooltips, hiding series, a
 * tray overlay, saving and copying. The constructor connects the plot's mouse, legend, menu and
 * layout signals to handlers, which find what lies under the pointer and call the toggles, reset
 * or save methods. The visible flag of the plottables is the shared state: the toggles set it, and
 * the tooltip search skips what is hidden. The figure's panels and their ranges must be complete
 * before attaching, since the ranges found then are what a reset returns to. The object is a child
 * of the plot and is deleted with it.
 */
#include "ui/figure_explorer.h"

#include <algorithm>
#include <limits>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QToolTip>

#include "figures/legend_placement.h"
#include "figures/stage_scale.h"
#include "texts/help_texts.h"
#include "ui/figure_export.h"

namespace corvane::ui {

namespace {

const QColor kHiddenSeriesText(QStringLiteral("#AAAAAA"));

// Five significant digits, so 0.1234567 reads 0.12346.
QString value_text(double v) { return QString::number(v, 'g', 5); }

// The stage or tray number a series' name ends with ("3" of "L3", "hcl3",
// "tray#3"); empty for a name without one.
QString stage_of(const QString& name) {
    // Walks back from the end over the digits: "tray#12" stops after '#' and gives "12", so
    // numbers of several digits stay whole.
    qsizetype start = name.size();
    while (start > 0 && name.at(start - 1).isDigit()) --start;
    return name.mid(start);
}

// The shown series nearest to pos within the selection tolerance, and the
// index of its data point nearest to pos; null when none is that near.
const QCPAbstractPlottable* shown_plottable_at(const QCustomPlot& plot, const QPointF& pos, int& index) {
    const QCPAbstractPlottable* nearest = nullptr;
    // Starting from the tolerance makes one comparison do both jobs: it drops curves too far away
    // and keeps the nearest. At equal distances the earlier one stays.
    double nearest_distance = plot.selectionTolerance();
    for (const QCPAxisRect* panel : plot.axisRects()) {
        if (!panel->rect().contains(pos.toPoint())) continue;  // curves are drawn only inside their panel
        for (const QCPAbstractPlottable* p : panel->plottables()) {
            if (!p->realVisibility()) continue;
            QVariant details;
            // onlySelectable is false because this is a search by distance, not a selection.
            // selectTest answers a negative distance when there is no hit, and puts the nearest
            // data point into details.
            const double distance = p->selectTest(pos, false, &details);
            const QCPDataSelection points = details.value<QCPDataSelection>();
            if (distance >= 0 && distance < nearest_distance && !points.isEmpty()) {
                nearest = p;
                nearest_distance = distance;
                // index is written only with a hit, so a caller must check the returned pointer
                // before using it.
                index = points.dataRange().begin();
            }
        }
    }
    return nearest;
}

QString graph_point_text(const QCPGraph& graph, int index) {
    const auto point = graph.data()->at(index);
    // The unit comes from the axis label, so a label without one leaves the bare number.
    const QString unit = unit_of_label(graph.valueAxis()->label());
    const QString value = value_text(point->value) + (unit.isEmpty() ? QString() : QLatin1Char(' ') + unit);
    return QStringLiteral("%1\nTime: %2 s\n%3").arg(graph.name(), value_text(point->key), value);
}

// The point of a curve under pos: pos projected onto the nearest of the
// curve's straight pieces, in data coordinates. The pieces are straight on
// screen as in the data (linear axes), so the projection's fraction along a
// piece is the fraction between its two data points.
QPointF curve_point_under(const QCPCurve& curve, const QPointF& pos) {
    const auto data = curve.data();
    const QCPAxis* x_axis = curve.keyAxis();
    const QCPAxis* y_axis = curve.valueAxis();
    const auto pixel = [&](int i) {
        const auto point = data->at(i);
        return QPointF(x_axis->coordToPixel(point->key), y_axis->coordToPixel(point->value));
    };
    // The first data point is the answer until a piece is measured, which covers a curve of a
    // single point. The curve must have at least one point.
    QPointF best(data->at(0)->key, data->at(0)->value);
    double best_distance = std::numeric_limits<double>::infinity();
    for (int i = 0; i + 1 < curve.dataCount(); ++i) {
        const QPointF a = pixel(i);
        const QPointF ab = pixel(i + 1) - a;
        const double length2 = QPointF::dotProduct(ab, ab);
        // t is the fraction along the piece, held to 0..1 so the result never leaves it. From a
        // (0, 0) to (10, 0) with pos (4, 3), t is 40 / 100 = 0.4. Two points on the same pixel
        // give length2 0 and take t 0 instead of dividing by zero.
        const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(pos - a, ab) / length2, 0.0, 1.0) : 0.0;
        const QPointF d = a + t * ab - pos;
        // The squared distance is enough, as it is only compared with other squared distances.
        const double distance = QPointF::dotProduct(d, d);
        if (distance < best_distance) {
            best_distance = distance;
            const auto p = data->at(i);
            const auto q = data->at(i + 1);
            best = {p->key + t * (q->key - p->key), p->value + t * (q->value - p->value)};
        }
    }
    return best;
}

QPointF curve_point_at(const QCPCurve& curve, int index) {
    const auto point = curve.data()->at(index);
    return {point->key, point->value};
}

// The point's x and y under its name: `name`, else the curve's.
QString curve_point_text(const QCPCurve& curve, const QPointF& point, const QString& name = {}) {
    const QString xy =
        QStringLiteral("%1: %2\n%3: %4")
            .arg(curve.keyAxis()->label(), value_text(point.x()), curve.valueAxis()->label(), value_text(point.y()));
    // With neither a given name nor an object name, the coordinates stand alone without an empty
    // first line.
    const QString shown_name = name.isEmpty() ? curve.objectName() : name;
    return shown_name.isEmpty() ? xy : shown_name + QLatin1Char('\n') + xy;
}

// The window's title as a file name without its suffix.
QString suggested_base_name(const QWidget* window) {
    // A title "Run #3" becomes "Run 3"; simplified() also closes the gap a removed '#' leaves
    // between two spaces.
    QString name = window->windowTitle();
    name.remove(QLatin1Char('#'));
    name = name.simplified();
    return name.isEmpty() ? QStringLiteral("figure") : name;
}

// The suffix has no dot and is lower case, as it is compared with lowered suffixes. The filter
// text also identifies the kind, since the dialog hands back the chosen filter as text.
struct FileType {
    const char* suffix;
    const char* filter;
};
// The first entry is the kind preselected when the suggested path has no suffix listed here.
constexpr FileType kFileTypes[] = {
    {"png", "PNG image, 300 dpi (*.png)"},
    {"pdf", "PDF document (*.pdf)"},
    {"svg", "SVG image (*.svg)"},
};

// A file dialog offering the three kinds, with the kind of the suggested
// path selected; a name without a known suffix gets the one of the chosen
// kind.
QString ask_save_path(QWidget* parent, const QString& suggested) {
    QStringList filters;
    QString chosen_filter = QLatin1String(kFileTypes[0].filter);
    const QString suggested_suffix = QFileInfo(suggested).suffix().toLower();
    for (const FileType& type : kFileTypes) {
        filters << QLatin1String(type.filter);
        if (suggested_suffix == QLatin1String(type.suffix)) chosen_filter = QLatin1String(type.filter);
    }
    // The dialog reads chosen_filter to preselect a kind and writes the user's choice back into
    // it, which the loop below relies on. An empty path means the dialog was cancelled.
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Save figure as"), suggested,
                                                filters.join(QStringLiteral(";;")), &chosen_filter);
    // A suffix of a known kind typed by the user wins over the chosen filter. Otherwise "run" with
    // the PDF filter becomes "run.pdf".
    if (path.isEmpty() || figure_file_kind(path) != FigureFileKind::unknown) return path;
    for (const FileType& type : kFileTypes)
        if (chosen_filter == QLatin1String(type.filter)) return path + QLatin1Char('.') + QLatin1String(type.suffix);
    // Reached when the filter handed back matches none of the table's texts.
    return path + QStringLiteral(".png");
}

}  // namespace

// An empty chooser falls back to the file dialog, and null choices to a fresh set of its own.
// Passing the same choices to several figures lets them share the last folder and suffix. The plot
// owns the returned object, so the caller must not delete it.
FigureExplorer* FigureExplorer::attach(QCustomPlot* plot, SavePathChooser choose_path,
                                       std::shared_ptr<SaveChoices> choices) {
    return new FigureExplorer(plot, choose_path ? std::move(choose_path) : SavePathChooser(ask_save_path),
                              choices ? std::move(choices) : std::make_shared<SaveChoices>());
}

FigureExplorer::FigureExplorer(QCustomPlot* plot, SavePathChooser choose_path, std::shared_ptr<SaveChoices> choices)
    : QObject(plot), plot_(plot), choose_path_(std::move(choose_path)), choices_(std::move(choices)) {
    // Taken before interactions are switched on, so these are the ranges as built. A panel added
    // later has no entry here and reset_view leaves it alone.
    for (QCPAxisRect* panel : plot_->axisRects())
        built_ranges_[panel] = {panel->axis(QCPAxis::atBottom)->range(), panel->axis(QCPAxis::atLeft)->range()};
    // Each panel zooms and pans its own bottom and left axes (the panel's
    // defaults); nothing is selectable, so nothing is drawn differently.
    plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    // Without tracking, Qt reports moves only while a button is held, and tooltips would not
    // appear on hovering.
    plot_->setMouseTracking(true);
    // This policy makes the widget emit customContextMenuRequested, which the connection below
    // needs.
    plot_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(plot_, &QCustomPlot::mouseMove, this, &FigureExplorer::on_mouse_move);
    connect(plot_, &QCustomPlot::mouseDoubleClick, this, &FigureExplorer::on_double_click);
    connect(plot_, &QCustomPlot::mousePress, this, &FigureExplorer::on_press);
    connect(plot_, &QCustomPlot::legendClick, this,
            [this](QCPLegend* legend, QCPAbstractLegendItem* item, QMouseEvent*) { on_legend_click(legend, item); });
    connect(plot_, &QWidget::customContextMenuRequested, this, &FigureExplorer::on_context_menu);
    // The ticks are placed after each layout, at the panels' sizes in force.
    connect(plot_, &QCustomPlot::afterLayout, this, &FigureExplorer::fit_time_ticks);
}

// A figure window narrower than the saved figure (three panels side by side
// in two thirds of a small screen) has no room for the axis ticker's time
// labels: they would run together ("0100200300"). The ticker rounds its step
// to a readable one, which may give about one and a half times the ticks
// asked for, so each panel's time axis asks for no more ticks than its width
// holds so many labels of the widest end value, two digits apart, and never
// more than the ticker's own five: a figure drawn large is drawn as before.
void FigureExplorer::fit_time_ticks() {
    constexpr int kDefaultTickCount = 5;
    for (QCPAxisRect* panel : plot_->axisRects()) {
        QCPAxis* time = panel->axis(QCPAxis::atBottom);
        const QFontMetrics metrics(time->tickLabelFont());
        const QCPRange range = time->range();
        const int label = std::max(metrics.horizontalAdvance(QString::number(range.lower, 'g', 4)),
                                   metrics.horizontalAdvance(QString::number(range.upper, 'g', 4))) +
                          metrics.horizontalAdvance(QStringLiteral("00"));
        // The divisor is at least 1, so a font that measures zero width cannot cause a division by
        // zero.
        const int labels_held = panel->width() / std::max(label, 1);
        // A panel 200 pixels wide with labels of 30 holds 6, and (6 - 1) / 1.5 gives 3 ticks asked
        // for. At 300 pixels it holds 10, which gives 6 and is cut to 5 below. A very narrow panel
        // still asks for 2.
        const int asked = static_cast<int>((labels_held - 1) / 1.5);
        time->ticker()->setTickCount(std::clamp(asked, 2, kDefaultTickCount));
    }
}

QCPAxisRect* FigureExplorer::panel_at(const QPointF& pos) const { return plot_->axisRectAt(pos); }

// Accepts null because panel_at finds no panel between or outside the panels.
QCPLegend* FigureExplorer::legend_of(QCPAxisRect* panel) { return panel ? figure_style::panel_legend(panel) : nullptr; }

// Restores both axes of this one panel; the others keep their zoom.
void FigureExplorer::reset_view(QCPAxisRect* panel) {
    const auto built = built_ranges_.find(panel);
    if (built == built_ranges_.end()) return;
    panel->axis(QCPAxis::atBottom)->setRange(built->second.first);
    panel->axis(QCPAxis::atLeft)->setRange(built->second.second);
    plot_->replot();
}

// The series that switch along with this one: those of its panel whose names end in the same
// number, such as "L3" and "hcl3". The series itself is always included, so one without a number
// is switched alone.
QList<QCPAbstractPlottable*> FigureExplorer::toggled_with(const QCPAbstractPlottable* series) const {
    QList<QCPAbstractPlottable*> together;
    const QString stage = stage_of(series->name());
    const QCPAxisRect* panel = series->keyAxis()->axisRect();
    for (int p = 0; p < plot_->plottableCount(); ++p) {
        QCPAbstractPlottable* other = plot_->plottable(p);
        const bool same_stage = other == series || (!stage.isEmpty() && stage_of(other->name()) == stage);
        if (other->keyAxis()->axisRect() == panel && same_stage) together.append(other);
    }
    return together;
}

QString FigureExplorer::legend_entry_text(const QPointF& pos) const {
    const QCPLegend* legend = legend_of(panel_at(pos));
    // The null test sits in the loop condition, so a missing legend falls through to the empty
    // text.
    for (int i = 0; legend && i < legend->itemCount(); ++i) {
        if (auto* key = dynamic_cast<figure_style::LineStyleKeyItem*>(legend->item(i));
            key && key->rect().contains(pos.toPoint())) {
            const QList<QCPAbstractPlottable*> series = run_series(key->name());
            // No series carries this key's name as a prefix: it explains a line style and a click
            // on it does nothing, so no hint is shown.
            if (series.isEmpty()) return {};
            return (series.front()->visible() ? QStringLiteral("A click hides ") : QStringLiteral("A click shows ")) +
                   key->name() + QStringLiteral(" in every panel");
        }
        auto* entry = qobject_cast<QCPPlottableLegendItem*>(legend->item(i));
        if (!entry || !entry->rect().contains(pos.toPoint())) continue;
        QStringList names;
        for (const QCPAbstractPlottable* p : toggled_with(entry->plottable())) names.append(p->name());
        // Joins the names as a phrase: three names give "L3, V3 and hcl3", a single one stands by
        // itself.
        const QString what = names.size() > 1 ? names.mid(0, names.size() - 1).join(QStringLiteral(", ")) +
                                                    QStringLiteral(" and ") + names.back()
                                              : names.join(QString());
        const QString click =
            (entry->plottable()->visible() ? QStringLiteral("A click hides ") : QStringLiteral("A click shows ")) +
            what;
        // What the entry's abbreviation means, first.
        const std::string meaning = label_help(entry->plottable()->name().toStdString());
        return meaning.empty() ? click
                               : entry->plottable()->name() + QStringLiteral(": ") + QString::fromStdString(meaning) +
                                     QLatin1Char('\n') + click;
    }
    return {};
}

void FigureExplorer::toggle_series(QCPAbstractPlottable* series) {
    if (!series) return;
    // The new state is taken once from the clicked series and given to the whole group, so members
    // that were out of step end up alike.
    const bool show = !series->visible();
    QCPLegend* legend = legend_of(series->keyAxis()->axisRect());
    for (QCPAbstractPlottable* other : toggled_with(series)) {
        other->setVisible(show);
        if (legend) {
            // A series may have no legend entry; it is still switched, and only the recolouring is
            // skipped.
            if (QCPPlottableLegendItem* item = legend->itemWithPlottable(other))
                item->setTextColor(show ? legend->textColor() : kHiddenSeriesText);
        }
    }
    plot_->replot();
}

void FigureExplorer::set_legend_visible(QCPAxisRect* panel, bool visible) {
    if (QCPLegend* legend = legend_of(panel)) {
        legend->setVisible(visible);
        plot_->replot();
    }
}

figure_style::StageColourBar* FigureExplorer::stage_bar() const {
    // The search goes through nested layouts too, so the bar is found wherever it sits in the
    // figure. A figure without one gives null, which the callers check.
    for (QCPLayoutElement* element : plot_->plotLayout()->elements(true))
        if (auto* bar = dynamic_cast<figure_style::StageColourBar*>(element)) return bar;
    return nullptr;
}

// Switches the series of stage n in every panel, unlike toggle_series, which stays within one.
// Numbers outside 1 to stages() are ignored, which lets on_press pass on the 0 of a click beside
// the bar.
void FigureExplorer::toggle_stage(int n) {
    figure_style::StageColourBar* bar = stage_bar();
    if (!bar || n < 1 || n > bar->stages()) return;
    // The bar remembers the state, not the series, so stages hidden singly through a legend are
    // brought into line here.
    const bool show = !bar->stage_shown(n);
    const QString stage = QString::number(n);
    for (int p = 0; p < plot_->plottableCount(); ++p) {
        QCPAbstractPlottable* series = plot_->plottable(p);
        if (stage_of(series->name()) == stage) series->setVisible(show);
    }
    bar->set_stage_shown(n, show);
    plot_->replot();
}

// Stores the overlay without drawing it. An empty one is not stored, so the context menu gets no
// "Show trays" entry.
void FigureExplorer::offer_trays(TrayOverlay overlay) {
    if (!overlay.empty()) trays_offered_ = std::move(overlay);
}

void FigureExplorer::set_trays_shown(bool shown) {
    if (!trays_offered_ || plot_->axisRectCount() == 0) return;
    // The curves are made on the first call and kept; later calls only change their visibility.
    // They go into the first panel, hence the check for a panel above.
    if (!tray_curves_.first) tray_curves_ = add_tray_overlay(plot_->axisRect(0), *trays_offered_);
    tray_curves_.first->setVisible(shown);
    tray_curves_.second->setVisible(shown);
    plot_->replot();
}

bool FigureExplorer::trays_shown() const { return tray_curves_.first && tray_curves_.first->visible(); }

// A hidden legend does not count, so its area behaves like the rest of the panel: curves there get
// tooltips and a double-click resets the view.
bool FigureExplorer::over_legend(const QPointF& pos) const {
    const QCPLegend* legend = legend_of(panel_at(pos));
    return legend && legend->realVisibility() && legend->outerRect().contains(pos.toPoint());
}

// Asks in the order stage bar, legend, curves. The legend lies over the panel, so it must come
// before the curves or a curve beneath it would answer.
QString FigureExplorer::tooltip_at(const QPointF& pos) const {
    if (const figure_style::StageColourBar* bar = stage_bar()) {
        // stage_at gives 0 where there is no stage, which makes the condition false and moves on
        // to the legend.
        if (const int n = bar->stage_at(pos))
            return QStringLiteral("Stage %1\nA click hides or shows its series").arg(n);
    }
    if (over_legend(pos)) return legend_entry_text(pos);
    int index = -1;
    const QCPAbstractPlottable* near = shown_plottable_at(*plot_, pos, index);
    if (!near) return {};
    if (const auto* graph = qobject_cast<const QCPGraph*>(near)) return graph_point_text(*graph, index);
    if (const auto* curve = qobject_cast<const QCPCurve*>(near)) {
        // Points without a line between them: the point itself, a tray by its name.
        if (curve->lineStyle() == QCPCurve::lsNone) {
            const QString name = is_tray_points(*curve) ? tray_point_name(index, curve->dataCount()) : QString();
            return curve_point_text(*curve, curve_point_at(*curve, index), name);
        }
        // A drawn line is read between its data points as well, so the values follow the pointer
        // along it.
        return curve_point_text(*curve, curve_point_under(*curve, pos));
    }
    return {};
}

// Built afresh for each request, so labels and check marks match the state at that moment. Entries
// that concern a panel are left out when pos is in none.
QMenu* FigureExplorer::context_menu(const QPointF& pos, QWidget* parent) {
    auto* menu = new QMenu(parent);
    if (QCPAxisRect* panel = panel_at(pos)) {
        menu->addAction(QStringLiteral("Reset view"), this, [this, panel] { reset_view(panel); });
        if (QCPLegend* legend = legend_of(panel)) {
            // The state is captured with the action, so a click does what the label says.
            const bool shown = legend->visible();
            menu->addAction(shown ? QStringLiteral("Hide legend") : QStringLiteral("Show legend"), this,
                            [this, panel, shown] { set_legend_visible(panel, !shown); });
        }
        menu->addSeparator();
    }
    if (trays_offered_) {
        QAction* trays =
            menu->addAction(QStringLiteral("Show trays"), this, [this](bool checked) { set_trays_shown(checked); });
        trays->setCheckable(true);
        // setChecked does not emit triggered, the signal addAction connects to, so setting the
        // mark does not run set_trays_shown or redraw.
        trays->setChecked(trays_shown());
        menu->addSeparator();
    }
    menu->addAction(QStringLiteral("Save figure as\u2026"), this, [this] { save_with_chooser(); });
    menu->addAction(QStringLiteral("Copy data"), this, [this] { copy_data(); });
    return menu;
}

QString FigureExplorer::suggested_path() const {
    const QString file = suggested_base_name(plot_->window()) + QLatin1Char('.') + choices_->suffix;
    // Before a first save no folder is known, and the bare file name leaves the place to the
    // chooser.
    return choices_->folder.isEmpty() ? file : QDir(choices_->folder).filePath(file);
}

// Returns the path written, or an empty string when the choice was cancelled or saving failed; a
// failure is also shown to the user.
QString FigureExplorer::save_with_chooser() {
    const QString path = choose_path_(plot_, suggested_path());
    if (path.isEmpty()) return {};
    if (!save_figure_view(*plot_, path)) {
        QMessageBox::warning(plot_, QStringLiteral("Save figure as"),
                             QStringLiteral("The figure could not be saved as \"%1\".").arg(path));
        return {};
    }
    const QFileInfo saved(path);
    // Remembered only after a successful save, so a failed path is not suggested again. Saving
    // "/home/x/Run.PDF" keeps "/home/x" and "pdf" for the next suggestion.
    choices_->folder = saved.absolutePath();
    choices_->suffix = saved.suffix().toLower();
    return path;
}

void FigureExplorer::copy_data() const { QApplication::clipboard()->setText(figure_data_text(*plot_)); }

void FigureExplorer::on_mouse_move(QMouseEvent* event) {
    if (event->buttons() != Qt::NoButton) {  // panning
        QToolTip::hideText();
        return;
    }
    const QString text = tooltip_at(event->position());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), text, plot_);
}

void FigureExplorer::on_double_click(QMouseEvent* event) {
    // A double-click on a legend is two clicks on its entry, not a reset.
    if (over_legend(event->position())) return;
    if (QCPAxisRect* panel = panel_at(event->position())) reset_view(panel);
}

void FigureExplorer::on_press(QMouseEvent* event) {
    // Other buttons are left out so that a right click for the context menu does not also switch a
    // stage.
    if (event->button() != Qt::LeftButton) return;
    if (const figure_style::StageColourBar* bar = stage_bar()) toggle_stage(bar->stage_at(event->position()));
}

// The item is null for a click on the legend beside its entries; both casts then give null and
// nothing happens.
void FigureExplorer::on_legend_click(QCPLegend*, QCPAbstractLegendItem* item) {
    if (auto* entry = qobject_cast<QCPPlottableLegendItem*>(item))
        toggle_series(entry->plottable());
    else if (auto* key = dynamic_cast<figure_style::LineStyleKeyItem*>(item))
        toggle_run(key->name());
}

QList<QCPAbstractPlottable*> FigureExplorer::run_series(const QString& run) const {
    QList<QCPAbstractPlottable*> series;
    // The colon and space are part of the prefix, so "Run 1" does not catch "Run 10: L3".
    const QString prefix = run + QStringLiteral(": ");
    for (int p = 0; p < plot_->plottableCount(); ++p) {
        QCPAbstractPlottable* plottable = plot_->plottable(p);
        // Either name will do, so a series whose run is given only in its object name is found
        // too.
        if (plottable->name().startsWith(prefix) || plottable->objectName().startsWith(prefix))
            series.append(plottable);
    }
    return series;
}

void FigureExplorer::toggle_run(const QString& run) {
    const QList<QCPAbstractPlottable*> series = run_series(run);
    if (series.isEmpty()) return;  // a key of line styles, not a run
    // The first series decides for the whole run, so a run with some series hidden becomes uniform
    // after one click. legend_entry_text reads the same series for its "hides" or "shows".
    const bool show = !series.front()->visible();
    for (QCPAbstractPlottable* p : series) p->setVisible(show);
    // The run's key may appear in several legends, and each is recoloured because the click acts
    // on all panels.
    for (QCPAxisRect* panel : plot_->axisRects()) {
        QCPLegend* legend = legend_of(panel);
        for (int i = 0; legend && i < legend->itemCount(); ++i)
            if (auto* key = dynamic_cast<figure_style::LineStyleKeyItem*>(legend->item(i)); key && key->name() == run)
                key->setTextColor(show ? legend->textColor() : kHiddenSeriesText);
    }
    plot_->replot();
}

void FigureExplorer::on_context_menu(const QPoint& pos) {
    QMenu* menu = context_menu(pos, plot_);
    // popup returns at once while the menu is still open, so the menu must outlive this call; this
    // attribute deletes it when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(plot_->mapToGlobal(pos));
}

}  // namespace corvane::ui
