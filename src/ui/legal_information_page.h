#pragma once
// The legal information page: Corvane's own licences, its contributors and
// the libraries the program is built with together with their licences, in
// one read-only text whose links open in the default web browser.

#include <functional>

#include <QFont>
#include <QSize>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include "ui/display.h"

class QEvent;
class QLabel;
class QMouseEvent;

namespace corvane::ui {

class ApplicationWindow;

// Opens a web page. The page's default hands the address to the desktop's
// browser (QDesktopServices::openUrl); tests pass their own.
using LinkOpener = std::function<void(const QUrl&)>;

// "Times New Roman" at the given points and the display scaling, falling
// back to another serif family where that one is not installed.
QFont legal_serif_font(const DisplayScaling& scaling, double points);

// The page's text area: read-only, 30 characters wide and 16 lines high at
// its font. The pointer is the arrow over a link and the I-beam elsewhere;
// a left click on a link emits anchorClicked (the browser itself follows no
// link).
class LegalText : public QTextBrowser {
    Q_OBJECT
public:
    explicit LegalText(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void update_pointer(const QPoint& viewport_pos);
};

class LegalInformationPage : public QWidget {
    Q_OBJECT
public:
    // Builds the holder with the heading "Legal Information" and the text
    // area, writes the five blocks of text with their styles and leaves the
    // text read-only. open_link receives the address of every clicked link;
    // an empty one opens it in the default browser. The fonts follow the
    // window's display scaling.
    LegalInformationPage(QWidget* parent, ApplicationWindow* window, LinkOpener open_link = {});

    QLabel* heading() const { return heading_; }
    LegalText* text_area() const { return text_; }

private:
    QLabel* heading_ = nullptr;
    LegalText* text_ = nullptr;
    LinkOpener open_link_;
};

}  // namespace corvane::ui
