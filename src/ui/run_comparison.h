#pragma once
// "Compare runs": the session's runs listed (number, mode, settings, the
// intervention or events, end values and, for a closed-loop run with an
// event, its loops' scores), a tick per run to draw it in the figure
// windows together with the other ticked runs, the stages shown (chosen once
// for all runs: at first the top stage, a few trays and the reboiler of a
// tall column) and the ticked runs' end values side by side with their
// differences from the first ticked run.

#include <memory>
#include <vector>

#include <QWidget>

#include "runs/run_overview.h"
#include "runs/run_report.h"

class QListWidget;
class QTableWidget;

namespace corvane::ui {

class RunComparison : public QWidget {
    Q_OBJECT
public:
    explicit RunComparison(QWidget* parent = nullptr);

    // Adds a finished run to the list, ticked; `keep_ticks` false unticks
    // the others first.
    void add_run(std::shared_ptr<const RunReport> run, bool keep_ticks);

    int run_count() const { return static_cast<int>(runs_.size()); }
    void set_ticked(int row, bool ticked);
    void set_stage_shown(int stage, bool shown);
    // The ticked runs in the list's order, and the stages shown, increasing.
    std::vector<std::shared_ptr<const RunReport>> ticked_runs() const;
    std::vector<int> shown_stages() const;

    QTableWidget* runs_table() const { return runs_table_; }
    QListWidget* stage_list() const { return stage_list_; }
    QTableWidget* differences_table() const { return differences_; }

signals:
    // The ticked runs or the stages shown changed.
    void selection_changed();

private:
    void fill_stage_list();
    void fill_differences();

    std::vector<std::shared_ptr<const RunReport>> runs_;
    std::vector<RunOverview> overviews_;
    QTableWidget* runs_table_ = nullptr;
    QListWidget* stage_list_ = nullptr;
    QTableWidget* differences_ = nullptr;
    bool filling_ = false;
};

}  // namespace corvane::ui
