/*
 * Replays a loaded run by redrawing the canvas for one row of its series at a time. The slider
 * holds the position: dragging it, a timer tick and the rewind in play() all change its value, and
 * valueChanged then calls show_row. Where the slider is set with its signals blocked, the end row
 * is drawn by a direct call instead. Nothing is drawn until load() has stored a report, and a
 * running computation keeps play() from starting.
 */
#include "ui/run_replay.h"

#include <algorithm>
#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "texts/diagram_texts.h"
#include "texts/page_texts.h"
#include "ui/composition_colour.h"
#include "ui/d_canvas.h"
#include "ui/diagram_text_drawing.h"
#include "ui/qt_text.h"
#include "ui/run_column_item.h"
#include "ui/tray_levels.h"

namespace corvane::ui {

namespace {

constexpr int kPlayIntervalMs = 40;
constexpr int kPlaySteps = 250;  // a whole run plays in about ten seconds
const QColor kMarkColour(QStringLiteral("#D55E00"));

// A slider with one position marked by a line across its groove.
class MarkedSlider : public QSlider {
public:
    using QSlider::QSlider;
    // Empty draws a plain slider. Assigning it does not repaint, so whoever changes it calls
    // update() afterwards.
    std::optional<int> mark;

protected:
    void paintEvent(QPaintEvent* event) override {
        QSlider::paintEvent(event);
        // With an empty range there is no travel to place the mark on.
        if (!mark || maximum() <= minimum()) return;
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
        const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
        // The handle's centre travels the groove less one handle width, so the mark is placed on
        // that same path. With a groove of 200 from 0, a handle of 20 and mark 50 in 0 to 100, the
        // span is 180 and x = 0 + 10 + 90 = 100.
        const int span = groove.width() - handle.width();
        const int x =
            groove.left() + handle.width() / 2 + QStyle::sliderPositionFromValue(minimum(), maximum(), *mark, span);
        QPainter painter(this);
        painter.setPen(QPen(kMarkColour, 2));
        painter.drawLine(x, rect().top() + 1, x, rect().bottom() - 1);
    }
};

// Rounds to the nearest whole second, so 59.6 reads "60 s".
QString seconds_text(double t) { return QStringLiteral("%1 s").arg(std::lround(t)); }

}  // namespace

// The canvas is held by reference and must outlive this widget, while the scaling is copied. The
// timer exists before the body runs, since update_play_button asks it whether the replay is
// playing.
RunReplay::RunReplay(D_canvas& canvas, const DisplayScaling& scaling, QWidget* parent)
    : QWidget(parent), canvas_(canvas), scaling_(scaling), play_timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("run_replay"));
    play_button_ = new QToolButton(this);
    play_button_->setAutoRaise(true);
    slider_ = new MarkedSlider(Qt::Horizontal, this);
    slider_->setToolTip(QStringLiteral("Replay the run on the column picture"));
    time_label_ = new QLabel(this);
    // Room for four-digit times is reserved, so the slider beside it does not change width as the
    // digits grow.
    time_label_->setMinimumWidth(time_label_->fontMetrics().horizontalAdvance(QStringLiteral("0000 s of 0000 s")));
    time_label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addWidget(play_button_);
    controls->addWidget(slider_, 1);
    controls->addWidget(time_label_);

    // The legend, in two short lines that fit under the picture: the
    // composition scale, and what a full slot means. The bar is drawn at the
    // screen's pixel ratio.
    const int bar_height = fontMetrics().height() * 2 / 3;
    const qreal ratio = devicePixelRatioF();
    legend_title_ = new QLabel(QStringLiteral("Liquid fraction"), this);
    auto* bar = new QLabel(this);
    QPixmap bar_pixmap = QPixmap::fromImage(composition_scale_bar(static_cast<int>(std::lround(bar_height * 6 * ratio)),
                                                                  static_cast<int>(std::lround(bar_height * ratio))));
    // The image is made in device pixels and the ratio brings it back to layout size: a bar height
    // of 10 at ratio 2 gives 120 x 20 pixels shown as 60 x 10.
    bar_pixmap.setDevicePixelRatio(ratio);
    bar->setPixmap(bar_pixmap);
    level_note_ = new QLabel(QStringLiteral("Level: clear liquid"), this);
    auto* scale = new QHBoxLayout;
    scale->setContentsMargins(0, 0, 0, 0);
    scale->setSpacing(4);
    scale->addWidget(legend_title_);
    scale->addWidget(new QLabel(QStringLiteral("0"), this));
    scale->addWidget(bar);
    scale->addWidget(new QLabel(QStringLiteral("1"), this));
    scale->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(0);
    layout->addLayout(controls);
    layout->addLayout(scale);
    layout->addWidget(level_note_);
    // The run's integration tolerance, quietly under the legend. It has its
    // text (the default's) from the start, so that the row takes its room
    // while hidden and nothing moves when the first run shows it.
    tolerance_note_ = new QLabel(qstr(integration_tolerance_line(RunSettings{}.tolerance)), this);
    tolerance_note_->setObjectName(QStringLiteral("integration_tolerance_note"));
    layout->addWidget(tolerance_note_);

    play_timer_->setInterval(kPlayIntervalMs);
    connect(play_timer_, &QTimer::timeout, this, &RunReplay::advance);
    connect(play_button_, &QToolButton::clicked, this, [this] { playing() ? pause() : play(); });
    connect(slider_, &QSlider::valueChanged, this, &RunReplay::show_row);
    update_play_button();
    setEnabled(false);
    // Hidden until the first completed run, its place kept.
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    hide();
}

void RunReplay::load(const RunReport& report) {
    // Playing stops first, so the new run comes up at rest with the button showing Play.
    pause();
    report_ = report;
    // Every row is drawn against this one level, so it must be set before show_end_of_run draws.
    full_level_mm_ = full_tray_level(report_->series);
    const int last = static_cast<int>(report_->series.size()) - 1;
    {
        // A new range can move the value, and setValue moves it again. Blocking the signals keeps
        // show_row from drawing these in-between positions; the end is drawn once below.
        const QSignalBlocker quiet(slider_);
        slider_->setRange(0, std::max(last, 0));
        slider_->setValue(std::max(last, 0));
        slider_->setPageStep(std::max(1, last / 10));
    }
    auto* marked = static_cast<MarkedSlider*>(slider_);
    // The last run's mark is cleared first, or a run without an intervention would inherit it.
    marked->mark.reset();
    QString tip = QStringLiteral("Replay the run on the column picture");
    if (report_->intervention) {
        marked->mark = static_cast<int>(report_->intervention->phase1_last_row);
        tip += QStringLiteral("\nIntervention at %1").arg(seconds_text(report_->intervention->t2));
    }
    slider_->setToolTip(tip);
    marked->update();

    const QString mvc = QString::fromUtf8(report_->MVC().data(), static_cast<qsizetype>(report_->MVC().size()));
    legend_title_->setText(QStringLiteral("Liquid %1 fraction").arg(mvc));
    level_note_->setText(QStringLiteral("Level: clear liquid, full = %1 mm").arg(std::lround(full_level_mm_)));
    tolerance_note_->setText(qstr(integration_tolerance_line(report_->settings.tolerance)));
    // A report loaded during a computation stays disabled until set_computing(false).
    setEnabled(!computing_);
    show();
    show_end_of_run();
}

void RunReplay::set_computing(bool computing) {
    computing_ = computing;
    if (computing) {
        pause();
        show_end_of_run();
    }
    setEnabled(!computing && report_.has_value());
}

void RunReplay::play() {
    if (!report_ || computing_) return;
    // Play from the end starts over; changing the value also draws the first row through
    // valueChanged.
    if (slider_->value() >= slider_->maximum()) slider_->setValue(slider_->minimum());
    play_timer_->start();
    update_play_button();
}

void RunReplay::pause() {
    play_timer_->stop();
    update_play_button();
}

bool RunReplay::playing() const { return play_timer_->isActive(); }

std::optional<int> RunReplay::intervention_mark() const { return static_cast<MarkedSlider*>(slider_)->mark; }

void RunReplay::advance() {
    // Whole-number division sets the pace: a last row of 3600 gives steps of 14 and 258 ticks,
    // about 10.3 s. Below 250 the step is held at 1, so a last row of 100 takes 4 s.
    const int step = std::max(1, slider_->maximum() / kPlaySteps);
    slider_->setValue(std::min(slider_->value() + step, slider_->maximum()));
    // Stopping through pause() also turns the button back to Play.
    if (slider_->value() >= slider_->maximum()) pause();
}

void RunReplay::update_play_button() {
    const bool on = playing();
    play_button_->setIcon(style()->standardIcon(on ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    play_button_->setToolTip(on ? QStringLiteral("Pause") : QStringLiteral("Play the run"));
}

// Looks the column up by its tag instead of keeping a pointer, because show_row replaces the item
// with each row drawn.
const RunColumnItem* RunReplay::column() const {
    const auto items = canvas_.items_with_tag(QString::fromLatin1(kTag));
    return items.isEmpty() ? nullptr : dynamic_cast<const RunColumnItem*>(items.front());
}

// The canvas at output row `row`: the run's column with the trays' levels
// under the run's texts with that second's products; at the last row the
// texts of the end of the run.
void RunReplay::show_row(int row) {
    // An empty series still leaves the slider at 0, and that row is refused here before anything
    // is indexed.
    if (!report_ || row < 0 || static_cast<std::size_t>(row) >= report_->series.size()) return;
    const std::size_t r = static_cast<std::size_t>(row);
    const bool end = r + 1 == report_->series.size();
    // The old column goes before the new one is added, or columns would pile up under the tag and
    // column() could return a stale one.
    canvas_.remove_tag(QString::fromLatin1(kTag));
    canvas_.add_item(new RunColumnItem(tray_levels(report_->series, r, full_level_mm_), report_->settings.feed_tray,
                                       canvas_.sceneRect().size(), scaling_.picture_scaling_factor),
                     QString::fromLatin1(kTag));
    remove_diagram_texts(canvas_);
    draw_diagram_texts(canvas_, end ? diagram_texts(*report_) : diagram_texts_at(*report_, r), scaling_);
    time_label_->setText(
        QStringLiteral("%1 of %2").arg(seconds_text(report_->series.t_val[r]), seconds_text(report_->last_time())));
}

// The loaded run's end, as the run left it.
void RunReplay::show_end_of_run() {
    if (!report_ || report_->series.size() == 0) return;
    // setValue signals nothing when the slider is already at its end, yet the canvas may need
    // redrawing. The direct call covers that case, and the blocker prevents a second drawing when
    // the value does change.
    const QSignalBlocker quiet(slider_);
    slider_->setValue(slider_->maximum());
    show_row(slider_->maximum());
}

}  // namespace corvane::ui
