/*
 * Supplies the texts and actions behind the about dialog: fixed texts for each edition, a version
 * line, contact details read from settings, and launching the system information tool. Contact
 * details start from built-in defaults and take a saved value only when it is present and
 * non-empty. StartSysInfo looks the tool up through GetKeyValue in two registry places, first a
 * direct path and then a folder plus file name, and reports once if neither gives a started
 * program. All system access goes through SystemAccess callbacks, and the portable set reads no
 * registry and starts nothing, so StartSysInfo always reports with it.
 */
#include "app/about_dialog.h"

#include <filesystem>
#include <system_error>

namespace corvane::app {

namespace {

// Used when settings hold no e-mail or only an empty one.
constexpr const char* kDefaultEMail = "support@corvane.example";

// Registry key whose PATH value names the tool directly; tried first.
constexpr const char* kMsinfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
// Fallback key whose MSINFO value names a folder, to which kMsinfoFile is appended.
constexpr const char* kMsinfoLocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
constexpr const char* kMsinfoFile = "\\MSINFO32.EXE";

}  // namespace

const AboutTexts& ProgrammerAboutTexts() {
  // Built once on first call and returned by reference; being a function-local static, the
  // reference stays valid for the rest of the program.
  static const AboutTexts programmer{
      "CV编程器",
      "Corvane编程器_KRT520编程专用版",
      "　　本程序用于与CV_KRT520仿真编程器配合完成单片机、存储器、PLD等器件的的编程操作。"
      "作者原创，欢迎使用并提出宝贵的意见。更多的软硬件配置信息请查阅Corvane电子公司的相关产品与"
      "服务。",
      "忠告: 编程器件不能插反，否则，可能会损坏你宝贵的芯片!",
  };
  return programmer;
}

const AboutTexts& BootLoaderAboutTexts() {
  static const AboutTexts bootLoader{
      "Corvane编程器",
      "Corvane编程器＿P89C61X2编程专用版",
      "　　本程序用于Corvane公司的USB评估板中使用的飞力蒲的单片机P89C61X2的串口下载编程操作。"
      "作者原创，欢迎使用并提出宝贵的意见。更多的软硬件配置信息请查阅Corvane电子公司的相关产品与"
      "服务。",
      "忠告: 将芯片插入插座时一定要分清第1脚的位置，不能插反，否则，可能会损坏你宝贵的芯片!",
  };
  return bootLoader;
}

const AboutTexts& AboutTextsFor(const Edition& edition) {
  return edition.aboutTexts();
}

std::string VersionText() {
  return std::string("版本 ") + CORVANE_VERSION;
}

ContactDetails ReadContactDetails(const Edition& edition, const platform::SettingsStore& settings) {
  // E-mail starts from the built-in default and telephone from the edition; each is replaced only
  // by a saved non-empty value, so a blank setting keeps the default.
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
  // The body joins its lines with CRLF and is used as built, while only the title goes through
  // text::Tr.
  return platform::MessageRequest{
      "感谢你的使用，请你提出宝貴的意见或建议\r\n"
      "联系方式e_Mail: " +
          details.eMail + "\r\n联系电话：" + details.telephone,
      text::Tr(edition.title), platform::MessageIcon::None, platform::MessageButtons::Ok};
}

bool GetKeyValue(const SystemAccess& system, RegistryRoot KeyRoot, const std::string& KeyName,
                 const std::string& SubKeyRef, std::string& KeyVal) {
  // Cleared first so the output is empty on every false return.
  KeyVal.clear();
  // A missing reader counts as a failed lookup.
  if (!system.readValue) return false;
  const std::optional<RegistryValue> value = system.readValue(KeyRoot, KeyName, SubKeyRef);
  // Rejects an absent value, one longer than kKeyValueBufferSize bytes, and one not marked as
  // text.
  if (!value || value->bytes.size() > kKeyValueBufferSize || !value->isText) return false;
  KeyVal = value->bytes;
  // Only one trailing NUL is dropped: bytes "abc\0" become "abc", while "abc\0\0" leaves "abc\0".
  if (!KeyVal.empty() && KeyVal.back() == '\0') KeyVal.pop_back();
  return true;
}

bool StartSysInfo(const SystemAccess& system, const std::string& programTitle,
                  const std::function<void(const platform::MessageRequest&)>& report) {
  // A missing startProgram callback counts as not started.
  const auto start = [&system](const std::string& path) {
    return system.startProgram && system.startProgram(path);
  };
  std::string path;
  bool started = false;
  // Whenever the first key yields a value it is used, even if starting it fails; the second key is
  // tried only when the first lookup fails.
  if (GetKeyValue(system, RegistryRoot::LocalMachine, kMsinfoKey, "PATH", path)) {
    started = start(path);
  } else if (GetKeyValue(system, RegistryRoot::LocalMachine, kMsinfoLocationKey, "MSINFO", path)) {
    // The second key names a folder, so the file name with its leading backslash is appended and
    // the file must exist before it is started.
    path += kMsinfoFile;
    started = system.fileExists && system.fileExists(path) && start(path);
  }
  // One report covers every way of failing, whichever step it was.
  if (!started) report({kSysInfoUnavailableText, programTitle});
  return started;
}

// Every registry lookup fails, files are checked on the real file system, and every start fails.
SystemAccess PortableSystemAccess() {
  return SystemAccess{
      [](RegistryRoot, const std::string&, const std::string&) -> std::optional<RegistryValue> {
        return std::nullopt;
      },
      [](const std::string& path) {
        std::error_code error;
        // The error_code overload returns false for a missing or unreadable path instead of
        // throwing.
        return std::filesystem::is_regular_file(path, error);
      },
      [](const std::string&) { return false; },
  };
}

}  // namespace corvane::app
