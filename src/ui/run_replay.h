#pragma once
// The last run replayed on the column picture: under the canvas a time
// slider with play/pause and the second shown. At the chosen second the
// canvas shows the products of that second (the purple distillate and
// bottoms texts) and each tray's clear-liquid height as a fill level in the
// colour of its liquid composition (tray_levels.h), with a small legend
// under the slider. At the slider's right end the texts are exactly those
// of the end of the run.
//
// The replay appears with the first completed run, is disabled while a run
// computes and starts afresh with every completed run, resting at its end;
// the fill levels are drawn from the first move of the slider on. A run
// with an intervention has its intervention time marked on the slider.

#include <cstddef>
#include <optional>

#include <QWidget>

#include "runs/run_report.h"

class QLabel;
class QSlider;
class QTimer;
class QToolButton;

namespace corvane::ui {

class D_canvas;

class RunReplay : public QWidget {
    Q_OBJECT
public:
    RunReplay(D_canvas& canvas, double picture_scaling_factor, QWidget* parent = nullptr);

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
    // The slider position of the intervention, for a run with one.
    std::optional<int> intervention_mark() const;

    // The tag of the fill levels on the canvas.
    static constexpr const char* kTag = "replay";

private:
    void show_row(int row);
    void show_end_of_run();
    void advance();
    void update_play_button();

    D_canvas& canvas_;
    double scaling_;
    std::optional<RunReport> report_;
    double full_level_mm_ = 1.0;
    bool levels_drawn_ = false;
    bool computing_ = false;

    QToolButton* play_button_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* time_label_ = nullptr;
    QLabel* legend_title_ = nullptr;
    QLabel* level_note_ = nullptr;
    QTimer* play_timer_ = nullptr;
};

}  // namespace corvane::ui
