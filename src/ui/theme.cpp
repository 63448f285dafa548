/*
 * Loads the application's style sheet and toggles the property its invalid look depends on.
 */
#include "ui/theme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStyle>
#include <QWidget>

namespace corvane::ui {

bool load_theme(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    // The sheet names its images as "theme:<file>", found next to it.
    QDir::setSearchPaths(QStringLiteral("theme"), {QFileInfo(path).absolutePath()});
    qApp->setStyleSheet(QString::fromUtf8(f.readAll()));
    return true;
}

void set_invalid_mark(QWidget* w, bool invalid) {
    // An unset property reads as false, so clearing an unmarked widget skips the re-polish.
    if (has_invalid_mark(w) == invalid) return;
    w->setProperty("invalid", invalid);
    // A changed dynamic property alone does not make Qt re-evaluate the sheet's selectors.
    w->style()->unpolish(w);
    w->style()->polish(w);
    w->update();
}

bool has_invalid_mark(const QWidget* w) { return w->property("invalid").toBool(); }

}  // namespace corvane::ui
