#include <vector>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "ui/input_widgets.h"
#include "ui_test_support.h"

using corvane::ui::Dropdown;
using corvane::ui::FilenameInput;
using corvane::ui::Number;
using corvane::ui::NumberInput;
using corvane::ui::testing::Host;
using corvane::ui::testing::WarningCapture;

namespace {

NumberInput* feed_flow(Host& host) {
    return host.add(new NumberInput(host.window(), 45, 15, 100, "Feed Flow Rate", 30, true, {}, " L/h"));
}

}  // namespace

// Typing shows the error while the entry has the focus; leaving corrects the
// text and always ends neutral.
TEST(NumberInput, TypingThenLeaving) {
    const struct {
        const char* name;
        Number def, min, max;
        const char* typed;
        const char* error_while_typing;  // "" for none
        const char* text_after_leaving;
    } cases[] = {
        {"above range", 45, 15, 100, "150", "Range: 15-100", "100"},
        {"below range", 45, 15, 100, "5", "Range: 15-100", "15"},
        {"letters", 45, 15, 100, "abc", "Invalid Number", "45"},
        {"empty reads as 0, out of range", 45, 15, 100, "", "Range: 15-100", "45"},
        {"empty reads as 0, in range", 45, 0, 100, "", "", "45"},
        {"exponent kept as typed", 45, 15, 100, "1e2", "", "1e2"},
        {"real bounds in the message", 0.15, 0.1, 0.6, "0.65", "Range: 0.1-0.6", "0.6"},
        {"real value above whole bound", 10, 1, 25, "25.5", "Range: 1-25", "25"},
        {"blanks around a number", 45, 15, 100, " 20 ", "", " 20 "},
        {"overflow is out of range", 45, 15, 100, "1e999", "Range: 15-100", "100"},
        {"nan is not a number", 45, 15, 100, "nan", "Invalid Number", "45"},
        {"minus alone", 0.0, -1.0, 1.0, "-", "Invalid Number", "0.0"},
        {"negative inside", 0.0, -1.0, 1.0, "-0.5", "", "-0.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Host host;
        auto* in = host.add(new NumberInput(host.window(), c.def, c.min, c.max, "X"));
        ASSERT_TRUE(host.show());

        QSignalSpy committed(in, &NumberInput::committed);
        host.type_over(in->entry(), QString::fromUtf8(c.typed));
        EXPECT_TRUE(in->has_focus());
        EXPECT_EQ(in->text(), QString::fromUtf8(c.typed)) << "the check never changes the text";
        EXPECT_EQ(in->error_text(), QString::fromUtf8(c.error_while_typing));
        EXPECT_EQ(in->is_invalid(), *c.error_while_typing != '\0');
        EXPECT_EQ(committed.count(), 0);

        host.leave();
        EXPECT_FALSE(in->has_focus());
        EXPECT_EQ(in->text(), QString::fromUtf8(c.text_after_leaving));
        EXPECT_EQ(in->error_text(), QString());
        EXPECT_FALSE(in->is_invalid());
        // Told once, with the number the entry now shows.
        ASSERT_EQ(committed.count(), 1);
        EXPECT_DOUBLE_EQ(committed[0][0].toDouble(), in->get());

        // Return puts the typed value in force as leaving does, the focus kept.
        host.type_over(in->entry(), QString::fromUtf8(c.typed));
        QTest::keyClick(in->entry(), Qt::Key_Return);
        host.settle();
        EXPECT_TRUE(in->has_focus());
        EXPECT_EQ(in->text(), QString::fromUtf8(c.text_after_leaving));
        EXPECT_EQ(in->error_text(), QString());
        ASSERT_EQ(committed.count(), 2);
        EXPECT_DOUBLE_EQ(committed[1][0].toDouble(), in->get());
    }
}

// get never fails: it corrects the text like leaving does, returns the
// number shown and ends neutral, whether or not the entry had an error.
TEST(NumberInput, GetNormalises) {
    const struct {
        const char* text;
        double value;
        const char* text_after;
    } cases[] = {
        {"150", 100, "100"}, {"5", 15, "15"},  {"abc", 45, "45"},         {"", 45, "45"},
        {"1e2", 100, "1e2"}, {"50", 50, "50"}, {"20.25", 20.25, "20.25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Host host;
        auto* in = feed_flow(host);
        ASSERT_TRUE(host.show());
        host.type_over(in->entry(), QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(in->get(), c.value);
        EXPECT_EQ(in->text(), QString::fromUtf8(c.text_after));
        EXPECT_FALSE(in->is_invalid());
        EXPECT_EQ(in->error_text(), QString());
        EXPECT_TRUE(in->has_focus()) << "reading does not take the focus away";
    }
}

TEST(NumberInput, CaptionLineFollowsBoundsAndCaption) {
    Host host;
    auto* flow = feed_flow(host);
    auto* temp =
        host.add(new NumberInput(host.window(), 25, 20, 90, "Feed Temperature", 30, true, {}, QStringLiteral("°C")));
    auto* eff = host.add(new NumberInput(host.window(), 55, 50, 60, "Reboiler Efficiency", 30, true, {}, "%"));
    auto* time = host.add(new NumberInput(host.window(), 10, 1, 25, "Simulation Time (min)"));
    EXPECT_EQ(flow->caption_line(), "Feed Flow Rate (15-100 L/h)");
    EXPECT_EQ(temp->caption_line(), QStringLiteral("Feed Temperature (20-90°C)"));
    EXPECT_EQ(eff->caption_line(), "Reboiler Efficiency (50-60%)");
    EXPECT_EQ(time->caption_line(), "Simulation Time (min)");
    EXPECT_EQ(flow->text(), "45");

    flow->set(100);
    flow->update_bounds(28, 83);
    EXPECT_EQ(flow->text(), "83");
    EXPECT_EQ(flow->caption_line(), "Feed Flow Rate (28-83 L/h)");

    flow->update_bounds(0.7, 4);
    EXPECT_EQ(flow->caption_line(), "Feed Flow Rate (0.7-4 L/h)");
    EXPECT_EQ(flow->text(), "4");

    flow->update_label("Feed Flow");
    EXPECT_EQ(flow->caption_line(), "Feed Flow (0.7-4 L/h)");

    // A disabled entry still follows the program.
    flow->disable();
    EXPECT_FALSE(flow->entry()->isEnabled());
    flow->update_bounds(15, 100);
    EXPECT_EQ(flow->caption_line(), "Feed Flow (15-100 L/h)");
    EXPECT_TRUE(flow->set(60.5));
    EXPECT_EQ(flow->text(), "60.5");
    flow->enable();
    EXPECT_TRUE(flow->entry()->isEnabled());
}

TEST(NumberInput, SetAndUpdateDefaultRefuseValuesOutsideTheBounds) {
    Host host;
    auto* in = feed_flow(host);

    {
        WarningCapture warnings;
        EXPECT_FALSE(in->set(120));
        EXPECT_EQ(in->text(), "45");
        ASSERT_EQ(warnings.lines().size(), 1);
        EXPECT_EQ(warnings.lines()[0], "New Value is outside of currently set bounds\nNew Value:120\nBounds: 15-100");
    }
    {
        WarningCapture warnings;
        EXPECT_FALSE(in->update_default(10));
        EXPECT_EQ(in->default_value(), Number(45));
        ASSERT_EQ(warnings.lines().size(), 1);
        EXPECT_EQ(warnings.lines()[0],
                  "New Default is outside of currently set bounds\nNew Default:10.0\nBounds: 15-100");
    }

    // In bounds: the form given is the form shown; the default turns real.
    EXPECT_TRUE(in->set(50));
    EXPECT_EQ(in->text(), "50");
    EXPECT_TRUE(in->set(50.0));
    EXPECT_EQ(in->text(), "50.0");
    EXPECT_TRUE(in->update_default(45));
    EXPECT_EQ(in->text(), "45.0");
    EXPECT_EQ(in->default_value(), Number(45.0));

    // The new default is what unreadable text turns into.
    Host::settle();
    in->entry()->setText("x");
    EXPECT_DOUBLE_EQ(in->get(), 45.0);
    EXPECT_EQ(in->text(), "45.0");
}

TEST(NumberInput, ChangeHandlerSeesEachValidValueWhileTyping) {
    Host host;
    std::vector<double> seen;
    auto* in = host.add(new NumberInput(host.window(), 7, 1, 100, "Number of Stages", 30, true,
                                        [&seen](double v) { seen.push_back(v); }));
    ASSERT_TRUE(host.show());

    host.type_over(in->entry(), "");  // 0 is out of range: no call
    EXPECT_TRUE(seen.empty());
    // Events are settled after each key because the check runs later than the key press. Keys sent
    // in one go could be checked only against the final text, and the handler would miss the
    // values in between.
    QTest::keyClick(in->entry(), Qt::Key_2);
    Host::settle();
    QTest::keyClick(in->entry(), Qt::Key_5);
    Host::settle();
    QTest::keyClick(in->entry(), Qt::Key_0);  // 250: out of range, no call
    Host::settle();
    QTest::keyClick(in->entry(), Qt::Key_Backspace);  // 25 again
    Host::settle();
    QTest::keyClicks(in->entry(), "x");  // unreadable, no call
    Host::settle();
    // The second 25 comes from the Backspace: 250 was never reported, and returning to the last
    // reported value still counts as a call.
    EXPECT_EQ(seen, (std::vector<double>{2, 25, 25}));

    // Setting by program and leaving do not call it.
    seen.clear();
    // This also replaces the unreadable "25x", so the entry is left with a valid number.
    in->set(30);
    host.leave();
    EXPECT_TRUE(seen.empty());
}

// The name check while typing, get, and the correction on leaving.
TEST(FilenameInput, ChecksCorrectsAndKeepsCapitals) {
    const QString too_long(26, QLatin1Char('a'));
    const QString at_limit(25, QLatin1Char('b'));
    const struct {
        QString typed;
        QString error;
        QString after_leaving;
    } cases[] = {
        {"Run_A-2", "", "Run_A-2"},
        {at_limit, "", at_limit},
        {"my run", "Use only (A-Z), (0-9), (-), (_)", "Data"},
        {"run.1", "Use only (A-Z), (0-9), (-), (_)", "Data"},
        {QStringLiteral("Über"), "Use only (A-Z), (0-9), (-), (_)", "Data"},
        {too_long, "Exceeds 25 Character Limit", "Data"},
        // The character check comes before the length check.
        {too_long + " ", "Use only (A-Z), (0-9), (-), (_)", "Data"},
        {"", "Empty Filename", "Data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Host host;
        auto* name = host.add(new FilenameInput(host.window(), "Enter Simulation File Name", "Data"));
        ASSERT_TRUE(host.show());

        host.type_over(name->entry(), c.typed);
        EXPECT_EQ(name->error_text(), c.error);
        EXPECT_EQ(name->is_invalid(), !c.error.isEmpty());
        // get only reports; the text comes back exactly as typed.
        EXPECT_EQ(name->get(), c.typed);
        EXPECT_EQ(name->error_text(), c.error);

        host.leave();
        EXPECT_EQ(name->text(), c.after_leaving);
        EXPECT_EQ(name->error_text(), QString());
        EXPECT_FALSE(name->is_invalid());
    }
}

TEST(FilenameInput, CheckWaitsForTheKeyAndHonoursTheLimit) {
    Host host;
    // The last argument replaces the limit of 25, and the message quotes it: four letters fail,
    // three pass.
    auto* name = host.add(new FilenameInput(host.window(), "Name", "Data", 3));
    ASSERT_TRUE(host.show());
    host.type_over(name->entry(), "abcd");
    EXPECT_EQ(name->error_text(), "Exceeds 3 Character Limit");
    QTest::keyClick(name->entry(), Qt::Key_Backspace);
    Host::settle();
    EXPECT_EQ(name->error_text(), QString()) << "the check sees the text after the key";

    name->set("");  // by program: no check until read or typed
    EXPECT_EQ(name->error_text(), QString());
    // The order matters: this read runs the check that sets the error expected next. The empty
    // name is returned as it is, without falling back to "Data".
    EXPECT_EQ(name->get(), QString());
    EXPECT_EQ(name->error_text(), "Empty Filename");
    name->disable();
    EXPECT_FALSE(name->entry()->isEnabled());
}

TEST(Dropdown, PickCallsHandlerEvenForTheSameEntrySetNever) {
    Host host;
    QStringList picks;
    auto* mode = host.add(new Dropdown(host.window(), {"Startup", "Transient", "Transient from Default"},
                                       "Operation Mode", 25, [&picks](const QString& s) { picks.append(s); }));
    auto* bare = host.add(new Dropdown(host.window(), {"a", "b"}));
    ASSERT_TRUE(host.show());
    EXPECT_EQ(mode->get(), "Startup");
    ASSERT_NE(mode->caption_label(), nullptr);
    EXPECT_EQ(mode->caption_label()->text(), "Operation Mode");
    EXPECT_EQ(bare->caption_label(), nullptr);

    // Return opens the list as Space does, and focuses the button.
    QComboBox* combo = mode->combo_box();
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_TRUE(combo->view()->isVisible());
    // Picking the entry already shown.
    QTest::keyClick(combo->view(), Qt::Key_Return);
    EXPECT_FALSE(combo->view()->isVisible());
    EXPECT_TRUE(combo->hasFocus());
    EXPECT_EQ(picks, QStringList{"Startup"});

    // Picking another entry from the list.
    combo->showPopup();
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    EXPECT_EQ(picks, (QStringList{"Startup", "Transient"}));
    EXPECT_EQ(mode->get(), "Transient");

    mode->set("Transient from Default");
    EXPECT_EQ(mode->get(), "Transient from Default");
    EXPECT_EQ(picks.size(), 2) << "set never calls the handler";

    mode->disable();
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_EQ(mode->get(), "Transient from Default");
}

// On the closed button the value never changes: the keys that open the list
// only open it, the keys and letters with which a combo box would step to
// another entry do nothing, and so does the wheel. Set to the middle entry,
// so any step would show.
TEST(Dropdown, ClosedListChangesOnlyByAPick) {
    const struct {
        const char* name;
        Qt::Key key;
        bool opens_list;
    } cases[] = {
        {"Return", Qt::Key_Return, true},   {"Space", Qt::Key_Space, true},         {"Down", Qt::Key_Down, true},
        {"Up", Qt::Key_Up, true},           {"Home", Qt::Key_Home, false},          {"End", Qt::Key_End, false},
        {"Page Up", Qt::Key_PageUp, false}, {"Page Down", Qt::Key_PageDown, false}, {"letter S", Qt::Key_S, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Host host;
        QStringList picks;
        auto* mode = host.add(new Dropdown(host.window(), {"Startup", "Transient", "Transient from Default"},
                                           "Operation Mode", 25, [&picks](const QString& s) { picks.append(s); }));
        ASSERT_TRUE(host.show());
        mode->set("Transient");
        QComboBox* combo = mode->combo_box();
        combo->setFocus(Qt::TabFocusReason);

        QTest::keyClick(combo, c.key);
        EXPECT_EQ(combo->view()->isVisible(), c.opens_list);
        EXPECT_EQ(mode->get(), "Transient");
        EXPECT_TRUE(picks.isEmpty());
        combo->hidePopup();
    }
}

TEST(Dropdown, WheelOverTheClosedButtonDoesNothing) {
    Host host;
    QStringList picks;
    auto* system =
        host.add(new Dropdown(host.window(), {"Ethanol-Water System", "Methanol-Isopropanol System"},
                              "Binary Distillation System", 30, [&picks](const QString& s) { picks.append(s); }));
    auto* typed = host.add(new NumberInput(host.window(), 1, 0.5, 4.5, "Reflux Ratio"));
    ASSERT_TRUE(host.show());
    host.type_over(typed->entry(), "3");

    // Wheel turns over the button, both ways, as the window routes them.
    QComboBox* combo = system->combo_box();
    const QPointF at = combo->mapTo(host.window(), combo->rect().center());
    for (const int delta : {-120, 120, -120}) {
        QWheelEvent turn(at, combo->mapToGlobal(combo->rect().center()), QPoint(), QPoint(0, delta), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(host.window()->windowHandle(), &turn);
    }
    EXPECT_EQ(system->get(), "Ethanol-Water System");
    EXPECT_TRUE(picks.isEmpty());
    // Nor does a turn take the focus from the entry being typed in (the
    // window system gives a widget with wheel focus the focus on a turn).
    EXPECT_NE(combo->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus);
    EXPECT_TRUE(typed->entry()->hasFocus());
    EXPECT_EQ(typed->text(), "3");
}
