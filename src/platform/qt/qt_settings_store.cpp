/*
 * Reads and writes per-user settings through QSettings. Each call opens a fresh QSettings under
 * the organisation and the given application name.
 */
#include "platform/qt/qt_settings_store.h"

#include <QSettings>

namespace corvane::platform::qt {

namespace {

QString Path(const std::string& section, const std::string& key) {
  // Section and key join into one QSettings path. Section "port" and key "device" become
  // "port/device", the key inside group port.
  return QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(key);
}

}  // namespace

std::optional<std::string> QtSettingsStore::Get(const std::string& application,
                                                const std::string& section,
                                                const std::string& key) const {
  const QSettings settings(QSettings::UserScope, kOrganisation,
                           QString::fromStdString(application));
  const QVariant value = settings.value(Path(section, key));
  // A key that was never written gives an invalid value and so no result, not an empty string.
  if (!value.isValid()) return std::nullopt;
  return value.toString().toStdString();
}

void QtSettingsStore::Set(const std::string& application, const std::string& section,
                          const std::string& key, const std::string& value) {
  QSettings settings(QSettings::UserScope, kOrganisation, QString::fromStdString(application));
  settings.setValue(Path(section, key), QString::fromStdString(value));
  settings.sync();
}

}  // namespace corvane::platform::qt
