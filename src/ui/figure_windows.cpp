/*
 * Keeps one window per figure slot and swaps the figure inside it from run to run. Showing a
 * figure drops the slot's old one, opens and places a window only if none is open, then hands the
 * plot to the window and attaches an explorer that shares the session's save choices. The slots
 * hold guarded pointers, which turn null when a closed window deletes itself.
 */
#include "ui/figure_windows.h"

#include <algorithm>

#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>

#include <qcustomplot.h>

#include "ui/application_window.h"

namespace corvane::ui {

namespace {

constexpr double kWidthShare = 2.0 / 3.0;  // of the free area, at most
constexpr int kCascadeStep = 32;           // px between the windows' corners

QString size_text(const QSize& s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }

}  // namespace

// For a 1600x800 figure on a free area of 1920x1040 at (0, 0), the width is cut to 1280 and the
// height follows as 640, within the room of 1040 - 96 = 944. Slot 1 then opens at left 1920 - 1280
// - 32 = 608 and top 32.
QRect figure_window_place(int slot, const QRect& available, const QSize& figure) {
    const int cascade = slot * kCascadeStep;
    int width = std::min(figure.width(), static_cast<int>(available.width() * kWidthShare));
    int height = figure.height() * width / std::max(1, figure.width());
    // The lowest window of the cascade stays within the area too.
    const int room = available.height() - (kFigureSlots - 1) * kCascadeStep;
    if (height > room) {
        height = std::max(1, room);
        width = figure.width() * height / std::max(1, figure.height());
    }
    // QRect::right() is the last column inside the area, hence the + 1. The maximum keeps the left
    // edge on the area when the cascade would push it out.
    const int left = std::max(available.left(), available.right() + 1 - width - cascade);
    return {left, available.top() + cascade, width, height};
}

FigureWindows::FigureWindows(std::shared_ptr<SaveChoices> choices) : choices_(std::move(choices)) {}

FigureWindows::~FigureWindows() {
    for (auto& w : windows_) delete w.data();
}

NewWindow* FigureWindows::window(int slot) const {
    return slot >= 0 && slot < kFigureSlots ? windows_[static_cast<std::size_t>(slot)].data() : nullptr;
}

QCustomPlot* FigureWindows::figure(int slot) const {
    NewWindow* w = window(slot);
    QLayoutItem* item = w ? w->grid()->itemAtPosition(0, 0) : nullptr;
    return item ? qobject_cast<QCustomPlot*>(item->widget()) : nullptr;
}

FigureExplorer* FigureWindows::show(int slot, const QString& title, std::unique_ptr<QCustomPlot> figure) {
    if (!figure || slot < 0 || slot >= kFigureSlots) return nullptr;
    QPointer<NewWindow>& w = windows_[static_cast<std::size_t>(slot)];
    const QSize figure_size = figure->size();
    // A window the user closed is on its way out (it deletes itself).
    if (w && !w->isVisible()) w = nullptr;
    // Looked up after the closed window was let go, so only a figure in a window still open is
    // replaced. Its explorer belongs to it and goes with it.
    if (QCustomPlot* old = this->figure(slot)) {
        w->grid()->removeWidget(old);
        delete old;
    }
    const bool opening = !w;
    if (opening) {
        w = new NewWindow(title, size_text(figure_size));
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            w->setGeometry(figure_window_place(slot, screen->availableGeometry(), figure_size));
    }
    w->setWindowTitle(title);
    // From here the window owns the plot, no longer the caller's pointer.
    QCustomPlot* plot = figure.release();
    w->set_content(plot);
    FigureExplorer* explorer = FigureExplorer::attach(plot, {}, choices_);
    if (opening) w->show();
    return explorer;
}

void FigureWindows::close(int slot) {
    if (NewWindow* w = window(slot)) w->close();
}

}  // namespace corvane::ui
