/*
 * Converts by pointer and length, so the view needs no terminating null.
 */
#include "ui/qt_text.h"

namespace corvane::ui {

QString qstr(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace corvane::ui
