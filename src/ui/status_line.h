#pragma once
// The page's information and warning lines: a centred text on yellow or on
// white, wrapped within the width the page gives the line.

class QLabel;
class QString;
class QWidget;

namespace corvane::ui {

// A new line on `parent`, named `name`, showing `text` on white, with room
// for that many lines of text.
QLabel* new_status_line(QWidget* parent, const QString& name, const QString& text, int room_in_lines = 1);

// Writes `text` on `line`, on yellow or on white; the colour is also kept as
// the line's "background" property.
void show_line(QLabel* line, const QString& text, bool yellow);

// Whether `line` was last written on yellow.
bool shown_on_yellow(const QLabel* line);

}  // namespace corvane::ui
