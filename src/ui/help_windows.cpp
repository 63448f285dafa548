/*
 * Opens the help pages, each call in a new window holding a single text browser. Both pages share
 * one helper that builds and shows the window; the callers then fill in the text and return the
 * browser's top-level window.
 */
#include "ui/help_windows.h"

#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWidget>

#include "texts/help_texts.h"

namespace corvane::ui {

namespace {

constexpr const char* kUserGuideFolder = ":/corvane/docs";
constexpr const char* kUserGuideResource = ":/corvane/docs/user-guide.md";

QTextBrowser* open_text_window(QWidget* parent, const QString& name, const QString& title) {
    // Qt::Window makes this a window of its own despite the parent, which still deletes it when it
    // is itself destroyed.
    auto* window = new QWidget(parent, Qt::Window);
    window->setObjectName(name);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(title);
    auto* text = new QTextBrowser(window);
    text->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text);
    window->resize(760, 620);
    window->show();
    return text;
}

}  // namespace

QWidget* open_figures_help(QWidget* parent) {
    QTextBrowser* text =
        open_text_window(parent, QStringLiteral("figuresHelp"), QStringLiteral("What the figures show"));
    text->setPlainText(QString::fromStdString(figures_help_text()));
    return text->window();
}

QWidget* open_user_guide(QWidget* parent) {
    QTextBrowser* text = open_text_window(parent, QStringLiteral("userGuide"), QStringLiteral("User guide"));
    QFile readme(QString::fromLatin1(kUserGuideResource));
    // The window is already open here, so a missing resource is told inside it and the caller
    // still gets a window.
    if (!readme.open(QIODevice::ReadOnly)) {
        text->setPlainText(QStringLiteral("The user guide is not built into this program."));
        return text->window();
    }
    // Its pictures are found beside it, its links to other documents lead nowhere.
    text->setSearchPaths({QString::fromLatin1(kUserGuideFolder)});
    // Set after the search path, so that relative picture names can be resolved when the page is
    // laid out.
    text->setMarkdown(QString::fromUtf8(readme.readAll()));
    return text->window();
}

}  // namespace corvane::ui
