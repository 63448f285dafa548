#pragma once
// A run started from the simulation page, from the button press to the
// bookkeeping: the settings read from the page and checked, the
// results-folder question, the computation on a worker thread (the window
// keeps repainting, a progress bar shows the simulated time reached, "Stop"
// ends the integration there), and back on the GUI thread the tables,
// figures and figure windows, the diagram texts, the saved files, the
// information and warning lines and the bookkeeping for the next run.
//
// The steps themselves are the run pipeline's, shared with the batch
// program; the driver is the page's front end to it. The plain run and the
// run with an intervention differ in what they read when they start and in
// the lines they write (Flow).

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include "runs/run_report.h"
#include "runs/run_session.h"
#include "session/run_pipeline.h"
#include "figures/result_figures.h"
#include "ui/figure_explorer.h"
#include "ui/figure_windows.h"
#include "ui/run_comparison.h"
#include "ui/step_test_window.h"

class QTimer;

namespace corvane::ui {

class NewWindow;
class PageView;

class PageRunDriver : public QObject {
    Q_OBJECT
public:
    struct Flow {
        // On the GUI thread once the page's settings are read: reads whatever
        // else the run needs (the intervention panel) and returns the
        // intervention the run makes. Unset: the plain run.
        std::function<std::optional<InterventionSettings>(const RunSettings&)> intervention;
        // On the GUI thread after the computation: writes the warning lines.
        // Unset: the plain run's warning line.
        std::function<void(const RunReport&)> show_warnings;
        // On the GUI thread right after the information line is written.
        std::function<void(const RunReport&)> after_info;
        // On the GUI thread once the settings and the intervention are read:
        // changes them (a step test's step); a text refuses the run with it.
        std::function<std::string(RunSettings&, std::optional<InterventionSettings>&)> adjust;
    };

    // The plain run and its one warning line.
    static Flow plain_flow() { return {}; }

    // Drives runs of `page` made with `session`.
    PageRunDriver(PageView& page, RunSession& session);
    // Stops and joins a computing worker; closes the figure windows.
    ~PageRunDriver() override;

    // Starts a run. Returns false when it stopped before computing: refused
    // by its simulation name or its settings (checked before the
    // results-folder question, so no results are removed for them) or at
    // that question (the information line tells why), or while another run
    // computes.
    bool start(Flow flow);
    // Ends the integration at the simulated time reached; the run then
    // finishes with what it has.
    void request_stop();
    // Stops and waits for the worker; its result is dropped.
    void shutdown();

    // Where the solver's lines, the "Time:" line and the result tables go;
    // standard output unless replaced.
    void set_console(ConsoleSink console) { console_ = std::move(console); }

    bool busy() const { return busy_; }
    double total_time() const { return total_time_; }  // s, of the running run
    double reached_time() const { return reached_.load(); }

    // The results folder the page's runs write into, for a simulation name.
    std::string folder_for(const std::string& sim_name) const;

    // The figure windows 1..3, kept open across runs; null once closed.
    std::array<QPointer<NewWindow>, 3> windows() const;
    // The Control figure's window of the last run of the column with drum,
    // sump and controllers; null for a built-in column's run or once closed.
    QPointer<NewWindow> control_window() const;
    FigureWindows& figure_windows() { return figure_windows_; }

    // "Compare runs": the session's runs, to draw several together in the
    // figure windows. Opened (and raised) on demand; it stays open across runs.
    RunComparison* open_comparison();
    RunComparison* comparison() const { return comparison_; }
    // "Step test": the step of a run of the session fitted; opened on demand.
    StepTestWindow* open_step_test();
    // A run of the page's settings with the step added (on the built-in
    // column an intervention, on the closed-loop column an event); as start().
    bool start_step_run(const StepPlan& step);
    // The session's completed runs, in order.
    const std::vector<std::shared_ptr<const RunReport>>& runs() const { return runs_; }

signals:
    // A computation that was started has ended (completed or refused).
    void finished();
    // "Use these settings" of the step test: for the closed-loop column's temperature loop.
    void temperature_loop_tuned(const TemperatureLoopTuning& tuning);

private:
    // The name the run saves under: "1" for an empty entry (written back to
    // the entry). A name that is no valid file name refuses the run with the
    // entry's message: nullopt.
    std::optional<std::string> read_simulation_name();
    // The page as the pipeline's front end.
    RunFront page_front();
    SaveOutcome show_and_save(const RunReport& report, const std::vector<RunTable>& tables, const std::string& folder);
    void show_outcome(const RunReport& report, const SaveOutcome& saved);

    void finish(const std::shared_ptr<ComputedRun>& computed);
    // The figure windows show the runs ticked in "Compare runs": one run
    // alone as it was drawn, several together in every figure.
    void draw_ticked_runs();
    // The run's figures 1-3 and, of a closed-loop run, its Control figure
    // (returned as shown, or null).
    QCustomPlot* show_run_figures(const RunReport& report, RunFigures figures);
    QCustomPlot* show_control_figure(std::unique_ptr<QCustomPlot> control);
    void show_running(bool running);
    void update_progress();

    PageView& page_;
    RunSession& session_;
    RunPipeline pipeline_;
    Flow flow_;
    std::thread worker_;
    std::atomic<bool> stop_{false};
    std::atomic<double> reached_{0.0};
    double total_time_ = 0.0;
    bool busy_ = false;
    bool closing_ = false;
    QTimer* progress_timer_ = nullptr;
    ConsoleSink console_ = stdout_console();
    // Where the figure windows' "Save figure as..." saved last this session.
    std::shared_ptr<SaveChoices> save_choices_ = std::make_shared<SaveChoices>();
    FigureWindows figure_windows_{save_choices_};
    std::vector<std::shared_ptr<const RunReport>> runs_;
    QPointer<RunComparison> comparison_;
    QPointer<StepTestWindow> step_test_;
};

}  // namespace corvane::ui
