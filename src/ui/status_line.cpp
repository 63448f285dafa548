#include "ui/status_line.h"

#include <QLabel>
#include <QSizePolicy>
#include <QString>

namespace corvane::ui {

QLabel* new_status_line(QWidget* parent, const QString& name, const QString& text) {
    auto* line = new QLabel(parent);
    line->setObjectName(name);
    line->setAlignment(Qt::AlignCenter);
    // A long text (a stop with its hint) wraps within the width the page has
    // for the line and never widens the page.
    line->setWordWrap(true);
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    line->setSizePolicy(policy);
    show_line(line, text, false);
    return line;
}

void show_line(QLabel* line, const QString& text, bool yellow) {
    const QString colour = yellow ? QStringLiteral("yellow") : QStringLiteral("white");
    line->setText(text);
    line->setStyleSheet(QStringLiteral("QLabel { background-color: %1; }").arg(colour));
    line->setProperty("background", colour);
}

bool shown_on_yellow(const QLabel* line) { return line->property("background").toString() == QLatin1String("yellow"); }

}  // namespace corvane::ui
