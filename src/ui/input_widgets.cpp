#include "ui/input_widgets.h"

#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "runs/input_number.h"
#include "texts/page_texts.h"
#include "ui/qt_text.h"
#include "ui/theme.h"

namespace corvane::ui {

namespace {

QVBoxLayout* stacked_layout(QWidget* panel) {
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    return layout;
}

// The error line keeps one line of height while empty, so the panel does not
// jump when a message appears.
QLabel* make_error_line(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("errorLine"));
    label->setStyleSheet(QStringLiteral("color: red;"));
    label->setAlignment(Qt::AlignHCenter);
    // As high as a message makes it (brackets reach lower than letters).
    label->setText(QStringLiteral("Use only (A-Z), (0-9), (-), (_)"));
    label->setMinimumHeight(label->sizeHint().height());
    label->clear();
    return label;
}

QString bounds_message(const QString& first_line, const QString& value, const QString& bounds) {
    return first_line + QStringLiteral("\n") + value + QStringLiteral("\n") + bounds;
}

// Whether a focus change takes the keyboard away from an entry for good: a
// menu or list popping up over it leaves the entry the focus underneath, and
// when its page is put away for another one the entry gets the focus back
// with its page. Only a real leaving ends the typing and corrects the text.
bool leaves_entry(const QLineEdit* entry, const QEvent* focus_out) {
    return static_cast<const QFocusEvent*>(focus_out)->reason() != Qt::PopupFocusReason && entry->isVisible();
}

}  // namespace

int entry_width_for_chars(const QWidget* w, int chars) {
    const QFontMetrics fm(w->font());
    // Frame (1 px) and padding (4 px) of the theme on each side, plus the
    // line edit's own 2 px text margin on each side.
    constexpr int kChrome = 2 * (1 + 4 + 2);
    return fm.horizontalAdvance(QLatin1Char('0')) * chars + kChrome;
}

// A captioned entry with its error line beneath, stacked and centred; the
// entry reports its keys and focus changes to `owner`.
struct CaptionedEntry {
    QLabel* caption;
    QLineEdit* entry;
    QLabel* error;
};

CaptionedEntry make_captioned_entry(QWidget* owner, const QString& caption, const QString& text, int width) {
    auto* layout = stacked_layout(owner);
    CaptionedEntry parts{new QLabel(caption, owner), new QLineEdit(text, owner), make_error_line(owner)};
    parts.entry->setFixedWidth(entry_width_for_chars(parts.entry, width));
    parts.entry->installEventFilter(owner);
    layout->addWidget(parts.caption, 0, Qt::AlignHCenter);
    layout->addWidget(parts.entry, 0, Qt::AlignHCenter);
    layout->addWidget(parts.error, 0, Qt::AlignHCenter);
    return parts;
}

// ---------------------------------------------------------------- Dropdown

Dropdown::Dropdown(QWidget* parent, const QStringList& choices, const QString& caption, int width,
                   ChangeHandler change_handler)
    : QWidget(parent), change_handler_(std::move(change_handler)) {
    auto* layout = stacked_layout(this);
    if (!caption.isEmpty()) {
        caption_ = new QLabel(caption, this);
        layout->addWidget(caption_, 0, Qt::AlignHCenter);
    }
    combo_ = new QComboBox(this);
    combo_->addItems(choices);
    combo_->setCurrentIndex(choices.isEmpty() ? -1 : 0);
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo_->setMinimumContentsLength(width);
    // Tab and click give the focus; the wheel passing over does not.
    combo_->setFocusPolicy(Qt::StrongFocus);
    combo_->installEventFilter(this);
    layout->addWidget(combo_, 0, Qt::AlignHCenter);

    // activated is emitted for every pick from the list, also of the entry
    // already shown; programmatic changes do not emit it.
    connect(combo_, &QComboBox::activated, this, [this](int index) {
        if (change_handler_) change_handler_(combo_->itemText(index));
    });
}

QString Dropdown::get() const { return combo_->currentText(); }

void Dropdown::set(const QString& text) {
    const int index = combo_->findText(text, Qt::MatchExactly);
    if (index < 0) {
        qWarning().noquote() << "Dropdown: not a choice:" << text;
        return;
    }
    combo_->setCurrentIndex(index);
}

void Dropdown::set_choice_help(const QStringList& help) {
    for (int i = 0; i < help.size() && i < combo_->count(); ++i)
        combo_->setItemData(i, wrapping_tooltip(help[i]), Qt::ToolTipRole);
    combo_->setToolTip(wrapping_tooltip(help.join(QStringLiteral("\n\n"))));
}

void Dropdown::enable() { combo_->setEnabled(true); }
void Dropdown::disable() { combo_->setEnabled(false); }

bool Dropdown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == combo_) {
        // The value changes only by a pick from the open list: the wheel over
        // the closed button picks nothing.
        if (event->type() == QEvent::Wheel) return true;
        if (event->type() == QEvent::KeyPress) return key_on_closed_list(static_cast<QKeyEvent*>(event));
    }
    return QWidget::eventFilter(watched, event);
}

bool Dropdown::key_on_closed_list(const QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
        case Qt::Key_Up:
        case Qt::Key_Down:
            // These open the list, where the user picks.
            combo_->setFocus(Qt::OtherFocusReason);
            combo_->showPopup();
            return true;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            // The combo box would step to another entry without showing it.
            return true;
        default: {
            // A letter would jump to the entry starting with it.
            const QString text = event->text();
            return !text.isEmpty() && text.at(0).isPrint();
        }
    }
}

// ------------------------------------------------------------- NumberInput

NumberInput::NumberInput(QWidget* parent, Number default_value, Number minimum, Number maximum, const QString& caption,
                         int width, bool show_bounds, ChangeHandler change_handler, const QString& unit)
    : QWidget(parent),
      caption_text_(caption),
      unit_(unit),
      default_(default_value),
      minimum_(minimum),
      maximum_(maximum),
      show_bounds_(show_bounds),
      change_handler_(std::move(change_handler)) {
    const CaptionedEntry parts = make_captioned_entry(this, QString(), number_text(default_), width);
    caption_ = parts.caption;
    entry_ = parts.entry;
    error_ = parts.error;
    rebuild_caption();
}

QString NumberInput::text() const { return entry_->text(); }
QString NumberInput::caption_line() const { return caption_->text(); }
QString NumberInput::error_text() const { return error_->text(); }
bool NumberInput::is_invalid() const { return has_invalid_mark(entry_); }

QString NumberInput::bounds_text() const { return number_text(minimum_) + QLatin1Char('-') + number_text(maximum_); }

void NumberInput::rebuild_caption() {
    if (show_bounds_) {
        caption_->setText(caption_text_ + QStringLiteral(" (") + bounds_text() + unit_ + QLatin1Char(')'));
    } else {
        caption_->setText(caption_text_);
    }
    if (help_) {
        const QString tip = wrapping_tooltip(help_(number_text(minimum_), number_text(maximum_)));
        setToolTip(tip);
        entry_->setToolTip(tip);
    }
}

void NumberInput::set_help(HelpText help) {
    help_ = std::move(help);
    rebuild_caption();
}

void NumberInput::set_error(const QString& message) {
    set_invalid_mark(entry_, !message.isEmpty());
    error_->setText(message);
}

bool NumberInput::check() {
    switch (typed_input_standing(entry_->text().toStdString(), minimum_.value, maximum_.value)) {
        case InputStanding::unreadable: set_error(qstr(kInvalidNumberText)); return false;
        case InputStanding::below:
        case InputStanding::above:
            set_error(qstr(range_text(format_number(minimum_), format_number(maximum_))));
            return false;
        case InputStanding::within: break;
    }
    // The focus look follows the real keyboard focus in Qt, so there is no
    // separate highlight to clear here.
    set_error({});
    return true;
}

void NumberInput::check_and_notify() {
    if (!check()) return;
    const QString t = entry_->text();
    change_handler_(t.isEmpty() ? 0.0 : parse_number(t).value_or(0.0));
}

void NumberInput::replace_bad_text() {
    switch (left_input_standing(entry_->text().toStdString(), minimum_.value, maximum_.value)) {
        case InputStanding::unreadable: entry_->setText(number_text(default_)); break;
        case InputStanding::below: entry_->setText(number_text(minimum_)); break;
        case InputStanding::above: entry_->setText(number_text(maximum_)); break;
        case InputStanding::within: break;
    }
}

void NumberInput::normalise() {
    replace_bad_text();
    set_error({});
}

void NumberInput::correct_on_leaving() {
    has_focus_ = false;
    commit();
}

void NumberInput::commit() {
    normalise();
    emit committed(parse_number(entry_->text()).value_or(default_.value));
}

double NumberInput::get() {
    normalise();
    // After normalising the text reads as a number unless the default itself
    // is unreadable, which a Number never is.
    return parse_number(entry_->text()).value_or(default_.value);
}

bool NumberInput::set(Number value) {
    if (value.value < minimum_.value || value.value > maximum_.value) {
        qWarning().noquote() << bounds_message(QStringLiteral("New Value is outside of currently set bounds"),
                                               QStringLiteral("New Value:") + number_text(value),
                                               QStringLiteral("Bounds: ") + bounds_text());
        return false;
    }
    entry_->setText(number_text(value));
    normalise();
    return true;
}

void NumberInput::update_bounds(Number minimum, Number maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
    normalise();
    rebuild_caption();
}

void NumberInput::update_label(const QString& caption) {
    caption_text_ = caption;
    rebuild_caption();
}

void NumberInput::update_unit(const QString& unit) {
    unit_ = unit;
    rebuild_caption();
}

bool NumberInput::update_default(double value) {
    const Number real = Number::real(value);
    if (real.value < minimum_.value || real.value > maximum_.value) {
        qWarning().noquote() << bounds_message(QStringLiteral("New Default is outside of currently set bounds"),
                                               QStringLiteral("New Default:") + number_text(real),
                                               QStringLiteral("Bounds: ") + bounds_text());
        return false;
    }
    default_ = real;
    return set(default_);
}

void NumberInput::type_text(const QString& text, bool commit_it) {
    entry_->setText(text);
    check();
    if (commit_it) commit();
}

void NumberInput::enable() { entry_->setEnabled(true); }
void NumberInput::disable() { entry_->setEnabled(false); }

bool NumberInput::eventFilter(QObject* watched, QEvent* event) {
    if (watched == entry_) {
        switch (event->type()) {
            case QEvent::KeyPress:
                // Whatever the key: the change handler's call first, then the
                // check; both see the text after the key took effect.
                if (change_handler_) {
                    QTimer::singleShot(kNumberCheckDelayMs, this, &NumberInput::check_and_notify);
                }
                QTimer::singleShot(kNumberCheckDelayMs, this, &NumberInput::check);
                if (const int key = static_cast<QKeyEvent*>(event)->key();
                    key == Qt::Key_Return || key == Qt::Key_Enter)
                    commit();
                break;
            case QEvent::FocusIn: has_focus_ = true; break;
            case QEvent::FocusOut:
                if (leaves_entry(entry_, event)) correct_on_leaving();
                break;
            default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ----------------------------------------------------------- FilenameInput

FilenameInput::FilenameInput(QWidget* parent, const QString& caption, const QString& default_name, int character_limit,
                             int width, OnLeaving on_leaving)
    : QWidget(parent), default_(default_name), character_limit_(character_limit), on_leaving_(on_leaving) {
    const CaptionedEntry parts = make_captioned_entry(this, caption, default_name, width);
    caption_ = parts.caption;
    entry_ = parts.entry;
    error_ = parts.error;
}

QString FilenameInput::text() const { return entry_->text(); }
QString FilenameInput::error_text() const { return error_->text(); }
bool FilenameInput::is_invalid() const { return has_invalid_mark(entry_); }

void FilenameInput::set_error(const QString& message) {
    set_invalid_mark(entry_, !message.isEmpty());
    error_->setText(message);
}

bool FilenameInput::check() {
    const std::string message =
        simulation_name_message(entry_->text().toLower().toStdString(), static_cast<std::size_t>(character_limit_));
    set_error(qstr(message));
    return message.empty();
}

QString FilenameInput::get() {
    check();
    return entry_->text();
}

void FilenameInput::set(const QString& text) { entry_->setText(text); }

void FilenameInput::disable() { entry_->setEnabled(false); }

bool FilenameInput::eventFilter(QObject* watched, QEvent* event) {
    if (watched == entry_) {
        switch (event->type()) {
            case QEvent::KeyPress: QTimer::singleShot(kFilenameCheckDelayMs, this, &FilenameInput::check); break;
            case QEvent::FocusIn: has_focus_ = true; break;
            case QEvent::FocusOut:
                if (!leaves_entry(entry_, event)) break;
                has_focus_ = false;
                if (check() || on_leaving_ == OnLeaving::keep_marked) break;
                entry_->setText(default_);
                set_error({});
                break;
            default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace corvane::ui
