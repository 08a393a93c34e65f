/*
 * Supplies the host functions behind app::SystemAccess: a registry reader, a test that a path is a
 * regular file, and a detached program start. All three convert the core's UTF-8 strings through
 * Caption. On Windows the registry is read through QSettings in native format; on other systems
 * every read finds nothing.
 */
#include "gui/launch/system_access.h"

#include <QFileInfo>
#include <QProcess>
#include <QSettings>

#include "gui/common/qt_text.h"

namespace corvane::gui {

namespace {

#ifdef Q_OS_WIN
QString RootName(app::RegistryRoot root) {
  switch (root) {
    case app::RegistryRoot::ClassesRoot:
      return QStringLiteral("HKEY_CLASSES_ROOT");
    case app::RegistryRoot::CurrentUser:
      return QStringLiteral("HKEY_CURRENT_USER");
    case app::RegistryRoot::LocalMachine:
      return QStringLiteral("HKEY_LOCAL_MACHINE");
    case app::RegistryRoot::Users:
      return QStringLiteral("HKEY_USERS");
  }
  // Reached only for a value outside the four roots; the empty name then yields a key path that
  // begins with a backslash.
  return {};
}

std::optional<app::RegistryValue> ReadRegistry(app::RegistryRoot root, const std::string& keyName,
                                               const std::string& valueName) {
  // The key path joins root, backslash and key, for example HKEY_CURRENT_USER followed by a
  // backslash and keyName.
  QSettings key(RootName(root) + QLatin1Char('\\') + Caption(keyName), QSettings::NativeFormat);
  const QVariant value = key.value(Caption(valueName));
  // Three outcomes: no value gives nullopt, a value that is not a string gives false with empty
  // text, and a string gives true with its text.
  if (!value.isValid()) return std::nullopt;
  if (value.typeId() != QMetaType::QString) return app::RegistryValue{false, {}};
  return app::RegistryValue{true, CoreText(value.toString())};
}
#else
std::optional<app::RegistryValue> ReadRegistry(app::RegistryRoot, const std::string&,
                                               const std::string&) {
  return std::nullopt;
}
#endif

}  // namespace

// The program is started with no arguments; the call's result tells whether it started.
app::SystemAccess HostSystemAccess() {
  return app::SystemAccess{
      ReadRegistry,
      [](const std::string& path) { return QFileInfo(Caption(path)).isFile(); },
      [](const std::string& path) { return QProcess::startDetached(Caption(path), {}); },
  };
}

}  // namespace corvane::gui
