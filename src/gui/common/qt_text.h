#pragma once

#include <QString>
#include <initializer_list>
#include <string>
#include <string_view>

#include "text/text.h"

namespace corvane::gui {

// The core's UTF-8 texts as Qt shows them, carriage returns dropped: its line breaks are CR LF,
// and Qt breaks at LF alone.
inline QString DisplayText(const std::string& text) {
  QString shown = QString::fromStdString(text);
  shown.remove(QLatin1Char('\r'));
  return shown;
}

// A caption as stored, blanks and all.
inline QString Caption(const char* text) {
  return QString::fromUtf8(text);
}
inline QString Caption(const std::string& text) {
  return QString::fromStdString(text);
}

// A catalogue entry in the interface's language, as it is now.
inline QString Caption(const text::Text& entry) {
  return QString::fromStdString(text::Tr(entry));
}
inline QString Caption(const text::Text& entry, std::initializer_list<std::string_view> arguments) {
  return QString::fromStdString(text::Format(entry, arguments));
}

inline std::string CoreText(const QString& text) {
  return text.toStdString();
}

}  // namespace corvane::gui
