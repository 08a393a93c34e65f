/*
 * Tests the about-dialog model: the texts chosen per edition, the version string, and the contact
 * notice built from stored settings with built-in defaults. It also tests how the
 * system-information tool is found and started through a SystemAccess made of three callbacks.
 * FakeSystem backs those callbacks with maps. Each test seeds registry values and files, calls
 * GetKeyValue or StartSysInfo, then checks which paths were started. Failures go to a report
 * callback that the SysInfoTool fixture collects, so tests can count reports and check their text,
 * title, icon and buttons.
 */
#include "app/dialogs/frm_about_soft_model.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/fakes/memory_settings.h"

namespace corvane::app {
namespace {

using platform::MessageButtons;
using platform::MessageIcon;
using platform::MessageRequest;

// Serves as both the message title and the settings application name; the contact overrides below
// are stored under it and are read back for both the At29c256 and the programmer editions.
constexpr const char* kTitle = "Corvane仿真编程器KRT520";

TEST(AboutTexts, DifferByEdition) {
  const AboutTexts& programmer = AboutTextsFor(ProgrammerEdition());
  EXPECT_EQ(programmer.caption, "CV编程器");
  EXPECT_EQ(programmer.title, "Corvane编程器_KRT520编程专用版");
  EXPECT_EQ(
      programmer.description,
      "　　本程序用于与CV_KRT520仿真编程器配合完成单片机、存储器、PLD等器件的的编程操作。作者"
      "原创，欢迎使用并提出宝贵的意见。更多的软硬件配置信息请查阅Corvane电子公司的相关产品与服"
      "务。");
  // Compares addresses, so the At29c256 edition must return the very same AboutTexts object as the
  // programmer edition, not an equal copy.
  EXPECT_EQ(&AboutTextsFor(At29c256Edition()), &programmer);

  const AboutTexts& bootLoader = AboutTextsFor(P89c61x2Edition());
  EXPECT_EQ(bootLoader.caption, "Corvane编程器");
  EXPECT_EQ(bootLoader.title, "Corvane编程器＿P89C61X2编程专用版");
  EXPECT_EQ(bootLoader.disclaimer,
            "忠告: 将芯片插入插座时一定要分清第1脚的位置，不能插反，否则，可能会损坏你宝贵的芯片!");
  // rfind starting at position 0 can only match at the start, so this checks the description's
  // prefix without pinning the rest of it.
  EXPECT_EQ(bootLoader.description.rfind("　　本程序用于Corvane公司的USB评估板", 0), 0u);
}

TEST(AboutTexts, VersionComesFromTheBuild) {
  EXPECT_EQ(VersionText(), "版本 1.1.0");
}

TEST(ContactNotice, ThreeLinesOkOnlyNoIconUnderTheProgramTitle) {
  platform::fakes::MemorySettings settings;
  const MessageRequest notice = ContactNotice(ProgrammerEdition(), settings);
  EXPECT_EQ(notice.title, kTitle);
  EXPECT_EQ(notice.icon, MessageIcon::None);
  EXPECT_EQ(notice.buttons, MessageButtons::Ok);
  const ContactDetails details = ReadContactDetails(ProgrammerEdition(), settings);
  // The expected text is built from ReadContactDetails rather than literals, so the defaults can
  // change without touching this test; the three lines are joined with CRLF.
  EXPECT_EQ(notice.text, "感谢你的使用，请你提出宝貴的意见或建议\r\n联系方式e_Mail: " +
                             details.eMail + "\r\n联系电话：" + details.telephone);
  // Without these checks an empty default would still satisfy the comparison above.
  EXPECT_FALSE(details.eMail.empty());
  EXPECT_FALSE(details.telephone.empty());
}

TEST(ContactNotice, TheBootLoaderProgramHasAnotherTelephone) {
  platform::fakes::MemorySettings settings;
  // With empty settings both reads return defaults, so this checks that the two editions' default
  // telephones differ.
  EXPECT_NE(ReadContactDetails(P89c61x2Edition(), settings).telephone,
            ReadContactDetails(ProgrammerEdition(), settings).telephone);
}

TEST(ContactNotice, StoredDetailsReplaceTheDefaults) {
  platform::fakes::MemorySettings settings;
  settings.Set(kTitle, "Contact", "EMail", "help@example.org");
  settings.Set(kTitle, "Contact", "Telephone", "010-1234");
  const MessageRequest notice = ContactNotice(At29c256Edition(), settings);
  EXPECT_EQ(notice.text,
            "感谢你的使用，请你提出宝貴的意见或建议\r\n联系方式e_Mail: help@example.org\r\n"
            "联系电话：010-1234");
  // Only the e-mail is blanked while the telephone stays overridden, so the comparison isolates
  // the e-mail fallback.
  settings.Set(kTitle, "Contact", "EMail", "");
  EXPECT_EQ(ReadContactDetails(ProgrammerEdition(), settings).eMail,
            ReadContactDetails(ProgrammerEdition(), platform::fakes::MemorySettings{}).eMail)
      << "an empty setting falls back to the default";
}

// A registry and file system made of maps; records every program started.
struct FakeSystem {
  std::map<std::pair<std::string, std::string>, RegistryValue> values;
  std::vector<std::string> files;
  bool startWorks = true;
  std::vector<std::string> started;

  // Each lambda captures this, so the returned SystemAccess must not outlive the FakeSystem; tests
  // call Access() afresh for every use.
  SystemAccess Access() {
    return SystemAccess{
        [this](RegistryRoot root, const std::string& key,
               const std::string& value) -> std::optional<RegistryValue> {
          // Only LocalMachine holds values, so a lookup under any other root misses; the
          // CurrentUser check in FailuresLeaveTheValueEmpty relies on this.
          if (root != RegistryRoot::LocalMachine) return std::nullopt;
          auto it = values.find({key, value});
          if (it == values.end()) return std::nullopt;
          return it->second;
        },
        [this](const std::string& path) {
          return std::find(files.begin(), files.end(), path) != files.end();
        },
        [this](const std::string& path) {
          // The path is recorded before the result is returned, so failed starts also appear in
          // started.
          started.push_back(path);
          return startWorks;
        },
    };
  }
};

constexpr const char* kMsinfo = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
constexpr const char* kLocation = "SOFTWARE\\Microsoft\\Shared Tools Location";

TEST(GetKeyValue, ReadsTextAndDropsOneTrailingNul) {
  FakeSystem system;
  // The stored text is 16 bytes ending in an explicit NUL, which needs the length-taking
  // constructor because a plain literal would stop at the NUL; GetKeyValue must strip that byte
  // and leave 15 characters.
  system.values[{kMsinfo, "PATH"}] = {true, std::string("C:\\msinfo32.exe\0", 16)};
  std::string value = "stale";
  EXPECT_TRUE(GetKeyValue(system.Access(), RegistryRoot::LocalMachine, kMsinfo, "PATH", value));
  EXPECT_EQ(value, "C:\\msinfo32.exe");
}

TEST(GetKeyValue, FailuresLeaveTheValueEmpty) {
  FakeSystem system;
  // A first field of false marks a non-text value, and its bytes must be refused rather than
  // returned.
  system.values[{kMsinfo, "NUMBER"}] = {false, "\x01\x00\x00\x00"};
  // One byte past kKeyValueBufferSize fails, while exactly kKeyValueBufferSize ("FITS") succeeds,
  // which pins the boundary.
  system.values[{kMsinfo, "LONG"}] = {true, std::string(kKeyValueBufferSize + 1, 'x')};
  system.values[{kMsinfo, "FITS"}] = {true, std::string(kKeyValueBufferSize, 'x')};
  const char* failing[] = {"MISSING", "NUMBER", "LONG"};
  for (const char* name : failing) {
    // The value is pre-filled so the check proves that a failure clears the output instead of
    // leaving it as it was.
    std::string value = "stale";
    EXPECT_FALSE(GetKeyValue(system.Access(), RegistryRoot::LocalMachine, kMsinfo, name, value))
        << name;
    EXPECT_EQ(value, "") << name;
  }
  std::string value;
  EXPECT_TRUE(GetKeyValue(system.Access(), RegistryRoot::LocalMachine, kMsinfo, "FITS", value));
  // The same key under another root is rejected by the lookup lambda, which shows that the root is
  // passed through rather than ignored.
  EXPECT_FALSE(GetKeyValue(system.Access(), RegistryRoot::CurrentUser, kMsinfo, "FITS", value));
}

class SysInfoTool : public ::testing::Test {
 protected:
  bool Start() {
    return StartSysInfo(system.Access(), kTitle,
                        [this](const MessageRequest& request) { reports.push_back(request); });
  }
  FakeSystem system;
  std::vector<MessageRequest> reports;
};

TEST_F(SysInfoTool, StartsTheProgramRegisteredUnderTheFirstKey) {
  // Both keys are set but only the first key's path is started, so the first key takes priority
  // and the second is never tried.
  system.values[{kMsinfo, "PATH"}] = {true, "C:\\Tools\\msinfo32.exe"};
  system.values[{kLocation, "MSINFO"}] = {true, "D:\\Other"};
  EXPECT_TRUE(Start());
  EXPECT_EQ(system.started, std::vector<std::string>{"C:\\Tools\\msinfo32.exe"});
  EXPECT_TRUE(reports.empty());
}

TEST_F(SysInfoTool, FallsBackToTheRegisteredDirectoryWhenItHoldsTheFile) {
  system.values[{kLocation, "MSINFO"}] = {true, "C:\\MSINFO"};
  // The started path is the second key's directory joined with a backslash and MSINFO32.EXE, and
  // it is only started because that file is listed.
  system.files = {"C:\\MSINFO\\MSINFO32.EXE"};
  EXPECT_TRUE(Start());
  EXPECT_EQ(system.started, std::vector<std::string>{"C:\\MSINFO\\MSINFO32.EXE"});
}

TEST_F(SysInfoTool, ReportsUnavailableOtherwise) {
  struct Case {
    const char* name;
    bool firstKey;
    bool secondKey;
    bool file;
    bool startWorks;
  };
  const Case cases[] = {
      {"nothing registered", false, false, false, true},
      {"directory without the file", false, true, false, true},
      {"program will not start", true, false, false, false},
      {"file will not start", false, true, true, false},
  };
  for (const Case& c : cases) {
    // The whole fake is reset between cases, so keys, files and started entries from the previous
    // case cannot leak into the next.
    system = FakeSystem{};
    reports.clear();
    if (c.firstKey) system.values[{kMsinfo, "PATH"}] = {true, "C:\\msinfo32.exe"};
    if (c.secondKey) system.values[{kLocation, "MSINFO"}] = {true, "C:\\MSINFO"};
    if (c.file) system.files = {"C:\\MSINFO\\MSINFO32.EXE"};
    system.startWorks = c.startWorks;
    EXPECT_FALSE(Start()) << c.name;
    // Exactly one report is expected per failure, whichever step failed.
    ASSERT_EQ(reports.size(), 1u) << c.name;
    EXPECT_EQ(reports[0].text, "此时系统信息不可用");
    EXPECT_EQ(reports[0].title, kTitle);
    EXPECT_EQ(reports[0].icon, MessageIcon::None);
    EXPECT_EQ(reports[0].buttons, MessageButtons::Ok);
  }
}

TEST(SysInfoToolHere, ThisSystemHasNoneAndSaysSo) {
  std::vector<MessageRequest> reports;
  // Uses PortableSystemAccess instead of the fake, and expects the tool to be unavailable and
  // reported once.
  EXPECT_FALSE(StartSysInfo(PortableSystemAccess(), kTitle,
                            [&](const MessageRequest& request) { reports.push_back(request); }));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].text, "此时系统信息不可用");
}

}  // namespace
}  // namespace corvane::app
