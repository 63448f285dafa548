#include "ui/help_windows.h"

#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWidget>

#include "runs/help_texts.h"

namespace corvane::ui {

namespace {

constexpr const char* kUserGuideResource = ":/corvane/README.md";
constexpr const char* kUserGuideStart = "Runs from the window";

QTextBrowser* open_text_window(QWidget* parent, const QString& name, const QString& title) {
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
    if (!readme.open(QIODevice::ReadOnly)) {
        text->setPlainText(QStringLiteral("The user guide is not built into this program."));
        return text->window();
    }
    text->setMarkdown(QString::fromUtf8(readme.readAll()));
    // The guide to the window, at the top of the page.
    text->scrollToAnchor(QString());
    if (text->find(QString::fromLatin1(kUserGuideStart))) {
        QTextCursor at = text->textCursor();
        at.clearSelection();
        text->setTextCursor(at);
        text->ensureCursorVisible();
    }
    return text->window();
}

}  // namespace corvane::ui
