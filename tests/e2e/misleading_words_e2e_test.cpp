// Runs whose words once sent the user the wrong way, each as the real program says it over a
// pseudo-terminal: what it must say, what it must not, and how it ends.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace corvane::e2e {
namespace {

struct WordsCase {
  const char* name;
  const char* program;
  QStringList emulator;   // corvane_emu's arguments; the run gets --port <its link>; none: no port
  QStringList arguments;  // PORT stands for the emulator's link, FILE for a plain file
  int status;
  std::vector<std::string> said;     // each somewhere in stdout or stderr
  std::vector<std::string> notSaid;  // none of these anywhere
  bool english = false;              // no Chinese character anywhere
  friend void PrintTo(const WordsCase& c, std::ostream* os) { *os << c.name; }
};

class MisleadingWords : public ::testing::TestWithParam<WordsCase> {};

TEST_P(MisleadingWords, AreMended) {
  const WordsCase& c = GetParam();
  const QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString plainFile = home.filePath("not-a-tty");
  QFile file(plainFile);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EmulatorProcess emulator;
  QStringList arguments = c.arguments;
  if (!c.emulator.isEmpty()) {
    ASSERT_TRUE(emulator.Start(c.emulator));
    arguments.replaceInStrings("PORT", QString::fromStdString(emulator.linkPath()));
  }
  arguments.replaceInStrings("FILE", plainFile);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("HOME", home.path());
  environment.insert("XDG_CONFIG_HOME", home.path());
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(QString::fromStdString(BinaryPath(c.program)), arguments);
  ASSERT_TRUE(process.waitForFinished(60000));
  const std::string out = process.readAllStandardOutput().toStdString();
  const std::string err = process.readAllStandardError().toStdString();
  const std::string all = out + err;
  EXPECT_EQ(process.exitCode(), c.status) << all;
  for (const std::string& words : c.said)
    EXPECT_NE(all.find(words), std::string::npos) << words << "\n" << all;
  for (const std::string& words : c.notSaid)
    EXPECT_EQ(all.find(words), std::string::npos) << words << "\n" << all;
  if (c.english) {
    static const QRegularExpression cjk(QStringLiteral("[\\x{3000}-\\x{303f}\\x{3400}-\\x{9fff}]"));
    EXPECT_FALSE(QString::fromStdString(all).contains(cjk)) << all;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, MisleadingWords,
    ::testing::Values(
        // The boot loader answers its record with 'R' and no data: a refusal, told at once, not
        // a reply that never came and then a signature that did not match.
        WordsCase{
            "BootLoaderRefusal",
            "corvane_prog_p89c61x2",
            {"--isp", "--refusal", "R"},
            {"--batch", "--port", "PORT", "--json", "auto"},
            1,
            {"\"failed_step\":\"signature\"", "\"kind\":\"device_error\"", "app.failure_signature"},
            {"header_timeout", "body_timeout", "failure_no_reply", "signature_mismatch_question",
             "auto_signature_question"}},
        WordsCase{"BootLoaderRefusalInWords",
                  "corvane_prog_p89c61x2",
                  {"--isp", "--refusal", "R"},
                  {"--batch", "--port", "PORT", "signature"},
                  1,
                  {"读特征字操作发生错误"},
                  {"超时", "无应答", "不符"}},
        // A path given outright is named as given: no Com number leads there.
        WordsCase{"APortPathThatIsNoSerialPort",
                  "corvane_prog",
                  {},
                  {"--batch", "--port", "FILE", "--device", "AT89C2051", "online"},
                  3,
                  {"cannot open --port "},
                  {"Com1", " (/"}},
        // The list's language is no other job.
        WordsCase{"ThePortListInEnglish",
                  "corvane_prog",
                  {},
                  {"--language", "en", "--list-ports"},
                  0,
                  {"Com1"},
                  {"takes no other option"},
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane::e2e
