#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "app/session/about_content.h"
#include "app/session/edition.h"
#include "app/texts/common_texts.h"
#include "app/texts/dialog_texts.h"
#include "platform/main_view.h"
#include "platform/settings_store.h"

namespace corvane::app {

// The edition's About texts.
const AboutTexts& AboutTextsFor(const Edition& edition);

// Its buttons are kOkCaption and kSysInfoButtonCaption.

// lblVersion: "版本 " and the build's major.minor.revision.
std::string VersionText();

// The contact notice's e-mail and telephone: settings in section "Contact" under the program's
// title, keys "EMail" and "Telephone", with built-in defaults when nothing is stored (each
// edition's telephone in about_content.h).
inline constexpr const char* kContactSection = "Contact";
inline constexpr const char* kContactEMailKey = "EMail";
inline constexpr const char* kContactTelephoneKey = "Telephone";
struct ContactDetails {
  std::string eMail;
  std::string telephone;
};
ContactDetails ReadContactDetails(const Edition& edition, const platform::SettingsStore& settings);
// The "联系我们" box: three lines, OK only, no icon, the program's title.
platform::MessageRequest ContactNotice(const Edition& edition,
                                       const platform::SettingsStore& settings);

// What the System Information button needs of the operating system. On a system without a
// registry every read finds nothing, so the tool is reported unavailable.
enum class RegistryRoot { ClassesRoot, CurrentUser, LocalMachine, Users };
struct RegistryValue {
  bool isText = true;  // a string value; anything else is not used
  std::string bytes;   // as stored, a terminating NUL included when the store keeps one
};
struct SystemAccess {
  // nullopt when the key cannot be opened or the value cannot be read.
  std::function<std::optional<RegistryValue>(RegistryRoot root, const std::string& keyName,
                                             const std::string& valueName)>
      readValue;
  std::function<bool(const std::string& path)> fileExists;
  // Starts a program in a normal window with the focus; false when it cannot be started.
  std::function<bool(const std::string& path)> startProgram;
};

// The registry value buffer's size; a longer value cannot be read.
inline constexpr std::size_t kKeyValueBufferSize = 1024;

// Reads the text value `SubKeyRef` of key `KeyName` under `KeyRoot` into `KeyVal`, a trailing
// NUL dropped. On any failure, and for values that are not text, `KeyVal` is empty and the
// result false.
bool GetKeyValue(const SystemAccess& system, RegistryRoot KeyRoot, const std::string& KeyName,
                 const std::string& SubKeyRef, std::string& KeyVal);

// Starts the System Information tool from where the registry says it is. Returns false, after
// `report` has shown "此时系统信息不可用", when it is not registered, missing or will not start.
bool StartSysInfo(const SystemAccess& system, const std::string& programTitle,
                  const std::function<void(const platform::MessageRequest&)>& report);

// This machine seen through standard C++ alone: no registry, no program start.
SystemAccess PortableSystemAccess();

}  // namespace corvane::app
