/*
 * Supplies the about box's texts and the contact notice, and starts the system-information
 * program. The texts are rendered with text::Tr at each call into static objects returned by
 * reference. Contact details start from a default e-mail and the edition's telephone, and
 * non-empty settings values replace them. Registry reads, file checks and program starts all go
 * through SystemAccess callbacks. With PortableSystemAccess no value is found, so StartSysInfo
 * reports the program unavailable.
 */
#include "app/dialogs/frm_about_soft_model.h"

#include <filesystem>
#include <system_error>

#include "text/text.h"

namespace corvane::app {

namespace {

constexpr const char* kDefaultEMail = "support@corvane.example";

constexpr const char* kMsinfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
constexpr const char* kMsinfoLocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
constexpr const char* kMsinfoFile = "\\MSINFO32.EXE";

}  // namespace

// Rendered afresh at each call, so that a change of language shows the next time the box opens;
// the texts stay at one address for the edition.
const AboutTexts& ProgrammerAboutTexts() {
  // Each call overwrites the same object, so a reference kept from an earlier call shows the newer
  // texts.
  static AboutTexts programmer;
  programmer = {text::Tr(kProgrammerAboutCaption), text::Tr(kProgrammerAboutTitle),
                text::Tr(kProgrammerAboutDescription), text::Tr(kProgrammerAboutDisclaimer)};
  return programmer;
}

const AboutTexts& BootLoaderAboutTexts() {
  static AboutTexts bootLoader;
  bootLoader = {text::Tr(kBootLoaderAboutCaption), text::Tr(kBootLoaderAboutTitle),
                text::Tr(kBootLoaderAboutDescription), text::Tr(kBootLoaderAboutDisclaimer)};
  return bootLoader;
}

const AboutTexts& AboutTextsFor(const Edition& edition) {
  return edition.aboutTexts();
}

std::string VersionText() {
  return text::Format(kVersionText, {CORVANE_VERSION});
}

// A setting that is absent or empty keeps the default.
ContactDetails ReadContactDetails(const Edition& edition, const platform::SettingsStore& settings) {
  ContactDetails details{kDefaultEMail, edition.defaultTelephone};
  if (auto eMail = settings.Get(edition.settingsApplication, kContactSection, kContactEMailKey);
      eMail && !eMail->empty()) {
    details.eMail = *eMail;
  }
  if (auto telephone =
          settings.Get(edition.settingsApplication, kContactSection, kContactTelephoneKey);
      telephone && !telephone->empty()) {
    details.telephone = *telephone;
  }
  return details;
}

platform::MessageRequest ContactNotice(const Edition& edition,
                                       const platform::SettingsStore& settings) {
  const ContactDetails details = ReadContactDetails(edition, settings);
  return platform::MessageRequest{
      text::Format(kContactNoticeText, {details.eMail, details.telephone}), text::Tr(edition.title),
      platform::MessageIcon::None, platform::MessageButtons::Ok};
}

// KeyVal is cleared first, so it is empty whenever false is returned. False comes from a missing
// callback, no value, a non-text value, or one longer than kKeyValueBufferSize bytes. One trailing
// NUL is dropped: "abc\0" becomes "abc".
bool GetKeyValue(const SystemAccess& system, RegistryRoot KeyRoot, const std::string& KeyName,
                 const std::string& SubKeyRef, std::string& KeyVal) {
  KeyVal.clear();
  if (!system.readValue) return false;
  const std::optional<RegistryValue> value = system.readValue(KeyRoot, KeyName, SubKeyRef);
  if (!value || value->bytes.size() > kKeyValueBufferSize || !value->isText) return false;
  KeyVal = value->bytes;
  if (!KeyVal.empty() && KeyVal.back() == '\0') KeyVal.pop_back();
  return true;
}

bool StartSysInfo(const SystemAccess& system, const std::string& programTitle,
                  const std::function<void(const platform::MessageRequest&)>& report) {
  const auto start = [&system](const std::string& path) {
    return system.startProgram && system.startProgram(path);
  };
  std::string path;
  bool started = false;
  // The first key holds the full program path and is started directly. The fallback key holds a
  // folder, to which the file name is appended, and it is started only if that file exists. When
  // the first key is found but its start fails, the fallback is not tried.
  if (GetKeyValue(system, RegistryRoot::LocalMachine, kMsinfoKey, "PATH", path)) {
    started = start(path);
  } else if (GetKeyValue(system, RegistryRoot::LocalMachine, kMsinfoLocationKey, "MSINFO", path)) {
    path += kMsinfoFile;
    started = system.fileExists && system.fileExists(path) && start(path);
  }
  // Any failure to start, for whatever reason, gives the same box, titled with programTitle.
  if (!started) report({text::Tr(kSysInfoUnavailableText), programTitle});
  return started;
}

// No registry: every GetKeyValue fails, so StartSysInfo always reports unavailable with this
// access. The error_code overload makes a missing or unreadable path give false instead of
// throwing.
SystemAccess PortableSystemAccess() {
  return SystemAccess{
      [](RegistryRoot, const std::string&, const std::string&) -> std::optional<RegistryValue> {
        return std::nullopt;
      },
      [](const std::string& path) {
        std::error_code error;
        return std::filesystem::is_regular_file(path, error);
      },
      [](const std::string&) { return false; },
  };
}

}  // namespace corvane::app
