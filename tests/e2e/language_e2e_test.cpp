// Which language batch mode speaks: the locale, --language over it, the Chinese of today kept
// byte for byte under Chinese and C locales.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "app/session/edition.h"
#include "e2e_support.h"

namespace corvane::e2e {
namespace {

struct Outcome {
  int status = -1;
  QString out;
  QString err;
};

// One batch run of corvane_prog, on `port` (an emulator whose erase takes milliseconds: the
// language is what is tested, not the erase's busy seconds) or else on the built-in emulator,
// with LANG as given (empty: unset) and a settings folder of its own, holding `saved` as the
// window's choice of language if given.
Outcome RunBatch(const QString& lang, QStringList arguments, const char* saved = nullptr,
                 const std::string& port = {}) {
  const QTemporaryDir home;
  if (saved != nullptr) {
    QDir(home.path()).mkpath("config/Corvane");
    QFile settings(home.path() + "/config/Corvane/" +
                   QString::fromStdString(app::ProgrammerEdition().settingsApplication) + ".conf");
    EXPECT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(QByteArray("[Corvane]\nLanguage=") + saved + "\n");
  }
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) environment.remove(name);
  if (!lang.isEmpty()) environment.insert("LANG", lang);
  environment.insert("HOME", home.path());
  environment.insert("XDG_CONFIG_HOME", home.path() + "/config");
  QProcess process;
  process.setProcessEnvironment(environment);
  if (port.empty()) {
    arguments.prepend("--simulate");
  } else {
    arguments = QStringList{"--port", QString::fromStdString(port)} + arguments;
  }
  arguments.prepend("--batch");
  process.start(QString::fromStdString(BinaryPath("corvane_prog")), arguments);
  EXPECT_TRUE(process.waitForFinished(60000));
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

bool HasCjk(const QString& text) {
  static const QRegularExpression cjk(
      QStringLiteral("[\\x{3000}-\\x{303f}\\x{3400}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
  return text.contains(cjk);
}

struct RunCase {
  const char* name;
  QStringList arguments;
  int status;
  friend void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }
};

class BatchLanguage : public ::testing::TestWithParam<RunCase> {};

TEST_P(BatchLanguage, ChineseLocalesKeepTodaysTextsAndOthersGetEnglish) {
  const RunCase& c = GetParam();
  const QString image = QStringLiteral(CORVANE_SOURCE_DIR "/examples/blink_p1_0.hex");
  QStringList arguments = c.arguments;
  arguments.replaceInStrings("IMAGE", image);
  EmulatorProcess emulator;
  ASSERT_TRUE(emulator.Start({"--erase-busy", "1", "--busy-interval", "2"}));
  auto RunBatch = [&](const QString& lang, const QStringList& args, const char* saved = nullptr) {
    return e2e::RunBatch(lang, args, saved, emulator.linkPath());
  };

  // --language zh_CN under an English locale is the reference: the option beats the locale.
  const Outcome chinese = RunBatch("en_US.UTF-8", QStringList{"--language", "zh_CN"} + arguments);
  ASSERT_EQ(chinese.status, c.status) << chinese.out.toStdString() << chinese.err.toStdString();
  EXPECT_TRUE(HasCjk(chinese.out + chinese.err));
  for (const QString lang : {"C.UTF-8", "zh_CN.UTF-8", ""}) {
    SCOPED_TRACE(lang.toStdString());
    const Outcome run = RunBatch(lang, arguments);
    EXPECT_EQ(run.status, chinese.status);
    EXPECT_EQ(run.out, chinese.out);
    EXPECT_EQ(run.err, chinese.err);
  }

  const Outcome byLocale = RunBatch("en_US.UTF-8", arguments);
  const Outcome byOption = RunBatch("zh_CN.UTF-8", QStringList{"--language", "en"} + arguments);
  const Outcome bySaved = RunBatch("zh_CN.UTF-8", arguments, "en");
  for (const Outcome& english : {byLocale, byOption, bySaved}) {
    EXPECT_EQ(english.status, c.status);
    EXPECT_EQ(english.out, byOption.out);
    EXPECT_EQ(english.err, byOption.err);
  }
  for (const Outcome& english : {byLocale, byOption, bySaved}) {
    EXPECT_FALSE(HasCjk(english.out)) << english.out.toStdString();
    EXPECT_FALSE(HasCjk(english.err)) << english.err.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, BatchLanguage,
    ::testing::Values(
        RunCase{"AutoOnTheEmulator", {"--device", "AT89C2051", "--load", "IMAGE", "auto"}, 0},
        RunCase{"AFailedLoad",
                {"--device", "AT89C2051", "--load", CORVANE_SOURCE_DIR "/README.md", "auto"},
                1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BatchLanguageOption, AWordOtherThanZhCnOrEnIsAUsageError) {
  const Outcome run = RunBatch("en_US.UTF-8", {"--language", "fr", "online"});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(run.err.contains("--language fr: the language is zh_CN or en"))
      << run.err.toStdString();
}

}  // namespace
}  // namespace corvane::e2e
