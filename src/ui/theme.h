#pragma once
// The "light" widget theme: a style sheet in the asset folder, plus the
// dynamic property by which it draws an entry as invalid.

#include <QString>

class QWidget;

namespace corvane::ui {

inline constexpr const char* kLightThemeFile = "light.qss";

// Reads the style sheet at path and applies it to the whole application.
// Returns false (and leaves the current look) when the file cannot be read.
bool load_theme(const QString& path);

// Marks or clears the invalid look of a widget (property "invalid") and
// re-polishes it so the style sheet takes the change.
void set_invalid_mark(QWidget* w, bool invalid);
bool has_invalid_mark(const QWidget* w);

}  // namespace corvane::ui
