#include "ui/page_run_driver.h"

#include <filesystem>
#include <iostream>

#include <QDir>
#include <QFile>
#include <QTimer>

#include "figures/control_figure.h"
#include "figures/result_figures.h"
#include "results/run_files.h"
#include "runs/results_paths.h"
#include "runs/run_tables.h"
#include "texts/diagram_texts.h"
#include "texts/page_texts.h"
#include "ui/application_window.h"
#include "ui/figure_explorer.h"
#include "ui/page_view.h"
#include "ui/qt_text.h"

namespace corvane::ui {

namespace fs = std::filesystem;

namespace {

constexpr int kProgressIntervalMs = 100;

void show_plain_warning(PageView& page, const RunReport& report) {
    if (report.warnings.first)
        page.show_warning(qstr(kPlainWarningText), true);
    else
        page.show_warning(qstr(kNoWarningText), false);
}

// A folder by its full path, as the system writes it.
QString shown_folder(const std::string& folder) {
    return QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(folder)));
}

// What "Yes" to the folder question costs: the folder by its full path.
QString replaced_folder_text(const std::string& folder) {
    return QStringLiteral("\"Yes\" replaces the folder\n%1\nand every result saved in it.").arg(shown_folder(folder));
}

// The page's line for a refused run; for a results folder in use, a third
// line says which folder and which process holds it, short enough to keep
// the lines within the page.
QString refusal_line(const RunRefused& refused) {
    QString line = QString::fromStdString(refused.text);
    if (!refused.in_use) return line;
    line += QStringLiteral("\n \"%1\"").arg(shown_folder(refused.in_use->folder));
    if (refused.in_use->holder > 0) line += QStringLiteral(" (process %1)").arg(refused.in_use->holder);
    return line;
}

}  // namespace

PageRunDriver::PageRunDriver(PageView& page, RunSession& session)
    : page_(page), session_(session), pipeline_(session, page_front()), progress_timer_(new QTimer(this)) {
    progress_timer_->setInterval(kProgressIntervalMs);
    connect(progress_timer_, &QTimer::timeout, this, &PageRunDriver::update_progress);
}

PageRunDriver::~PageRunDriver() {
    shutdown();
    delete comparison_.data();
    delete step_test_.data();
}

std::array<QPointer<NewWindow>, 3> PageRunDriver::windows() const {
    return {figure_windows_.window(0), figure_windows_.window(1), figure_windows_.window(2)};
}

QPointer<NewWindow> PageRunDriver::control_window() const { return figure_windows_.window(3); }

RunComparison* PageRunDriver::open_comparison() {
    if (!comparison_) {
        comparison_ = new RunComparison;
        comparison_->setAttribute(Qt::WA_DeleteOnClose);
        for (const auto& run : runs_) comparison_->add_run(run, false);
        connect(comparison_, &RunComparison::selection_changed, this, &PageRunDriver::draw_ticked_runs);
    }
    comparison_->show();
    comparison_->raise();
    return comparison_;
}

StepTestWindow* PageRunDriver::open_step_test() {
    if (!step_test_) {
        step_test_ = new StepTestWindow;
        step_test_->setAttribute(Qt::WA_DeleteOnClose);
        for (const auto& run : runs_) step_test_->add_run(run);
        connect(step_test_, &StepTestWindow::use_settings, this, &PageRunDriver::temperature_loop_tuned);
        connect(step_test_, &StepTestWindow::run_requested, this, &PageRunDriver::start_step_run);
    }
    step_test_->show();
    step_test_->raise();
    return step_test_;
}

bool PageRunDriver::start_step_run(const StepPlan& step) {
    Flow flow;
    flow.adjust = [step](RunSettings& s, std::optional<InterventionSettings>& intervention) {
        return add_step(s, intervention, step);
    };
    return start(std::move(flow));
}

namespace {

QString figure_title(int n) { return QStringLiteral("Distillation Plots # %1").arg(n + 1); }

QString control_figure_title() {
    return QStringLiteral("Distillation Plots # 4: %1").arg(QLatin1String(kControlFigureTitle));
}

}  // namespace

QCustomPlot* PageRunDriver::show_run_figures(const RunReport& report, RunFigures figures) {
    for (int n = 0; n < 3; ++n) {
        FigureExplorer* explorer = figure_windows_.show(n, figure_title(n), std::move(figures[n]));
        if (explorer && n == 2) explorer->offer_trays(mccabe_thiele_trays(&report.series, report.mt, *report.system));
    }
    return show_control_figure(build_control_figure(report));
}

// The fourth window shows the Control figure of closed-loop runs; without
// one it closes.
QCustomPlot* PageRunDriver::show_control_figure(std::unique_ptr<QCustomPlot> control) {
    if (!control) {
        figure_windows_.close(3);
        return nullptr;
    }
    figure_windows_.show(3, control_figure_title(), std::move(control));
    return figure_windows_.figure(3);
}

void PageRunDriver::draw_ticked_runs() {
    if (!comparison_) return;
    const std::vector<std::shared_ptr<const RunReport>> ticked = comparison_->ticked_runs();
    if (ticked.empty()) return;
    const RunReport& last = *ticked.back();
    if (ticked.size() == 1) {
        show_run_figures(last, build_run_figures(last));
        return;
    }
    OverlayInputs in;
    in.system = ticked.front()->system;
    in.stages = comparison_->shown_stages();
    for (const auto& run : ticked) in.runs.push_back({&run->series, QStringLiteral("Run %1").arg(run->run_number)});
    std::vector<OverlayDiagramRun> diagrams;
    for (const auto& run : ticked) diagrams.push_back({&run->mt, QStringLiteral("Run %1").arg(run->run_number)});
    std::vector<OverlayControlRun> controls;
    for (const auto& run : ticked) controls.push_back({run.get(), QStringLiteral("Run %1").arg(run->run_number)});
    for (int n = 0; n < 2; ++n) figure_windows_.show(n, figure_title(n), build_overlay_figure(n + 1, in));
    figure_windows_.show(2, figure_title(2), build_overlay_diagram(diagrams, in.system));
    show_control_figure(build_overlay_control_figure(controls));
}

std::string PageRunDriver::folder_for(const std::string& sim_name) const {
    const QByteArray base = QFile::encodeName(page_.base_path());
    return results_folder(fs::path(base.toStdString()), sim_name);
}

std::optional<std::string> PageRunDriver::read_simulation_name() {
    QString name = page_.simulation_name();
    if (name.isEmpty()) {
        name = QStringLiteral("1");
        page_.set_simulation_name(name);
    }
    // Only a checked name goes into a path, and no other name stands in for
    // it: the default would choose another run's folder.
    const std::string message = simulation_name_message(name.toLower().toStdString(), kSimulationNameLimit);
    if (!message.empty()) {
        page_.show_refusal(QString::fromStdString(message) + QStringLiteral("\n Please Re-enter Simulation File Name!"),
                           true);
        return std::nullopt;
    }
    return name.toStdString();
}

RunFront PageRunDriver::page_front() {
    RunFront front;
    front.replace_folder = [this](const std::string& folder) {
        return page_.ask({QStringLiteral("Warning"), QStringLiteral("Folder Already Exists, Overwrite?"),
                          replaced_folder_text(folder)});
    };
    front.report_line = [this](std::string_view line) {
        if (console_) console_(line);
    };
    front.save_files = [this](const RunReport& report, const std::vector<RunTable>& tables, const std::string& folder) {
        return show_and_save(report, tables, folder);
    };
    front.show_outcome = [this](const RunReport& report, const SaveOutcome& saved) { show_outcome(report, saved); };
    return front;
}

bool PageRunDriver::start(Flow flow) {
    if (busy_ || closing_) return false;

    // The name, the settings and whatever else the run reads come first and
    // are checked before the results folder is asked about.
    const std::optional<std::string> name = read_simulation_name();
    if (!name) return false;
    const std::string& sim_name = *name;
    RunRequest request{page_.read_settings(), std::nullopt};
    request.settings.Sim_Name = sim_name;
    if (flow.intervention) request.intervention = flow.intervention(request.settings);
    if (flow.adjust) {
        if (const std::string fault = flow.adjust(request.settings, request.intervention); !fault.empty()) {
            page_.show_refusal(QStringLiteral("Step Test Not Made: %1!").arg(QString::fromStdString(fault)), false);
            return false;
        }
    }
    if (const std::optional<RunRefused> refused = pipeline_.prepare(request.settings, folder_for(sim_name))) {
        page_.show_refusal(refusal_line(*refused), refused->folder.has_value());
        return false;
    }
    page_.clear_refusal();

    // The computation runs on the worker; the page waits with its inputs disabled.
    flow_ = std::move(flow);
    busy_ = true;
    stop_.store(false);
    reached_.store(0.0);
    total_time_ = request.settings.end_time();
    show_running(true);
    page_.apply_input_locks();

    RunHooks hooks;
    hooks.console = console_;
    hooks.progress = [this](double t) {
        reached_.store(t);
        return !stop_.load();
    };
    worker_ = std::thread([this, request, hooks] {
        auto computed = std::make_shared<ComputedRun>();
        try {
            *computed = pipeline_.compute(request, hooks);
        } catch (const std::exception& e) {  // nothing leaves the worker but the run's outcome
            *computed = RunFailed{run_failed_text(e.what()), e.what()};
        }
        QMetaObject::invokeMethod(
            this, [this, computed] { finish(computed); }, Qt::QueuedConnection);
    });
    return true;
}

void PageRunDriver::request_stop() {
    if (!busy_) return;
    stop_.store(true);
    page_.show_progress(reached_.load(), total_time_, true);
}

void PageRunDriver::shutdown() {
    closing_ = true;
    stop_.store(true);
    if (worker_.joinable()) worker_.join();
    progress_timer_->stop();
}

void PageRunDriver::show_running(bool running) {
    page_.set_running(running, total_time_);
    if (running) {
        update_progress();
        progress_timer_->start();
    } else {
        progress_timer_->stop();
    }
}

void PageRunDriver::update_progress() {
    if (stop_.load()) return;
    page_.show_progress(reached_.load(), total_time_, false);
}

void PageRunDriver::finish(const std::shared_ptr<ComputedRun>& computed) {
    if (closing_) return;
    if (worker_.joinable()) worker_.join();
    busy_ = false;
    show_running(false);
    const RunResult result = pipeline_.finish(std::move(*computed));
    if (const auto* refused = std::get_if<RunRefused>(&result)) {
        // Refused by its settings or failed: the message, and nothing else changes.
        page_.show_information(QString::fromStdString(refused->text), true);
    } else if (const auto* failed = std::get_if<RunFailed>(&result)) {
        page_.show_information(QString::fromStdString(failed->text), true);
    } else {
        // The session's results folder and name are settled by its first run.
        page_.lock_after_run();
    }
    page_.apply_input_locks();
    emit finished();
}

// The previous run's texts and figures give way to this run's: its figures
// in the figure windows (each window owns its figure) and its texts on the
// column picture; then the files are saved from the figures shown.
SaveOutcome PageRunDriver::show_and_save(const RunReport& report, const std::vector<RunTable>& tables,
                                         const std::string& folder) {
    RunFigures figures = build_run_figures(report);
    // Until the user saves a view elsewhere, the dialog opens where the run's
    // own figure files go.
    if (save_choices_->folder.isEmpty()) save_choices_->folder = QFile::decodeName(QByteArray::fromStdString(folder));
    const std::array<QCustomPlot*, 3> plots = figure_pointers(figures);

    // A run of the column with drum, sump and controllers has its Control figure too.
    // It is saved with the others, as figure 4.
    QCustomPlot* control_plot = show_run_figures(report, std::move(figures));

    // The run's texts on the column picture, in place of the previous run's.
    page_.show_diagram_texts(diagram_texts(report));
    page_.show_run_replay(report);

    const SaveOutcome saved = save_run_files(report, tables, folder, plots, control_plot);
    if (!saved.detail.empty()) std::cerr << saved.detail << std::endl;

    // Saved from its own figures, the run joins the session's list; while
    // "Compare runs" is open the runs ticked there stay ticked beside it.
    runs_.push_back(std::make_shared<const RunReport>(report));
    if (comparison_) {
        comparison_->add_run(runs_.back(), true);
        if (comparison_->ticked_runs().size() > 1) draw_ticked_runs();
    }
    if (step_test_) step_test_->add_run(runs_.back());
    return saved;
}

void PageRunDriver::show_outcome(const RunReport& report, const SaveOutcome& saved) {
    if (flow_.show_warnings)
        flow_.show_warnings(report);
    else
        show_plain_warning(page_, report);
    // A run that ended before its time, by the user's Stop or at a limit of
    // the column, shows why in place of its summary, on yellow, so that it
    // never looks complete; a file not saved is still told first.
    if (report.stop.early() && !saved.info_warns)
        page_.show_information(QString::fromStdString(stop_text(report.stop, report.settings.end_time())), true);
    else
        page_.show_information(QString::fromStdString(saved.info), saved.info_warns);
    if (flow_.after_info) flow_.after_info(report);
}

}  // namespace corvane::ui
