#pragma once
// The figure windows of the simulation page: one per figure (figures 1..3
// and the closed-loop column's Control figure), opened by the first run
// that has the figure and kept open across runs: a later run, or runs
// drawn together, replace the figure inside the window, which keeps its
// place and size. A window the user closed opens again for the next figure.
// A window opens within the screen's free area, at most two thirds of its
// width and the figure's 2:1 shape, cascaded down from its upper right
// corner, so the main window's left part stays in view.

#include <array>
#include <memory>

#include <QPointer>
#include <QRect>
#include <QString>

#include "ui/figure_explorer.h"

class QCustomPlot;

namespace corvane::ui {

class NewWindow;

// The windows by slot: 0..2 figures 1..3, 3 the Control figure.
inline constexpr int kFigureSlots = 4;

// Where the window of `slot` opens within `available` (a screen's free
// area, without window frames) for a figure of `figure` logical pixels.
QRect figure_window_place(int slot, const QRect& available, const QSize& figure);

class FigureWindows {
public:
    explicit FigureWindows(std::shared_ptr<SaveChoices> choices);
    ~FigureWindows();  // closes the windows
    FigureWindows(const FigureWindows&) = delete;
    FigureWindows& operator=(const FigureWindows&) = delete;

    // Puts the figure into the slot's window, titled `title`, in place of
    // the figure it showed, and makes it explorable (saving its views where
    // the session saved last). A null figure leaves the window as it is.
    // Returns the figure's explorer, or null.
    FigureExplorer* show(int slot, const QString& title, std::unique_ptr<QCustomPlot> figure);
    void close(int slot);

    NewWindow* window(int slot) const;
    // The figure a slot's window shows, or null.
    QCustomPlot* figure(int slot) const;

private:
    std::shared_ptr<SaveChoices> choices_;
    std::array<QPointer<NewWindow>, kFigureSlots> windows_;
};

}  // namespace corvane::ui
