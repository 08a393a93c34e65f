#include "gui/qt_translations.h"

#include <QLibraryInfo>
#include <QString>

namespace corvane::gui {

std::unique_ptr<QTranslator> LoadQtTranslation(const QLocale& locale) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto translator = std::make_unique<QTranslator>();
  // Qt's source words are English: an English "translation" would leave them as they are.
  if (locale.language() != QLocale::English && locale.language() != QLocale::C &&
      translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
    return translator;
  }
  if (translator->load(QStringLiteral("qtbase_zh_CN"), folder)) return translator;
  return nullptr;
}

}  // namespace corvane::gui
