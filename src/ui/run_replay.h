#pragma once
// The last run replayed on the column picture: under the canvas a time
// slider with play/pause and the second shown. From the first completed run
// on the picture shows the run's own column (run_column_item.h): one slot
// per tray, the feed line to the feed tray, and at the chosen second each
// tray's clear-liquid height as a fill level in the colour of its liquid
// composition, with the products of that second (the purple distillate and
// bottoms texts) and a small legend under the slider, with the run's
// integration tolerance under it. At the slider's right
// end the picture is the end of the run, whether reached by the slider, by
// Play or by the run finishing.
//
// The replay's row keeps its place from the start, disabled until the first
// completed run, so nothing around it moves when it comes to life. It is
// disabled while a run computes and starts afresh with every completed run,
// resting at its end. A run with an intervention has its intervention time
// marked on the slider.

#include <cstddef>
#include <optional>

#include <QWidget>

#include "runs/run_report.h"
#include "ui/display.h"

class QLabel;
class QSlider;
class QTimer;
class QToolButton;

namespace corvane::ui {

class D_canvas;
class RunColumnItem;

class RunReplay : public QWidget {
    Q_OBJECT
public:
    // The replay draws on `canvas` at the display scaling's sizes.
    RunReplay(D_canvas& canvas, const DisplayScaling& scaling, QWidget* parent = nullptr);

    // A completed run, whose texts the canvas shows: the slider spans its
    // output seconds and rests at the end.
    void load(const RunReport& report);
    // While a run computes: playing stops, the canvas goes back to the
    // loaded run's end and the slider is disabled; enabled again after.
    void set_computing(bool computing);

    void play();
    void pause();
    bool playing() const;

    QSlider* slider() const { return slider_; }
    QToolButton* play_button() const { return play_button_; }
    QLabel* time_label() const { return time_label_; }
    // "Integration tolerance: Precise": the loaded run's, under the legend.
    QLabel* tolerance_note() const { return tolerance_note_; }
    // The slider position of the intervention, for a run with one.
    std::optional<int> intervention_mark() const;

    // The tag of the run's column on the canvas.
    static constexpr const char* kTag = "replay";
    // The run's column as drawn now; null before the first completed run.
    const RunColumnItem* column() const;

private:
    void show_row(int row);
    void show_end_of_run();
    void advance();
    void update_play_button();

    D_canvas& canvas_;
    DisplayScaling scaling_;
    std::optional<RunReport> report_;
    double full_level_mm_ = 1.0;
    bool computing_ = false;

    QToolButton* play_button_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* time_label_ = nullptr;
    QLabel* legend_title_ = nullptr;
    QLabel* level_note_ = nullptr;
    QLabel* tolerance_note_ = nullptr;
    QTimer* play_timer_ = nullptr;
};

}  // namespace corvane::ui
