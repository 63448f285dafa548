#pragma once
// Helpers for driving the widgets as a user would: a shown, active window
// holding the widget under test and a second entry to move the focus to, and
// typing that goes through real key events.

#include <algorithm>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "ui/input_widgets.h"

namespace corvane::ui::testing {

class Host {
public:
    Host() : layout_(new QVBoxLayout(&window_)), other_(new QLineEdit(&window_)) {}

    template <class W>
    W* add(W* w) {
        layout_->addWidget(w);
        return w;
    }
    QWidget* window() { return &window_; }

    // Shows the window and makes it active so that focus changes arrive.
    bool show() {
        layout_->addWidget(other_);
        window_.show();
        QApplication::setActiveWindow(&window_);
        window_.activateWindow();
        return QTest::qWaitForWindowActive(&window_);
    }

    // Focuses entry, selects its text and types text over it (an empty text
    // deletes the selection with Backspace), then lets the delayed checks run.
    void type_over(QLineEdit* entry, const QString& text) {
        entry->setFocus(Qt::TabFocusReason);
        entry->selectAll();
        if (text.isEmpty()) {
            QTest::keyClick(entry, Qt::Key_Backspace);
        } else {
            QTest::keyClicks(entry, text);
        }
        settle();
    }

    // Moves the focus away from the widget under test.
    void leave() {
        other_->setFocus(Qt::TabFocusReason);
        settle();
    }

    // Runs the event loop until the entries' delayed checks, started by the
    // last key, are due, and then once more: they have run when it returns,
    // however long a loaded machine kept this process from running. (Waiting
    // for a span of time alone is not enough: the span may pass while the
    // process sleeps, before the loop ever sees the checks due.)
    static void settle() {
        constexpr int kLongestCheckDelayMs = std::max(kNumberCheckDelayMs, kFilenameCheckDelayMs);
        QElapsedTimer waited;
        waited.start();
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        } while (!waited.hasExpired(kLongestCheckDelayMs + 1));
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

private:
    QWidget window_;
    QVBoxLayout* layout_;
    QLineEdit* other_;
};

// Collects the warnings written while it lives.
class WarningCapture {
public:
    WarningCapture() {
        previous_ = qInstallMessageHandler(&WarningCapture::handler);
        messages().clear();
    }
    ~WarningCapture() { qInstallMessageHandler(previous_); }
    QStringList lines() const { return messages(); }

private:
    static QStringList& messages() {
        static QStringList m;
        return m;
    }
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (type == QtWarningMsg) messages().append(msg);
    }
    QtMessageHandler previous_ = nullptr;
};

// A pick from a selector's list, as the user makes it.
inline void pick(Dropdown* d, const QString& choice) {
    QComboBox* combo = d->combo_box();
    const int index = combo->findText(choice);
    ASSERT_GE(index, 0) << choice.toStdString();
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// The background an information or warning line is shown on.
inline QString background(QLabel* line) { return line->property("background").toString(); }

}  // namespace corvane::ui::testing
