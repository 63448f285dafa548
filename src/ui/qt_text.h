#pragma once
// Plain UTF-8 text of the model and runs as Qt text.

#include <string_view>

#include <QString>

namespace corvane::ui {

QString qstr(std::string_view s);

}  // namespace corvane::ui
