#include "ui/page_run_driver.h"

#include <filesystem>
#include <iostream>

#include <QFile>
#include <QTimer>

#include "figures/result_figures.h"
#include "results/run_files.h"
#include "runs/diagram_texts.h"
#include "runs/results_paths.h"
#include "runs/run_tables.h"
#include "ui/application_window.h"
#include "ui/page_view.h"
#include "ui/refused_run_text.h"

namespace corvane::ui {

namespace fs = std::filesystem;

namespace {

constexpr int kProgressIntervalMs = 100;

void show_plain_warning(PageView& page, const RunReport& report) {
    if (report.warnings.first)
        page.show_warning(QStringLiteral("Warning: Possible Error at the End of the Simulation Time."), true);
    else
        page.show_warning(QStringLiteral("Warning: None"), false);
}

}  // namespace

PageRunDriver::Flow PageRunDriver::plain_flow() {
    Flow flow;
    flow.prepare = [](const RunSettings&) -> Compute {
        return [](RunSession& session, const RunSettings& settings, const RunHooks& hooks) {
            return session.compute_run(settings, hooks);
        };
    };
    return flow;
}

PageRunDriver::PageRunDriver(PageView& page, RunSession& session)
    : page_(page), session_(session), progress_timer_(new QTimer(this)) {
    progress_timer_->setInterval(kProgressIntervalMs);
    connect(progress_timer_, &QTimer::timeout, this, &PageRunDriver::update_progress);
}

PageRunDriver::~PageRunDriver() {
    shutdown();
    for (auto& w : windows_) delete w.data();
}

std::string PageRunDriver::folder_for(const std::string& sim_name) const {
    const QByteArray base = QFile::encodeName(page_.base_path());
    return results_folder(fs::path(base.toStdString()), sim_name);
}

std::string PageRunDriver::read_simulation_name() {
    QString name = page_.simulation_name();
    if (name.isEmpty()) {
        name = QStringLiteral("1");
        page_.set_simulation_name(name);
    }
    std::string sim_name = name.toStdString();
    if (!is_valid_simulation_name(sim_name)) {
        // Only a checked name goes into a path.
        if (console_)
            console_("The simulation name \"" + sim_name + "\" is not a valid file name; the run uses \"" +
                     std::string(kDefaultSimulationName) + "\".");
        sim_name = std::string(kDefaultSimulationName);
        page_.set_simulation_name(QString::fromStdString(sim_name));
    }
    return sim_name;
}

bool PageRunDriver::clear_results_folder(const std::string& folder) {
    if (session_.app.runcounter != 0) return true;
    std::error_code ec;
    if (!fs::exists(fs::path(folder), ec)) return true;
    if (!page_.ask(QStringLiteral("Warning"), QStringLiteral("Folder Already Exists, Overwrite?"))) {
        page_.show_information(QStringLiteral("Folder Already Exists!\n Please Re-enter Simulation File Name!"), true);
        return false;
    }
    fs::remove_all(fs::path(folder), ec);
    if (ec) {
        page_.show_information(QStringLiteral("Permission Denied!\n Please Close Relevant Files!"), true);
        return false;
    }
    return true;
}

bool PageRunDriver::start(Flow flow) {
    if (busy_ || closing_) return false;
    RunSession& session = session_;

    // The name, the settings and whatever else the run reads come first and
    // are checked before the results folder is asked about, so that earlier
    // results are never removed for a run that will not start.
    const std::string sim_name = read_simulation_name();
    RunSettings settings = page_.read_settings();
    settings.Sim_Name = sim_name;
    Compute compute = flow.prepare ? flow.prepare(settings) : plain_flow().prepare(settings);
    try {
        session.check_settings(settings);
    } catch (const RunSettingsError& e) {
        page_.show_information(refused_run_text(e.fault(), settings, session), true);
        return false;
    }
    const std::string folder = folder_for(sim_name);
    if (!clear_results_folder(folder)) return false;

    // The computation runs on the worker; the page waits with its inputs disabled.
    flow_ = std::move(flow);
    folder_ = folder;
    busy_ = true;
    stop_.store(false);
    reached_.store(0.0);
    settings_ = settings;
    total_time_ = 60.0 * settings.tt;
    show_running(true);
    page_.apply_input_locks();

    RunHooks hooks;
    hooks.console = console_;
    hooks.progress = [this](double t) {
        reached_.store(t);
        return !stop_.load();
    };
    worker_ = std::thread([this, &session, compute = std::move(compute), settings, hooks] {
        auto result = std::make_shared<Result>();
        try {
            result->report = compute(session, settings, hooks);
        } catch (const RunSettingsError& e) {
            result->refused = e.fault();
        } catch (const std::exception& e) {
            result->error = std::string("The run failed: ") + e.what();
        }
        QMetaObject::invokeMethod(this, [this, result] { finish(result); }, Qt::QueuedConnection);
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

void PageRunDriver::finish(const std::shared_ptr<Result>& result) {
    if (closing_) return;
    if (worker_.joinable()) worker_.join();
    busy_ = false;
    show_running(false);
    if (result->report) {
        complete(*result->report);
    } else {
        // Refused by its settings or failed: the message, and nothing else changes.
        const QString text = result->refused ? refused_run_text(*result->refused, settings_, session_)
                                             : QString::fromStdString(result->error);
        page_.show_information(text, true);
    }
    page_.apply_input_locks();
    emit finished();
}

void PageRunDriver::complete(const RunReport& report) {
    RunSession& session = session_;
    const int runcounter = session.app.runcounter;

    // The computation's warning line, then the result tables.
    if (flow_.show_warnings) flow_.show_warnings(report);
    else show_plain_warning(page_, report);
    FigureInputs inputs;
    inputs.series = &report.series;
    inputs.mt = report.mt;
    inputs.system = report.system;
    inputs.after_intervention = report.intervention.has_value();
    std::array<std::unique_ptr<QCustomPlot>, 3> figures;
    for (int n = 0; n < 3; ++n) figures[n] = build_figure(n + 1, inputs);
    const std::vector<RunTable> tables = build_run_tables(report);
    std::string printed = format_run_tables(tables);
    if (!printed.empty() && printed.back() == '\n') printed.pop_back();
    if (console_) console_(printed);

    // The previous run's windows go.
    for (auto& w : windows_) {
        if (w) w->close();
    }

    // One window per figure; the window owns its figure.
    std::array<QCustomPlot*, 3> plots{};
    for (int n = 0; n < 3; ++n) {
        auto* window = new NewWindow(QStringLiteral("Distillation Plots # %1").arg(n + 1), QStringLiteral("1200x600"));
        plots[n] = figures[n].get();
        if (figures[n]) window->set_content(figures[n].release());
        window->show();
        windows_[n] = window;
    }

    // The run's texts on the column picture, in place of the previous run's.
    page_.show_diagram_texts(diagram_texts(report));

    // Files and the information line.
    const SaveOutcome saved = save_run_files(report, tables, folder_, runcounter, plots);
    if (!saved.detail.empty()) std::cerr << saved.detail << std::endl;
    page_.show_information(QString::fromStdString(saved.info), saved.info_yellow);
    if (flow_.after_info) flow_.after_info(report);

    // Bookkeeping for the next run.
    session.complete_run(report);
    page_.lock_after_run();
}

}  // namespace corvane::ui
