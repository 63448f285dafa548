/*
 * Offers steps for new runs and fits a first-order-plus-dead-time model to the step response of
 * finished ones. Added runs are kept in a list whose order matches the run selector, so the
 * selector's index finds the run. Choosing a run refills the outputs and then analyses; changing
 * the output or the time constant only analyses again. Each analysis first drops the previous
 * result, tuning and graphs, then writes the text, draws the curves and enables the use button if
 * the temperature loop can take the settings. Runs are not started here: the step and the tuning
 * leave as signals.
 */
#include "ui/step_test_window.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include "figures/figure_style.h"
#include "runs/run_overview.h"

namespace corvane::ui {

namespace {

namespace fs = figure_style;

QString number(double v) { return QString::fromStdString(overview_number(v)); }

// Any handle other than Duty reads as reflux.
QString handle_text(TemperatureHandle h) {
    return h == TemperatureHandle::Duty ? QStringLiteral("duty") : QStringLiteral("reflux");
}

}  // namespace

StepTestWindow::StepTestWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Step test"));
    // An open step test window does not keep the application running once its other windows are
    // closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    auto* layout = new QHBoxLayout(this);
    auto* side = new QVBoxLayout;
    auto* step_form = new QFormLayout;
    step_input_ = new QComboBox(this);
    // Offers the values from 0 up to and including bottoms_flow, so an input placed after it in
    // the enumeration would not appear. Each item carries its value as data, which request_run
    // casts back.
    for (int i = 0; i <= static_cast<int>(StepInput::bottoms_flow); ++i) {
        const std::string_view key = step_input_key(static_cast<StepInput>(i));
        // A string_view need not end in a null character, so its length is passed along.
        step_input_->addItem(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())), i);
    }
    step_input_->setToolTip(
        QStringLiteral("reflux-flow, distillate-flow and bottoms-flow step the closed-loop "
                       "column's set flows; reboiler-eff only the built-in column"));
    step_size_ = new QLineEdit(this);
    step_size_->setPlaceholderText(QStringLiteral("in the input's unit, e.g. 0.5"));
    step_time_ = new QLineEdit(QStringLiteral("60"), this);
    step_form->addRow(QStringLiteral("Step of"), step_input_);
    step_form->addRow(QStringLiteral("by"), step_size_);
    step_form->addRow(QStringLiteral("at (s)"), step_time_);
    side->addLayout(step_form);
    run_ = new QPushButton(QStringLiteral("Run with this step"), this);
    run_->setToolTip(
        QStringLiteral("A run of the page's settings with this step: on the built-in column an "
                       "intervention, on the closed-loop column an event"));
    side->addWidget(run_);
    step_fault_ = new QLabel(this);
    step_fault_->setWordWrap(true);
    side->addWidget(step_fault_);

    auto* form = new QFormLayout;
    run_choice_ = new QComboBox(this);
    output_choice_ = new QComboBox(this);
    tauc_ = new QLineEdit(this);
    tauc_->setPlaceholderText(QStringLiteral("the rule's default"));
    form->addRow(QStringLiteral("Run with a step"), run_choice_);
    form->addRow(QStringLiteral("Output"), output_choice_);
    form->addRow(QStringLiteral("Closed-loop time constant (s)"), tauc_);
    side->addLayout(form);
    result_ = new QLabel(this);
    result_->setObjectName(QStringLiteral("StepTestResult"));
    result_->setWordWrap(true);
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    result_->setMinimumWidth(300);
    side->addWidget(result_);
    use_ = new QPushButton(QStringLiteral("Use these settings"), this);
    use_->setToolTip(QStringLiteral("The closed-loop column's temperature loop takes the PI settings above"));
    // Off until analyse holds a tuning to hand over.
    use_->setEnabled(false);
    side->addWidget(use_);
    side->addStretch(1);
    layout->addLayout(side);

    plot_ = new QCustomPlot(this);
    plot_->setMinimumSize(520, 360);
    fs::apply_panel_style(plot_->axisRect());
    plot_->axisRect()->axis(QCPAxis::atBottom)->setLabel(QStringLiteral("Time (s)"));
    layout->addWidget(plot_, 1);

    // The outputs must be filled first, because analyse reads the chosen output and stages differ
    // between runs.
    connect(run_choice_, &QComboBox::currentIndexChanged, this, [this] {
        fill_outputs();
        analyse();
    });
    connect(output_choice_, &QComboBox::currentIndexChanged, this, [this] { analyse(); });
    // Fires on Return or when the entry loses focus, so a half-typed number is not analysed.
    connect(tauc_, &QLineEdit::editingFinished, this, [this] { analyse(); });
    connect(run_, &QPushButton::clicked, this, &StepTestWindow::request_run);
    connect(use_, &QPushButton::clicked, this, [this] {
        if (tuning_) emit use_settings(*tuning_);
    });
    resize(1000, 460);
}

// Reads both entries and emits the step only if both pass; the first fault found is shown and ends
// the request.
void StepTestWindow::request_run() {
    bool size_read = false;
    bool time_read = false;
    const double size = step_size_->text().trimmed().toDouble(&size_read);
    const double time = step_time_->text().trimmed().toDouble(&time_read);
    // An empty entry fails to convert and is refused here too. A negative size passes and means a
    // step down.
    if (!size_read || size == 0.0) {
        step_fault_->setText(QStringLiteral("The step's size must be a number other than 0."));
        return;
    }
    if (!time_read || !(time > 0.0)) {
        step_fault_->setText(QStringLiteral("The step's time must be a number of seconds above 0."));
        return;
    }
    step_fault_->clear();
    emit run_requested({static_cast<StepInput>(step_input_->currentData().toInt()), size, time});
}

// Works out the run's step from its settings and its intervention, if it has one, and leaves the
// run out when there is none.
void StepTestWindow::add_run(std::shared_ptr<const RunReport> run) {
    const std::optional<InterventionSettings> intervention =
        run->intervention ? std::optional(run->intervention->settings) : std::nullopt;
    const std::optional<StepPlan> step = step_of_run(run->settings, intervention);
    if (!step) return;
    // Stored before its item is added: the first item put into an empty combo box becomes current
    // at once, and the analysis that follows looks the run up in runs_.
    runs_.push_back(std::move(run));
    const RunReport& r = *runs_.back();
    // The sign goes into the word and the magnitude into the number: a size of -0.5 gives "down"
    // and 0.5.
    run_choice_->addItem(QStringLiteral("Run %1: %2 %3 by %4 at %5 s")
                             .arg(r.run_number)
                             .arg(QString::fromUtf8(step_input_key(step->input).data(),
                                                    static_cast<qsizetype>(step_input_key(step->input).size())))
                             .arg(step->size >= 0 ? QStringLiteral("up") : QStringLiteral("down"))
                             .arg(number(std::abs(step->size)))
                             .arg(number(step->time)));
    run_choice_->setCurrentIndex(run_choice_->count() - 1);
}

void StepTestWindow::fill_outputs() {
    const int index = run_choice_->currentIndex();
    // Read before the list is cleared, so the same output stays chosen across runs. With T12
    // chosen, a run of 10 stages has no such entry and the choice falls back to xD.
    const QString kept = output_choice_->currentText();
    // Clearing and refilling would otherwise trigger an analysis at each change of index; the
    // caller analyses once afterwards.
    QSignalBlocker quiet(output_choice_);
    output_choice_->clear();
    if (index < 0) return;
    output_choice_->addItems({QStringLiteral("xD"), QStringLiteral("xB"), QStringLiteral("D"), QStringLiteral("B")});
    const int stages = runs_[static_cast<std::size_t>(index)]->settings.Ns;
    for (int n = 1; n <= stages; ++n) output_choice_->addItem(QStringLiteral("T%1").arg(n));
    const int again = output_choice_->findText(kept);
    output_choice_->setCurrentIndex(again >= 0 ? again : 0);
}

// Everything from the last analysis goes first, so that an early return below leaves no old
// result, graph or enabled button beside its message.
void StepTestWindow::analyse() {
    result_value_.reset();
    tuning_.reset();
    use_->setEnabled(false);
    plot_->clearGraphs();
    plot_->replot();
    const int index = run_choice_->currentIndex();
    // Reached when the time constant is edited before any run was added.
    if (index < 0 || output_choice_->currentIndex() < 0) {
        result_->setText(
            QStringLiteral("No run of the session made a step: make a run with an intervention "
                           "(the built-in column) or an input event (the closed-loop column)."));
        return;
    }
    const RunReport& run = *runs_[static_cast<std::size_t>(index)];
    const std::optional<InterventionSettings> intervention =
        run.intervention ? std::optional(run.intervention->settings) : std::nullopt;
    // Dereferenced unchecked because add_run admits only runs for which this same call gives a
    // step.
    const StepPlan step = *step_of_run(run.settings, intervention);
    const auto output = parse_response_output(output_choice_->currentText().toStdString());
    // Stays empty for an empty entry, which leaves the choice to the rule's default.
    std::optional<double> tauc;
    bool read = true;
    const QString tauc_text = tauc_->text().trimmed();
    if (!tauc_text.isEmpty()) {
        const double v = tauc_text.toDouble(&read);
        if (!read || !(v > 0.0)) {
            result_->setText(QStringLiteral("The closed-loop time constant must be a number of seconds above 0."));
            return;
        }
        tauc = v;
    }
    const auto analysed = analyse_step_test(run, step, std::get<ResponseOutput>(output), tauc);
    if (const auto* fault = std::get_if<std::string>(&analysed)) {
        result_->setText(QStringLiteral("No fit: %1.").arg(QString::fromStdString(*fault)));
        return;
    }
    const StepTestResult& r = std::get<StepTestResult>(analysed);
    // Kept even if the temperature loop refuses the settings further down.
    result_value_ = r;
    const FopdtModel& m = r.fit.model;
    // Each arg call fills the lowest markers still open: five texts take %1 to %5, the point count
    // %6, the last three %7 to %9. The relative residual is scaled to percent, so 0.02 is passed
    // as 2.
    QString text = QStringLiteral(
                       "<b>Fitted model</b> (first order plus dead time)<br>gain K = %1 per unit of input<br>"
                       "time constant \u03C4 = %2 s<br>dead time \u03B8 = %3 s<br>residual (rms) = %4, %5 % of the "
                       "change, over %6 points<br><br><b>SIMC PI settings</b><br>\u03C4c = %7 s<br>Kc = %8<br>"
                       "\u03C4I = %9 s")
                       .arg(number(m.gain), number(m.time_constant), number(m.dead_time), number(r.fit.residual_rms),
                            number(100.0 * r.fit.residual_relative))
                       .arg(r.fit.points)
                       .arg(number(r.simc.closed_loop_time_constant), number(r.simc.gain), number(r.simc.reset_time));
    // Yields either a tuning or the reason there is none; in the second case the fit is still
    // shown and the button stays off.
    const auto tuned = temperature_loop_tuning(run.settings, r.step, std::get<ResponseOutput>(output), m, tauc);
    if (const auto* t = std::get_if<TemperatureLoopTuning>(&tuned)) {
        tuning_ = *t;
        use_->setEnabled(true);
        text += QStringLiteral("<br><br><b>Temperature loop</b> on the %1, stage %2: gain %3, reset time %4 s")
                    .arg(handle_text(t->handle))
                    .arg(t->stage)
                    .arg(number(t->gain), number(t->reset_time));
    } else {
        text += QStringLiteral("<br><br>The temperature loop cannot take these settings: %1.")
                    .arg(QString::fromStdString(std::get<std::string>(tuned)));
    }
    result_->setText(text);
    draw(r);
}

// Adds two graphs and relies on analyse having cleared the earlier ones. The model is evaluated at
// the response's own times, so both curves share their points.
void StepTestWindow::draw(const StepTestResult& r) {
    QCPAxis* x = plot_->axisRect()->axis(QCPAxis::atBottom);
    QCPAxis* y = plot_->axisRect()->axis(QCPAxis::atLeft);
    y->setLabel(output_choice_->currentText());
    const QVector<double> t(r.response.t.begin(), r.response.t.end());
    QVector<double> fitted(t.size());
    for (qsizetype i = 0; i < t.size(); ++i)
        fitted[i] = fopdt_value(r.fit.model, r.fit.y0, r.response.step_time, r.response.step_size, t[i]);
    QCPGraph* response = plot_->addGraph(x, y);
    response->setName(QStringLiteral("response"));
    response->setPen(QPen(fs::colour_of(kSeriesColours[4]), fs::kLineWidth));
    // The last argument tells the plot that the times already ascend, so it does not sort them.
    response->setData(t, QVector<double>(r.response.y.begin(), r.response.y.end()), true);
    QCPGraph* model = plot_->addGraph(x, y);
    model->setName(QStringLiteral("fitted model"));
    model->setPen(QPen(fs::colour_of(kSeriesColours[5]), fs::kLineWidth, Qt::DashLine));
    model->setData(t, fitted, true);
    plot_->legend->setVisible(true);
    plot_->legend->setFont(fs::font_px(fs::kLegendPx));
    plot_->rescaleAxes();
    const QCPRange span = y->range();
    // Widens the fitted range by 5 % at each end: 0.9 to 1.1 becomes 0.89 to 1.11. The floor takes
    // over for spans below 2e-8.
    const double pad = std::max(0.05 * span.size(), 1e-9);
    y->setRange(span.lower - pad, span.upper + pad);
    plot_->replot();
}

}  // namespace corvane::ui
