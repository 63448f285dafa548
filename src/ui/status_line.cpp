#include "ui/status_line.h"

#include <QLabel>
#include <QSizePolicy>
#include <QString>
#include <QStringList>

namespace corvane::ui {

QLabel* new_status_line(QWidget* parent, const QString& name, const QString& text, int room_in_lines) {
    auto* line = new QLabel(parent);
    line->setObjectName(name);
    line->setAlignment(Qt::AlignCenter);
    // A long text (a stop with its hint) wraps within the width the page has
    // for the line and never widens the page.
    line->setWordWrap(true);
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    line->setSizePolicy(policy);
    // The room its longest texts take, from the start, so that the page does
    // not grow when they come.
    const QString lines = QStringList(room_in_lines, QStringLiteral("X")).join(QLatin1Char('\n'));
    const QMargins frame = line->contentsMargins();
    line->setMinimumHeight(line->fontMetrics().boundingRect(QRect(0, 0, 1000, 1000), 0, lines).height() + frame.top() +
                           frame.bottom() + 2 * line->margin() + 2);
    show_line(line, text, false);
    return line;
}

void show_line(QLabel* line, const QString& text, bool yellow) {
    const QString colour = yellow ? QStringLiteral("yellow") : QStringLiteral("white");
    line->setText(text);
    line->setStyleSheet(QStringLiteral("QLabel { background-color: %1; }").arg(colour));
    line->setProperty("background", colour);
}

// A label that show_line never wrote lacks the property and reads as not yellow.
bool shown_on_yellow(const QLabel* line) { return line->property("background").toString() == QLatin1String("yellow"); }

}  // namespace corvane::ui
