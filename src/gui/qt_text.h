#pragma once

#include <QString>
#include <string>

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

inline std::string CoreText(const QString& text) {
  return text.toStdString();
}

}  // namespace corvane::gui
