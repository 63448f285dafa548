#pragma once
// Plain UTF-8 text of the model and runs as Qt text.

#include <string_view>

#include <QString>

namespace corvane::ui {

QString qstr(std::string_view s);

// A plain text as a tooltip that wraps at the tooltip's width (a plain
// tooltip would stand on one line across the screen); its line breaks kept.
QString wrapping_tooltip(const QString& plain);

}  // namespace corvane::ui
