/*
 * Keeps a growing list of finished runs in a window and lets the user choose which of them, and
 * which stages, are drawn together. Adding a run stores its report and its overview, appends a
 * table row, and refreshes the stage list and the difference table. A row number doubles as the
 * index into both stored vectors, so the rows must stay in the order they were added. User ticks
 * come back through the item-changed handlers, which recompute the differences and signal the
 * listener; a flag silences them while the tables are being filled.
 */
#include "ui/run_comparison.h"

#include <algorithm>

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "figures/figure_description.h"

namespace corvane::ui {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString qtext(std::string_view t) { return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size())); }

QString value_with_unit(const EndValue& v) {
    const QString number = QString::fromStdString(overview_number(v.value));
    return v.unit.empty() ? number : number + QLatin1Char(' ') + qtext(v.unit);
}

QString heading(const EndValue& v) {
    return v.unit.empty() ? qtext(v.name) : QStringLiteral("%1 (%2)").arg(qtext(v.name), qtext(v.unit));
}

// The edit flag is removed item by item, since the run table keeps its default edit triggers. The
// caller owns the item until a table takes it with setItem.
QTableWidgetItem* read_only(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// The list's fixed columns before the end values, and the last one.
const QStringList kLeadColumns{QStringLiteral("Run"), QStringLiteral("Mode"), QStringLiteral("Settings"),
                               QStringLiteral("Intervention or events")};
const QString kScoresColumn = QStringLiteral("Loop scores");

}  // namespace

RunComparison::RunComparison(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Compare runs"));
    // With this off, a comparison window left open does not keep the application running once its
    // other windows are closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    auto* layout = new QVBoxLayout(this);

    layout->addWidget(new QLabel(QStringLiteral("Tick the runs to draw together in the figure windows:"), this));
    runs_table_ = new QTableWidget(this);
    runs_table_->setObjectName(QStringLiteral("RunsTable"));
    runs_table_->verticalHeader()->hide();
    runs_table_->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(runs_table_, 3);

    layout->addWidget(new QLabel(QStringLiteral("Stages shown (for every run drawn):"), this));
    stage_list_ = new QListWidget(this);
    stage_list_->setObjectName(QStringLiteral("StageList"));
    stage_list_->setFlow(QListView::LeftToRight);
    stage_list_->setWrapping(true);
    stage_list_->setResizeMode(QListView::Adjust);
    stage_list_->setMaximumHeight(64);
    layout->addWidget(stage_list_);

    layout->addWidget(
        new QLabel(QStringLiteral("End values of the ticked runs and their differences from the first:"), this));
    differences_ = new QTableWidget(this);
    differences_->setObjectName(QStringLiteral("DifferencesTable"));
    differences_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(differences_, 2);

    // Column 0 holds the ticks, so changes in other cells are ignored. Ticks set from code through
    // set_ticked arrive here too. The difference table is brought up to date before the signal
    // goes out.
    connect(runs_table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (filling_ || item->column() != 0) return;
        fill_differences();
        emit selection_changed();
    });
    connect(stage_list_, &QListWidget::itemChanged, this, [this] {
        if (!filling_) emit selection_changed();
    });
    resize(980, 520);
}

// Emits no selection_changed, although the ticks change: the guard stays up while the row is
// built, so a caller that draws the ticked runs must redraw after this call.
void RunComparison::add_run(std::shared_ptr<const RunReport> run, bool keep_ticks) {
    filling_ = true;
    if (!keep_ticks)
        for (int r = 0; r < runs_table_->rowCount(); ++r) runs_table_->item(r, 0)->setCheckState(Qt::Unchecked);
    // The overview has to be taken before the pointer is moved into runs_, which leaves run empty.
    const RunOverview overview = run_overview(*run);
    runs_.push_back(std::move(run));
    overviews_.push_back(overview);

    // The first run fixes the columns: with five end values there are 4 + 5 + 1 = 10, the scores
    // at index 9. Later runs must bring the same end values in the same order.
    if (runs_table_->columnCount() == 0) {
        QStringList headings = kLeadColumns;
        for (const EndValue& v : overview.end) headings << heading(v);
        headings << kScoresColumn;
        runs_table_->setColumnCount(static_cast<int>(headings.size()));
        runs_table_->setHorizontalHeaderLabels(headings);
    }
    const int row = runs_table_->rowCount();
    runs_table_->insertRow(row);
    auto* tick = read_only(QString::number(overview.number));
    tick->setFlags(tick->flags() | Qt::ItemIsUserCheckable);
    tick->setCheckState(Qt::Checked);
    runs_table_->setItem(row, 0, tick);
    runs_table_->setItem(row, 1, read_only(QString::fromStdString(overview.mode)));
    runs_table_->setItem(row, 2, read_only(QString::fromStdString(overview.settings)));
    runs_table_->setItem(row, 3, read_only(QString::fromStdString(overview.change)));
    int column = static_cast<int>(kLeadColumns.size());
    for (const EndValue& v : overview.end)
        runs_table_->setItem(row, column++, read_only(QString::fromStdString(overview_number(v.value))));
    // One line per score in a single cell, which is why the rows are resized to their contents
    // below.
    QStringList scores;
    for (const std::string& s : overview.scores) scores << QString::fromStdString(s);
    runs_table_->setItem(row, column, read_only(scores.join(QLatin1Char('\n'))));
    runs_table_->resizeColumnsToContents();
    runs_table_->resizeRowsToContents();
    fill_stage_list();
    filling_ = false;
    fill_differences();
}

void RunComparison::set_ticked(int row, bool ticked) {
    // A row outside the table gives a null item and is ignored.
    if (QTableWidgetItem* item = runs_table_->item(row, 0)) item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void RunComparison::set_stage_shown(int stage, bool shown) {
    // Stages count from 1 and list rows from 0, so stage 1 is row 0; a stage outside the list is
    // ignored.
    if (QListWidgetItem* item = stage_list_->item(stage - 1)) item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
}

std::vector<std::shared_ptr<const RunReport>> RunComparison::ticked_runs() const {
    std::vector<std::shared_ptr<const RunReport>> ticked;
    for (int r = 0; r < runs_table_->rowCount(); ++r)
        if (runs_table_->item(r, 0)->checkState() == Qt::Checked) ticked.push_back(runs_[static_cast<std::size_t>(r)]);
    return ticked;
}

std::vector<int> RunComparison::shown_stages() const {
    std::vector<int> shown;
    for (int i = 0; i < stage_list_->count(); ++i)
        if (stage_list_->item(i)->checkState() == Qt::Checked) shown.push_back(i + 1);
    return shown;
}

// The list runs to the tallest run's reboiler; a longer list than before
// shows the tallest column's default stages.
void RunComparison::fill_stage_list() {
    int stages = 0;
    for (const auto& run : runs_) stages = std::max(stages, run->settings.Ns);
    // An equal count keeps the user's stage ticks. After a 20-stage run, adding one of 12 leaves
    // the maximum at 20 and the list untouched.
    if (stages == stage_list_->count()) return;
    const std::vector<int> shown = default_overlay_stages(stages);
    stage_list_->clear();
    for (int n = 1; n <= stages; ++n) {
        // Passing the list to the constructor appends the item at once, so the changes below fire
        // itemChanged; the caller must have filling_ set.
        auto* item =
            new QListWidgetItem(n == stages ? QStringLiteral("%1 (reboiler)").arg(n) : QString::number(n), stage_list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(std::find(shown.begin(), shown.end(), n) != shown.end() ? Qt::Checked : Qt::Unchecked);
    }
}

void RunComparison::fill_differences() {
    std::vector<std::size_t> ticked;
    for (int r = 0; r < runs_table_->rowCount(); ++r)
        if (runs_table_->item(r, 0)->checkState() == Qt::Checked) ticked.push_back(static_cast<std::size_t>(r));
    // clear() drops cells and headings but keeps the table's dimensions, hence the explicit zero
    // counts when nothing is ticked.
    differences_->clear();
    if (ticked.empty()) {
        differences_->setRowCount(0);
        differences_->setColumnCount(0);
        return;
    }
    const RunOverview& first = overviews_[ticked.front()];
    QStringList columns;
    // With runs 1, 3 and 4 ticked the columns are Run 1, Run 3, Run 4, Run 3 − Run 1 and Run 4 −
    // Run 1; a single ticked run gets no difference column.
    for (std::size_t k : ticked) columns << QStringLiteral("Run %1").arg(overviews_[k].number);
    for (std::size_t i = 1; i < ticked.size(); ++i)
        columns << QStringLiteral("Run %1 \u2212 Run %2").arg(overviews_[ticked[i]].number).arg(first.number);
    differences_->setColumnCount(static_cast<int>(columns.size()));
    differences_->setHorizontalHeaderLabels(columns);
    differences_->setRowCount(static_cast<int>(first.end.size()));
    QStringList rows;
    for (std::size_t v = 0; v < first.end.size(); ++v) {
        rows << heading(first.end[v]);
        int column = 0;
        // End values are matched by position v, not by name, so each overview needs at least as
        // many as the first ticked one.
        for (std::size_t k : ticked)
            differences_->setItem(static_cast<int>(v), column++, read_only(value_with_unit(overviews_[k].end[v])));
        for (std::size_t i = 1; i < ticked.size(); ++i) {
            // Works on a copy, leaving the stored overview intact. The subtraction uses the
            // unformatted values: 80.5 against a first run's 78.0 gives 2.5.
            EndValue d = overviews_[ticked[i]].end[v];
            d.value -= first.end[v].value;
            differences_->setItem(static_cast<int>(v), column++,
                                  read_only(QString::fromStdString(overview_number(d.value))));
        }
    }
    differences_->setVerticalHeaderLabels(rows);
    differences_->resizeColumnsToContents();
    differences_->resizeRowsToContents();
}

}  // namespace corvane::ui
