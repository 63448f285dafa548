#include "ui/qt_text.h"

namespace corvane::ui {

QString qstr(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QString wrapping_tooltip(const QString& plain) {
    // Rich text wraps; "<qt>" marks it as rich text.
    return QStringLiteral("<qt>") + plain.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) +
           QStringLiteral("</qt>");
}

}  // namespace corvane::ui
