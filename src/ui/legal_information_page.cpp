/*
 * Writes a styled, read-only text once, while the page is being constructed, and afterwards only
 * sets the pointer shape and passes on link clicks. The writing functions send spans through one
 * TextWriter into the text area's document. The library sections and the closing address list
 * share a References object: each mark taken while writing stores its address, so the list has to
 * be written last. A clicked link leaves the text area as anchorClicked and ends in the opener
 * stored by the page.
 */
#include "ui/legal_information_page.h"

#include <QColor>
#include <QDesktopServices>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QList>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>

#include "ui/application_window.h"
#include "ui/display.h"

namespace corvane::ui {

namespace {

// Distances in pixels, handed to the layouts as they are; only the two font sizes below go through
// the display scaling.
constexpr int kPagePadding = 50;     // around the holder
constexpr int kHeadingPadding = 10;  // around the heading
constexpr int kTextPadding = 30;     // around the text area
// Counted in widths of the digit 0 in the text font, see sizeHint().
constexpr int kTextColumns = 30;     // characters
constexpr int kTextLines = 16;
constexpr double kHeadingPoints = 25.0;
constexpr double kTextPoints = 15.0;

// The named text styles, applied to ranges of the text.
enum class Style { Plain, LicenceLink, ReferenceLink, ItalicHeading, ColouredHeading, BoldWord };

// A run of text in one style. The link is read for the two link styles only; format_of ignores it
// for the others.
struct Span {
    QString text;
    Style style = Style::Plain;
    QString link;  // address of a licence or reference link
};

// text_font: the serif font of the text, at the display scaling.
QTextCharFormat format_of(Style style, const QString& link, const QFont& text_font) {
    // Starts empty, so whatever a style does not set falls back to the document's default font and
    // colour. Plain text and links therefore carry no font of their own.
    QTextCharFormat f;
    switch (style) {
        case Style::Plain: break;
        case Style::LicenceLink:
        case Style::ReferenceLink:
            f.setForeground(QColor(Qt::blue));
            f.setFontUnderline(true);
            // The anchor and its address make the range a link: anchorAt() finds it and a click
            // emits anchorClicked. Colour and underline alone would only look like one.
            f.setAnchor(true);
            f.setAnchorHref(link);
            break;
        case Style::ItalicHeading:
            // The whole font is set first and the italic property after it; in the other order
            // FontPropertiesAll would overwrite the italic with the font's own upright setting.
            // BoldWord below keeps the same order for its weight.
            f.setFont(text_font, QTextCharFormat::FontPropertiesAll);
            f.setFontItalic(true);
            break;
        case Style::ColouredHeading:
            f.setForeground(QColor(0, 0, 139));  // dark blue
            break;
        case Style::BoldWord:
            f.setFont(text_font, QTextCharFormat::FontPropertiesAll);
            f.setFontWeight(QFont::Bold);
            break;
    }
    return f;
}

// Writes lines of styled spans at the end of a document; every line ends
// with a line break.
class TextWriter {
public:
    // The cursor moves along with what it inserts, so after this one move to the end every line
    // lands behind the one before it.
    TextWriter(QTextDocument* document, const QFont& text_font) : cursor_(document), text_font_(text_font) {
        cursor_.movePosition(QTextCursor::End);
    }

    void line(const QList<Span>& spans) {
        // Each span brings its complete format, so a link or bold word does not pass its style on
        // to the span after it.
        for (const Span& s : spans) cursor_.insertText(s.text, format_of(s.style, s.link, text_font_));
        // The break is written with an empty format, which keeps the style of the last span out of
        // the line that follows. An empty span list still gives an empty line.
        cursor_.insertText(QStringLiteral("\n"), QTextCharFormat());
    }
    // The whole text becomes one span without an address, so lines that contain links have to use
    // the span list overload.
    void line(const QString& text, Style style = Style::Plain) { line({{text, style, {}}}); }

private:
    QTextCursor cursor_;
    QFont text_font_;
};

// A library with the licence it is known to come under and the page where
// that licence (or the project's statement of it) can be read.
struct LibraryNotice {
    QString name;
    QString licence;
    QString address;
    QString remark;  // follows the reference mark, may be empty
};

// The libraries the programs link (their shared-library dependencies, plus
// Eigen, Boost, CLI11 and JSON for Modern C++, which are compiled in) and MINPACK, whose hybrid method
// the flow solve follows step for step. The licence statements follow the
// Debian copyright files of the packages the program is built with
// (/usr/share/doc/<package>/copyright).
QList<LibraryNotice> other_libraries() {
    return {
        {QStringLiteral("Qt 6 (Core, GUI, Widgets, SVG, Print Support)"),
         QStringLiteral("GNU Lesser General Public License v3.0"),
         QStringLiteral("https://www.gnu.org/licenses/lgpl-3.0.html"),
         {}},
        {QStringLiteral("QCustomPlot"),
         QStringLiteral("GNU General Public License v3.0 or later"),
         QStringLiteral("https://www.qcustomplot.com/"),
         {}},
        // The Minpack licence asks for this acknowledgment wherever
        // third-party acknowledgments appear in the software.
        {QStringLiteral("MINPACK (the hybrid method of hybrd)"),
         QStringLiteral("Minpack Copyright Notice (1999) University of Chicago, a BSD-like licence"),
         QStringLiteral("https://www.netlib.org/minpack/disclaimer"),
         QStringLiteral("; this product includes software developed by the University of "
                        "Chicago, as Operator of Argonne National Laboratory.")},
        {QStringLiteral("Eigen"),
         QStringLiteral("Mozilla Public License 2.0"),
         QStringLiteral("https://www.mozilla.org/en-US/MPL/2.0/"),
         {}},
        {QStringLiteral("Boost (Odeint)"),
         QStringLiteral("Boost Software License 1.0"),
         QStringLiteral("https://www.boost.org/LICENSE_1_0.txt"),
         {}},
        {QStringLiteral("libxlsxwriter"),
         QStringLiteral("BSD 2-Clause License"),
         QStringLiteral("https://libxlsxwriter.github.io/license.html"),
         {}},
        {QStringLiteral("libzip"),
         QStringLiteral("BSD 3-Clause License"),
         QStringLiteral("https://libzip.org/license/"),
         {}},
        {QStringLiteral("pugixml"),
         QStringLiteral("MIT License"),
         QStringLiteral("https://pugixml.org/license.html"),
         {}},
        {QStringLiteral("CLI11"),
         QStringLiteral("BSD 3-Clause License"),
         QStringLiteral("https://github.com/CLIUtils/CLI11/blob/main/LICENSE"),
         {}},
        {QStringLiteral("JSON for Modern C++"),
         QStringLiteral("MIT License"),
         QStringLiteral("https://github.com/nlohmann/json/blob/develop/LICENSE.MIT"),
         {}},
    };
}

// Lets unstyled pieces stand between styled ones in a span list.
Span plain(const QString& text) { return Span{text, Style::Plain, {}}; }

// Between the sections: a line with a blank.
void section_break(TextWriter& w) { w.line(QStringLiteral(" ")); }

// The reference marks of the libraries' licences, numbered in the order
// they appear, and the addresses they stand for.
struct References {
    // The address of mark [n] is at index n - 1; write_references relies on this.
    QStringList addresses;

    // The address is appended before the size is read, so the first call gives [1] and the second
    // [2]. Equal addresses are not merged: each call takes a new number.
    QString mark(const QString& address) {
        addresses.append(address);
        return QStringLiteral("[%1]").arg(addresses.size());
    }
};

// These licences are linked directly in the sentence and take no reference mark, so the numbering
// starts with the libraries.
void write_own_licences(TextWriter& w) {
    w.line({plain(QStringLiteral("Copyright \u00a9 the Corvane contributors. Corvane is free "
                                 "software under the ")),
            {QStringLiteral("GNU General Public License v3.0"), Style::LicenceLink,
             QStringLiteral("https://www.gnu.org/licenses/gpl-3.0.html")},
            plain(QStringLiteral(" or later; its pictures and documentation are available "
                                 "under the ")),
            {QStringLiteral("Creative Commons Attribution-ShareAlike 4.0 International"), Style::LicenceLink,
             QStringLiteral("https://creativecommons.org/licenses/by-sa/4.0/")},
            plain(QStringLiteral(" licence (CC BY-SA 4.0)."))});
}

void write_contributors(TextWriter& w) {
    const QString bullet = QStringLiteral("\u25cf ");
    w.line(QStringLiteral("Contributors"), Style::ColouredHeading);
    w.line(QStringLiteral("Development"), Style::ItalicHeading);
    w.line(bullet + QStringLiteral("Corvane contributors, see the project history"));
    w.line(QStringLiteral(" "));
    w.line(QStringLiteral("Advice"), Style::ItalicHeading);
    w.line(bullet + QStringLiteral("The teachers and students who try each release"));
}

// Must run before write_other_libraries to get marks [1] and [2]; the libraries listed there then
// continue at [3].
void write_standard_libraries(TextWriter& w, References& refs) {
    // The marks are taken in two statements because C++ does not fix the order in which function
    // arguments are evaluated. Inside the arg() call below the two numbers could be swapped.
    const QString gcc_mark = refs.mark(QStringLiteral("https://www.gnu.org/licenses/gcc-exception-3.1.html"));
    const QString libc_mark = refs.mark(QStringLiteral("https://www.gnu.org/licenses/old-licenses/lgpl-2.1.html"));
    w.line(QStringLiteral("Standard libraries, the C++ library under the GNU General Public "
                          "License v3.0 or later with the GCC Runtime Library Exception %1 and "
                          "the C library under the GNU Lesser General Public License v2.1 or "
                          "later %2:")
               .arg(gcc_mark, libc_mark),
           Style::ItalicHeading);
    w.line(
        QStringLiteral("1. GNU C++ Standard Library (libstdc++) with the GCC runtime library "
                       "(libgcc)"));
    w.line(QStringLiteral("2. GNU C Library (glibc)"));
}

void write_other_libraries(TextWriter& w, References& refs) {
    w.line(QStringLiteral("Other libraries:"), Style::ItalicHeading);
    const QList<LibraryNotice> libraries = other_libraries();
    // The list number and the reference mark run separately: the first library is number 1 but has
    // mark [3], the third has mark [5], because the standard libraries already took two marks.
    for (qsizetype i = 0; i < libraries.size(); ++i) {
        const LibraryNotice& lib = libraries[i];
        // The first arg() fills %1 with the list number. The four-argument call then fills %2 to
        // %5 in one pass, so a percent sign inside an inserted text is not mistaken for a place to
        // fill. An empty remark leaves nothing after the mark.
        w.line(QStringLiteral("%1. %2: \"%3\" %4%5")
                   .arg(i + 1)
                   .arg(lib.name, lib.licence, refs.mark(lib.address), lib.remark));
    }
}

void write_libraries(TextWriter& w, References& refs) {
    w.line(QStringLiteral("Libraries"), Style::ColouredHeading);
    w.line({plain(QStringLiteral("The licences listed are ")),
            {QStringLiteral("possible"), Style::BoldWord, {}},
            plain(QStringLiteral(" licences of each library, as found in the Debian copyright "
                                 "files (/usr/share/doc/<package>/copyright) of the packages "
                                 "the program is built with."))});
    w.line(QString());
    write_standard_libraries(w, refs);
    w.line(QString());
    write_other_libraries(w, refs);
    w.line(QString());
}

void write_references(TextWriter& w, const References& refs) {
    // Index i is printed as [i + 1], the number mark() returned for that address. The address
    // serves both as the visible text and as the link's target.
    for (qsizetype i = 0; i < refs.addresses.size(); ++i) {
        const QString& address = refs.addresses[i];
        w.line({plain(QStringLiteral("[%1] ").arg(i + 1)), {address, Style::ReferenceLink, address}});
    }
}

// The page's text: our own licences, the contributors, the libraries and
// the addresses of their licences.
void write_legal_text(QTextDocument* document, const QFont& text_font) {
    TextWriter w(document, text_font);
    write_own_licences(w);
    section_break(w);
    write_contributors(w);
    section_break(w);
    // Filled by write_libraries and read by write_references; swapping those two calls would leave
    // the address list empty.
    References refs;
    write_libraries(w, refs);
    write_references(w, refs);
}

}  // namespace

QFont legal_serif_font(const DisplayScaling& scaling, double points) {
    QFont f = scaled_font(scaling, QStringLiteral("Times New Roman"), points);
    // Replaces the single family with a list tried in order and keeps the scaled size. The style
    // hint below guides the choice when none of the five is installed.
    f.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                   QStringLiteral("DejaVu Serif"), QStringLiteral("Nimbus Roman"), QStringLiteral("Times")});
    f.setStyleHint(QFont::Serif);
    return f;
}

LegalText::LegalText(QWidget* parent) : QTextBrowser(parent) {
    setObjectName(QStringLiteral("legal_text"));
    setReadOnly(true);
    // Without this the browser would take a clicked address as its next document and replace the
    // legal text. anchorClicked is still emitted, which is all the page needs.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
    // Set after setReadOnly, which chooses interaction flags of its own. Text can be selected and
    // copied with the mouse, and links can be reached by mouse or keyboard.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Always shown, so the width left for the text does not depend on its length and sizeHint()
    // can count the bar in.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, move events arrive only while a button is held, and the pointer would not
    // change over a link.
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::IBeamCursor);
}

// Text size plus the margin and frame on both sides, and the scroll bar in the width. With a digit
// 10 pixels wide, lines of 20, a margin of 4, a frame of 1 and a bar of 15, this gives 300 + 8 + 2
// + 15 = 325 by 320 + 8 + 2 = 330. There is no horizontal bar to add to the height.
QSize LegalText::sizeHint() const {
    const QFontMetrics fm(font());
    const int frame = 2 * frameWidth();
    const int margin = 2 * static_cast<int>(document()->documentMargin());
    const int scroll_bar = verticalScrollBar()->sizeHint().width();
    return {kTextColumns * fm.horizontalAdvance(QLatin1Char('0')) + margin + frame + scroll_bar,
            kTextLines * fm.lineSpacing() + margin + frame};
}

void LegalText::update_pointer(const QPoint& viewport_pos) {
    const Qt::CursorShape shape = anchorAt(viewport_pos).isEmpty() ? Qt::IBeamCursor : Qt::ArrowCursor;
    // Compared with the pointer the viewport really has, because the browser's own handling may
    // have changed it just before.
    if (viewport()->cursor().shape() != shape) viewport()->setCursor(shape);
}

void LegalText::mouseMoveEvent(QMouseEvent* event) {
    // The browser shows its own pointer over links; ours wins because it is
    // set after.
    QTextBrowser::mouseMoveEvent(event);
    // The event position is already in viewport coordinates, as anchorAt() expects.
    update_pointer(event->position().toPoint());
}

bool LegalText::viewportEvent(QEvent* event) {
    const bool handled = QTextBrowser::viewportEvent(event);
    // Leaving from a link brings no further move event, so the arrow would otherwise stay set.
    // This comes after the base class has handled the event, so that its pointer does not win.
    if (event->type() == QEvent::Leave) viewport()->setCursor(Qt::IBeamCursor);
    return handled;
}

LegalInformationPage::LegalInformationPage(QWidget* parent, ApplicationWindow* window, LinkOpener open_link)
    : QWidget(parent),
      open_link_(open_link ? std::move(open_link)
                           : LinkOpener([](const QUrl& url) { QDesktopServices::openUrl(url); })) {
    setObjectName(QStringLiteral("LegalInformationPage"));
    // Read once; both fonts below are made from this value and are not updated by this class
    // later.
    const DisplayScaling scaling = display_of(window).scaling;

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(kPagePadding, kPagePadding, kPagePadding, kPagePadding);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);

    auto* holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("legal_holder"));
    grid->addWidget(holder, 0, 0);

    // Heading padding and text padding meet between the two rows.
    auto* inner = new QGridLayout(holder);
    inner->setContentsMargins(kTextPadding, kHeadingPadding, kTextPadding, kTextPadding);
    // 10 pixels below the heading plus 30 above the text give 40 between the rows.
    inner->setVerticalSpacing(kHeadingPadding + kTextPadding);
    inner->setColumnStretch(0, 1);
    // The text row takes all spare height, so the heading keeps its own.
    inner->setRowStretch(1, 1);

    heading_ = new QLabel(QStringLiteral("Legal Information"), holder);
    heading_->setFont(legal_serif_font(scaling, kHeadingPoints));
    inner->addWidget(heading_, 0, 0, Qt::AlignHCenter);

    text_ = new LegalText(holder);
    const QFont text_font = legal_serif_font(scaling, kTextPoints);
    // The widget's font is the one sizeHint() measures and the one shown by spans without a font
    // of their own. The same font goes to the writer for the italic and bold styles, so that sizes
    // match within the text.
    text_->setFont(text_font);
    write_legal_text(text_->document(), text_font);
    // The writer used a cursor of its own, and inserting can carry the view's cursor along to the
    // end. Moving it back opens the page at its first line.
    text_->moveCursor(QTextCursor::Start);
    inner->addWidget(text_, 1, 0);

    // The constructor has put a callable into open_link_ even when the caller gave none, so it can
    // be called here without a check.
    connect(text_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { open_link_(url); });
}

}  // namespace corvane::ui
