#pragma once
// The three captioned input controls of the simulation page and the
// intervention panel. Each is one small panel: caption on top, the control,
// and for the two entries a red error line underneath, all centred.
//
// User input never raises: the entries check the text shortly after every key
// press (a one-shot timer, so the check sees the text after the key took
// effect), show what is wrong in the error line, and correct the text when
// the entry loses the focus or when the program reads, sets or re-bounds it.

#include <functional>

#include <QString>
#include <QStringList>
#include <QWidget>

#include "ui/number_text.h"

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;

namespace corvane::ui {

// Delays of an entry's checks after a key press: long enough that the key has
// been applied to the text, in the order the timers were started.
inline constexpr int kNumberCheckDelayMs = 1;
inline constexpr int kFilenameCheckDelayMs = 2;

// Width in pixels of a text field that shows `chars` digits in the widget's
// font, frame and padding of the light theme included.
int entry_width_for_chars(const QWidget* w, int chars);

// A captioned drop-down choice among fixed texts. Its value changes only when
// the user picks an entry from the open list: Return, Space and the arrow
// keys open the list; the wheel, Home, End, Page Up/Down and letters do
// nothing while it is closed.
class Dropdown : public QWidget {
    Q_OBJECT
public:
    using ChangeHandler = std::function<void(const QString&)>;

    // An empty caption means no caption line. The value starts as the first
    // choice. width is in characters.
    Dropdown(QWidget* parent, const QStringList& choices, const QString& caption = {}, int width = 15,
             ChangeHandler change_handler = {});

    QString get() const;
    // Makes text the value without calling the change handler. A text that is
    // not one of the choices is refused with a console warning.
    void set(const QString& text);
    void enable();
    void disable();
    // Tooltips: `help` of each choice (in the order of the choices) on its
    // entry of the list, and all of them on the button.
    void set_choice_help(const QStringList& help);

    QComboBox* combo_box() const { return combo_; }
    QLabel* caption_label() const { return caption_; }  // null without caption

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A key pressed on the button while the list is closed; true when it is
    // taken here (opens the list, or is kept from changing the value).
    bool key_on_closed_list(const QKeyEvent* event);

    QLabel* caption_ = nullptr;
    QComboBox* combo_ = nullptr;
    ChangeHandler change_handler_;
};

// A captioned entry for one number within inclusive bounds.
class NumberInput : public QWidget {
    Q_OBJECT
public:
    using ChangeHandler = std::function<void(double)>;

    NumberInput(QWidget* parent, Number default_value, Number minimum, Number maximum, const QString& caption,
                int width = 30, bool show_bounds = false, ChangeHandler change_handler = {}, const QString& unit = {});

    // Normalises the text into the bounds (or to the default when it is empty
    // or unreadable) and returns the number it then shows.
    double get();
    // Shows value and normalises. A value outside the bounds is refused with
    // a console message; the text stays and false is returned.
    bool set(Number value);
    void update_bounds(Number minimum, Number maximum);
    void update_label(const QString& caption);
    // The unit written after the bounds (a gain's follows what its loop moves).
    void update_unit(const QString& unit);
    // The tooltip of the input, made from the bounds in force as the caption
    // writes them; it follows every change of bounds or caption.
    using HelpText = std::function<QString(const QString& min_text, const QString& max_text)>;
    void set_help(HelpText help);
    // Stores value, as a real number, as the new default and shows it
    // ("45.0"). Refused like set when outside the bounds.
    bool update_default(double value);
    // The text as if the user had typed it: checked and marked as typing is
    // (a value out of bounds shows its range), corrected only when the
    // entry is left or read. commit: then put in force as Return does.
    void type_text(const QString& text, bool commit = false);
    void enable();
    void disable();

    // Observers.
    QString text() const;
    QString caption_line() const;
    QString error_text() const;
    bool is_invalid() const;
    bool has_focus() const { return has_focus_; }
    Number minimum() const { return minimum_; }
    Number maximum() const { return maximum_; }
    Number default_value() const { return default_; }
    QLineEdit* entry() const { return entry_; }

signals:
    // The user put the typed value in force: left the entry on its page, or
    // confirmed it with Return. value is the number the entry shows once
    // corrected (a stage count typed as 4 becomes 5). What is bounded by this
    // input follows it here, never a half-typed text ("50" passes "5").
    void committed(double value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool check();             // the check while typing; never changes the text
    void check_and_notify();  // the check, then the change handler if it passed
    void replace_bad_text();  // minimum, maximum or default in place of bad text
    void normalise();
    void correct_on_leaving();
    void commit();
    void set_error(const QString& message);
    void rebuild_caption();
    QString bounds_text() const;

    QLabel* caption_ = nullptr;
    QLineEdit* entry_ = nullptr;
    QLabel* error_ = nullptr;
    QString caption_text_;
    QString unit_;
    Number default_;
    Number minimum_;
    Number maximum_;
    bool show_bounds_ = false;
    bool has_focus_ = false;
    ChangeHandler change_handler_;
    HelpText help_;
};

// A captioned entry for the simulation's file name.
class FilenameInput : public QWidget {
    Q_OBJECT
public:
    // What leaving the entry does with a name that fails the check.
    enum class OnLeaving {
        // The default name replaces it and the message goes.
        restore_default,
        // It stays, marked, with its message: for a name that chooses a
        // folder, where the default would choose another run's.
        keep_marked,
    };

    FilenameInput(QWidget* parent, const QString& caption, const QString& default_name, int character_limit = 25,
                  int width = 30, OnLeaving on_leaving = OnLeaving::restore_default);

    // Runs the name check (it only marks and reports) and returns the text
    // exactly as typed.
    QString get();
    void set(const QString& text);
    void disable();

    // Observers.
    QString text() const;
    QString error_text() const;
    bool is_invalid() const;
    bool has_focus() const { return has_focus_; }
    QLineEdit* entry() const { return entry_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool check();
    void set_error(const QString& message);

    QLabel* caption_ = nullptr;
    QLineEdit* entry_ = nullptr;
    QLabel* error_ = nullptr;
    QString default_;
    int character_limit_ = 25;
    OnLeaving on_leaving_ = OnLeaving::restore_default;
    bool has_focus_ = false;
};

}  // namespace corvane::ui
