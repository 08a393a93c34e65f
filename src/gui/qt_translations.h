#pragma once

#include <QLocale>
#include <QTranslator>
#include <memory>

namespace corvane::gui {

// Qt's own words (file dialog, input dialog, standard buttons) for `locale`, or Simplified
// Chinese when Qt has none for it: the window speaks Chinese, so an English locale falls back
// too. Null when no translation is installed on this machine.
std::unique_ptr<QTranslator> LoadQtTranslation(const QLocale& locale);

}  // namespace corvane::gui
