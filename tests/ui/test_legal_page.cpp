/*
 * Drives the legal information page through real widgets and checks what its read-only text shows
 * and does. The fixture shows the page with a callback that stores requested addresses in a list,
 * so a click is judged by what it adds there and nothing is opened. Tests find a line of the
 * document by its text, turn a character position into a viewport point, and send mouse events to
 * that point. The checks cover the numbered references and their links, the pointer shape,
 * resistance to editing, and fonts and styles.
 */
#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QLabel>
#include <QList>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include "ui/display.h"
#include "ui/legal_information_page.h"

using namespace corvane::ui;

namespace {

// The page shown on its own, with an opener that records the addresses.
class LegalInformationPageTest : public ::testing::Test {
protected:
    // The page has to be laid out and on screen before text positions can be turned into points,
    // hence the fixed size and the wait for exposure. A failed assertion here keeps the test body
    // from running.
    void SetUp() override {
        page_ =
            std::make_unique<LegalInformationPage>(nullptr, nullptr, [this](const QUrl& url) { opened_.append(url); });
        page_->resize(900, 700);
        page_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page_.get()));
    }

    LegalText* text() const { return page_->text_area(); }
    QTextDocument* doc() const { return text()->document(); }

    // The first line whose text starts with prefix (an invalid block if none).
    QTextBlock line_starting(const QString& prefix) const {
        for (QTextBlock b = doc()->begin(); b.isValid(); b = b.next()) {
            if (b.text().startsWith(prefix)) return b;
        }
        return {};
    }

    // Position in the document of the middle of needle on that line.
    static int middle_of(const QTextBlock& line, const QString& needle) {
        const int at = line.text().indexOf(needle);
        EXPECT_GE(at, 0) << qPrintable(needle) << " not on " << qPrintable(line.text());
        // A document position is the line's start plus the offset in the line: a line starting at
        // 100 with a 10-character needle at offset 4 gives 109. The middle keeps the point clear
        // of the needle's edges.
        return line.position() + at + needle.size() / 2;
    }

    // Scrolls the character at pos into view and returns a viewport point on it.
    QPoint point_at(int pos) const {
        // ensureCursorVisible scrolls to the widget's own cursor, so the local cursor has to be
        // set on the widget first.
        QTextCursor c(doc());
        c.setPosition(pos);
        text()->setTextCursor(c);
        text()->ensureCursorVisible();
        // The rectangle is in viewport coordinates and so is read after scrolling. A later call
        // that scrolls makes points returned earlier stale.
        const QRect r = text()->cursorRect(c);
        // A cursor rectangle is a thin bar at the character's left edge; three pixels to the right
        // lands on the character itself.
        return {r.left() + 3, r.center().y()};
    }

    void move_to(const QPoint& p) const {
        // The event is delivered synchronously, so the pointer shape can be checked straight after
        // the call without moving the real mouse.
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(text()->viewport()->mapToGlobal(p)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(text()->viewport(), &move);
    }

    Qt::CursorShape pointer() const { return text()->viewport()->cursor().shape(); }

    void click(const QPoint& p, Qt::MouseButton button = Qt::LeftButton) const {
        QTest::mouseClick(text()->viewport(), button, Qt::NoModifier, p);
    }

    std::unique_ptr<LegalInformationPage> page_;
    // Addresses in the order they were requested. Comparing the whole list also catches an extra
    // or repeated opening.
    QList<QUrl> opened_;
};

// One numbered reference, as found in the text. The block is a handle into the document, so it is
// useful only while that document exists.
struct ReferenceLine {
    QTextBlock block;
    int number;
    QString address;
};

QList<ReferenceLine> reference_lines(QTextDocument* doc) {
    // Anchored at both ends, so the line must be just a bracketed number, one space and an address
    // without spaces. A library entry with a mark such as "[2]" inside other text does not match.
    static const QRegularExpression pattern(QStringLiteral(R"(^\[(\d+)\] (\S+)$)"));
    QList<ReferenceLine> lines;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const auto m = pattern.match(b.text());
        if (m.hasMatch()) lines.append({b, m.captured(1).toInt(), m.captured(2)});
    }
    return lines;
}

}  // namespace

TEST_F(LegalInformationPageTest, EveryLinkOpensThePageItShows) {
    const QList<ReferenceLine> refs = reference_lines(doc());
    // With two references or more, first() and last() are valid and name different lines.
    ASSERT_GE(refs.size(), 2);

    // References are numbered 1, 2, ... and every number is marked in the
    // library list, the marks first appearing in that same order.
    QList<int> marks;
    static const QRegularExpression mark(QStringLiteral(R"(\[(\d+)\])"));
    // The scan stops at the first reference line; otherwise the reference list's own numbers would
    // count as marks.
    for (QTextBlock b = doc()->begin(); b.isValid() && b != refs.first().block; b = b.next()) {
        for (auto it = mark.globalMatch(b.text()); it.hasNext();) {
            const int n = it.next().captured(1).toInt();
            // Repeats are dropped and first appearances keep their order: marks 1, 2, 1, 3 give 1,
            // 2, 3.
            if (!marks.contains(n)) marks.append(n);
        }
    }
    QList<int> numbers;
    for (const ReferenceLine& r : refs) numbers.append(r.number);
    QList<int> expected;
    // Comparing with 1 to n in order rules out gaps, duplicates and swapped numbers at once.
    for (int n = 1; n <= refs.size(); ++n) expected.append(n);
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(marks, expected);

    // Each address is a link to itself, drawn blue and underlined.
    for (const ReferenceLine& r : refs) {
        const QUrl url(r.address);
        EXPECT_TRUE(url.isValid() && url.scheme().startsWith(QLatin1String("http"))) << qPrintable(r.address);
        QTextCursor c(doc());
        c.setPosition(middle_of(r.block, r.address));
        const QTextCharFormat f = c.charFormat();
        EXPECT_TRUE(f.isAnchor()) << r.number;
        EXPECT_EQ(f.anchorHref(), r.address);
        EXPECT_EQ(f.foreground().color(), QColor(Qt::blue)) << r.number;
        EXPECT_TRUE(f.fontUnderline()) << r.number;
        // The bracketed number itself is no link.
        c.setPosition(r.block.position() + 1);
        // A cursor reports the format of the character before it, so one past the line's start
        // reads the opening bracket.
        EXPECT_FALSE(c.charFormat().isAnchor()) << r.number;
    }

    // Clicking the first and the last reference opens exactly their pages;
    // another button opens nothing.
    click(point_at(middle_of(refs.first().block, refs.first().address)), Qt::RightButton);
    EXPECT_TRUE(opened_.isEmpty());
    click(point_at(middle_of(refs.first().block, refs.first().address)));
    click(point_at(middle_of(refs.last().block, refs.last().address)));
    EXPECT_EQ(opened_, (QList<QUrl>{QUrl(refs.first().address), QUrl(refs.last().address)}));

    // The licence names in the first line open the licences' pages.
    opened_.clear();
    const QTextBlock first = doc()->begin();
    click(point_at(middle_of(first, QStringLiteral("GNU General Public License v3.0"))));
    click(point_at(middle_of(first, QStringLiteral("Creative Commons Attribution-ShareAlike 4.0"))));
    EXPECT_EQ(opened_, (QList<QUrl>{QUrl("https://www.gnu.org/licenses/gpl-3.0.html"),
                                    QUrl("https://creativecommons.org/licenses/by-sa/4.0/")}));
}

TEST_F(LegalInformationPageTest, PointerIsTheArrowOverALinkAndTheIBeamElsewhere) {
    // value(0) gives a default entry with an invalid block if there are no references, so the next
    // assertion ends the test instead of an out-of-range access.
    const ReferenceLine ref = reference_lines(doc()).value(0);
    ASSERT_TRUE(ref.block.isValid());
    const QPoint on_link = point_at(middle_of(ref.block, ref.address));
    const QPoint off_link = point_at(ref.block.position());  // on "[1]"

    EXPECT_EQ(pointer(), Qt::IBeamCursor);
    move_to(on_link);
    EXPECT_EQ(pointer(), Qt::ArrowCursor);
    // Going off the link and back on shows that the shape follows each move, not just the first.
    move_to(off_link);
    EXPECT_EQ(pointer(), Qt::IBeamCursor);
    move_to(on_link);
    EXPECT_EQ(pointer(), Qt::ArrowCursor);

    // Leaving the text area from a link restores the I-beam too.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(text()->viewport(), &leave);
    EXPECT_EQ(pointer(), Qt::IBeamCursor);
}

TEST_F(LegalInformationPageTest, TypingChangesNothing) {
    QApplication::setActiveWindow(page_.get());
    text()->setFocus(Qt::OtherFocusReason);
    // HTML is compared rather than plain text so that a change of formatting would show as well.
    const QString before = doc()->toHtml();
    ASSERT_FALSE(doc()->toPlainText().trimmed().isEmpty());

    QTest::keyClicks(text(), QStringLiteral("typed text"));
    for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return, Qt::Key_Tab}) {
        QTest::keyClick(text(), key);
    }
    // The clipboard is filled first so that the paste has something to insert.
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClick(text(), Qt::Key_V, Qt::ControlModifier);
    // With everything selected, a cut or backspace that took effect would empty the document.
    QTest::keyClick(text(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(text(), Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(text(), Qt::Key_Backspace);
    QTest::keyClick(text(), Qt::Key_Z, Qt::ControlModifier);

    EXPECT_EQ(doc()->toHtml(), before);
    EXPECT_TRUE(text()->isReadOnly());
}

TEST_F(LegalInformationPageTest, HeadingFontsAndStyledLines) {
    EXPECT_EQ(page_->heading()->text(), "Legal Information");
    EXPECT_EQ(page_->heading()->font().pixelSize(), points_to_pixels(DisplayScaling{}, 25));
    EXPECT_EQ(text()->font().pixelSize(), points_to_pixels(DisplayScaling{}, 15));
    // Without Times New Roman the fonts fall back to a serif family.
    const QString family = QFontInfo(page_->heading()->font()).family();
    // QFontInfo names the family really in use, which can differ from the one requested, so any of
    // these substitutes is accepted.
    const QStringList serif{"Times New Roman", "Liberation Serif", "DejaVu Serif", "Nimbus Roman", "Times"};
    EXPECT_TRUE(serif.contains(family)) << qPrintable(family);
    EXPECT_EQ(QFontInfo(text()->font()).family(), family);

    // The default offset of 1 reads the format of the line's first character. A missing line is
    // reported by its prefix.
    const auto format_in = [this](const QString& line_prefix, int offset = 1) {
        const QTextBlock b = line_starting(line_prefix);
        EXPECT_TRUE(b.isValid()) << qPrintable(line_prefix);
        QTextCursor c(doc());
        c.setPosition(b.position() + offset);
        return c.charFormat();
    };
    const QColor dark_blue(0, 0, 139);

    EXPECT_EQ(format_in("Contributors").foreground().color(), dark_blue);
    EXPECT_EQ(format_in("Libraries").foreground().color(), dark_blue);
    EXPECT_TRUE(format_in("Development").fontItalic());
    EXPECT_TRUE(format_in("Advice").fontItalic());
    EXPECT_TRUE(format_in("Standard libraries").fontItalic());
    EXPECT_TRUE(format_in("Other libraries").fontItalic());
    EXPECT_EQ(format_in("Development").font().pixelSize(), points_to_pixels(DisplayScaling{}, 15));

    // The styles stay on their lines: the lines that follow are plain.
    const QTextCharFormat bullet = format_in("\u25cf Corvane contributors");
    EXPECT_FALSE(bullet.fontItalic());
    EXPECT_NE(bullet.foreground().color(), dark_blue);
    EXPECT_FALSE(format_in("1. GNU C++").fontItalic());

    // The note's one bold word.
    const QTextBlock note = line_starting("The licences listed are");
    ASSERT_TRUE(note.isValid());
    QStringList bold;
    // A fragment is a run of text in one format, so bold that spilled onto a neighbouring space or
    // word would change the collected string.
    for (auto it = note.begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().fontWeight() >= QFont::Bold) bold.append(it.fragment().text());
    }
    EXPECT_EQ(bold, QStringList{"possible"});
}
