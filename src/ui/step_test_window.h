#pragma once
// "Step test": a run with one step of an input, made here from the page's
// settings ("Run with this step") or any run of the session that made one
// (on the built-in column an intervention, on the closed-loop column an
// event), the
// response of a chosen output (xD, xB, D, B or a stage's temperature) with
// the fitted first-order-plus-dead-time model drawn over it and its
// residual, the SIMC PI settings for a chosen closed-loop time constant
// (empty: the rule's default) and, from a stage temperature's response to
// the reboiler power or the reflux, "Use these settings" for the
// closed-loop column's temperature loop.

#include <memory>
#include <optional>
#include <vector>

#include <QWidget>

#include "runs/run_report.h"
#include "runs/step_test.h"

class QComboBox;
class QCustomPlot;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corvane::ui {

class StepTestWindow : public QWidget {
    Q_OBJECT
public:
    explicit StepTestWindow(QWidget* parent = nullptr);

    // Adds a finished run; a run without a step is not offered. The run
    // added last is chosen.
    void add_run(std::shared_ptr<const RunReport> run);

    QComboBox* step_input() const { return step_input_; }
    QLineEdit* step_size() const { return step_size_; }
    QLineEdit* step_time() const { return step_time_; }
    QPushButton* run_button() const { return run_; }
    QComboBox* run_choice() const { return run_choice_; }
    QComboBox* output_choice() const { return output_choice_; }
    QLineEdit* closed_loop_time_constant() const { return tauc_; }
    QLabel* result_text() const { return result_; }
    QCustomPlot* plot() const { return plot_; }
    QPushButton* use_button() const { return use_; }
    // The last analysis, or none when it failed (result_text tells why).
    const std::optional<StepTestResult>& result() const { return result_value_; }

signals:
    // "Use these settings": the temperature loop's settings from the fit.
    void use_settings(const TemperatureLoopTuning& tuning);
    // "Run with this step": a run of the page's settings with the step.
    void run_requested(const StepPlan& step);

private:
    void fill_outputs();
    void analyse();
    void draw(const StepTestResult& r);

    void request_run();

    std::vector<std::shared_ptr<const RunReport>> runs_;
    QComboBox* step_input_ = nullptr;
    QLineEdit* step_size_ = nullptr;
    QLineEdit* step_time_ = nullptr;
    QPushButton* run_ = nullptr;
    QLabel* step_fault_ = nullptr;
    QComboBox* run_choice_ = nullptr;
    QComboBox* output_choice_ = nullptr;
    QLineEdit* tauc_ = nullptr;
    QLabel* result_ = nullptr;
    QCustomPlot* plot_ = nullptr;
    QPushButton* use_ = nullptr;
    std::optional<StepTestResult> result_value_;
    std::optional<TemperatureLoopTuning> tuning_;
};

}  // namespace corvane::ui
