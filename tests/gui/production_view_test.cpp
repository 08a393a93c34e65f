// The production view on a scripted programmer: the counts, the next number, the last result in
// colour, Enter and F5, and that only its own button leaves it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "../data/temp_dir.h"
#include "app/session/own_settings.h"
#include "devices/catalogue.h"
#include "gui/common/language.h"
#include "gui/windows/frm_production.h"
#include "gui_support.h"
#include "production/job.h"
#include "production/job_station.h"
#include "production/results_store.h"
#include "production/spool.h"

namespace corvane::gui::testing {
namespace {

// Verify fails while `verifyFails` is set; the programmer goes silent at erase while
// `eraseTimesOut` is.
class VerifyFailing : public ScriptedProtocol {
 public:
  link::Result VerifyProgramCode(std::int32_t count) override {
    link::Result verified = ScriptedProtocol::VerifyProgramCode(count);
    if (verified && verifyFails) return link::FailureKind::VerifyMismatch;
    return verified;
  }
  link::Result EraseChip() override {
    link::Result erased = ScriptedProtocol::EraseChip();
    if (erased && eraseTimesOut) return link::FailureKind::HeaderTimeout;
    return erased;
  }
  bool verifyFails = false;
  bool eraseTimesOut = false;
};

struct ProductionFixture : WindowFixture {
  ProductionFixture() {
    auto scripted = std::make_unique<VerifyFailing>();
    protocol = scripted.get();
    verify = scripted.get();
    session.protocol = std::move(scripted);
    session.device.ExpectedSignature = protocol->signature;
    job.name = "line-a";
    job.device = "AT89C2051";
    job.steps = {"erase", "program", "verify"};
    job.serial =
        production::SerialSettings{0x10, 2, production::SerialFormat::Bcd, 41, 1, 43, false};
    auto opening = production::OpenResultsStore("sqlite:" + dir.PathOf("results.sqlite"));
    EXPECT_TRUE(opening.store) << opening.error;
    store = std::move(opening.store);
    runner = std::make_unique<production::ChipRunner>(session, job, *store, "bench:test");
    view = std::make_unique<FrmProduction>(session, *runner, *store, nullptr);
    view->show();
  }
  QString Text(const char* name) { return view->findChild<QLabel*>(name)->text(); }

  corvane::testing::TempDir dir;
  VerifyFailing* verify = nullptr;
  production::Job job;
  std::unique_ptr<production::ResultsStore> store;
  std::unique_ptr<production::ChipRunner> runner;
  std::unique_ptr<FrmProduction> view;
};

TEST(ProductionView, EachChipUpdatesTheCountsTheNumberAndTheResult) {
  ProductionFixture fixture;
  EXPECT_EQ(fixture.Text("LblNextSerial"), "下一序列号：41");
  EXPECT_EQ(fixture.Text("LblJob"), "作业：line-a　器件：AT89C2051　映像 CRC-32：00000000");

  QTest::keyClick(fixture.view.get(), Qt::Key_F5);
  EXPECT_EQ(fixture.Text("LblResult"), "41　通过");
  EXPECT_TRUE(fixture.view->findChild<QLabel*>("LblResult")->styleSheet().contains("#1a7f37"));
  EXPECT_EQ(fixture.Text("LblPassed"), "通过 1");
  EXPECT_EQ(fixture.Text("LblNextSerial"), "下一序列号：42");

  fixture.verify->verifyFails = true;
  QTest::keyClick(fixture.view.get(), Qt::Key_Return);
  EXPECT_EQ(fixture.Text("LblResult"), "42　失败：校验") << "the step in the window's words";
  EXPECT_EQ(fixture.Text("LblResultDetail"), "校验出错,Addr is 0\r\n请检查器件是否已加密。");
  EXPECT_TRUE(fixture.view->findChild<QLabel*>("LblResult")->styleSheet().contains("#c62828"));
  EXPECT_EQ(fixture.Text("LblFailed"), "失败 1");
  EXPECT_EQ(fixture.Text("LblTotals"), "结果库合计：通过 1，失败 1，未完成 0");

  fixture.verify->verifyFails = false;
  QTest::keyClick(fixture.view.get(), Qt::Key_F5);
  EXPECT_EQ(fixture.Text("LblNextSerial"), "序列号已用完，不能再开始新的芯片");
  EXPECT_FALSE(fixture.view->findChild<QPushButton*>("CmdNextChip")->isEnabled());
  const std::size_t calls = fixture.protocol->calls.size();
  QTest::keyClick(fixture.view.get(), Qt::Key_F5);
  EXPECT_EQ(fixture.Text("LblResult"), "未开始");
  EXPECT_EQ(fixture.Text("LblResultDetail"), "序列号已用完，不能再开始新的芯片");
  EXPECT_EQ(fixture.protocol->calls.size(), calls) << "no chip is touched past the last number";
}

// The banner, the counts and the failure's words say again what they said in the language just
// chosen: no "失败：erase" in one window and no Chinese in the other.
TEST(ProductionView, TheBannerFollowsTheLanguage) {
  ProductionFixture fixture;
  fixture.verify->verifyFails = true;
  QTest::keyClick(fixture.view.get(), Qt::Key_F5);
  ASSERT_EQ(fixture.Text("LblResult"), "41　失败：校验");
  SetLanguage(app::Language::English);
  EXPECT_EQ(fixture.Text("LblResult"), "41  Failed: Verify");
  EXPECT_EQ(fixture.Text("LblFailed").toStdString().find("失败"), std::string::npos);
  EXPECT_EQ(fixture.Text("LblPrompt"), "Insert a chip, then press Enter");
  SetLanguage(app::Language::Chinese);
  EXPECT_EQ(fixture.Text("LblResult"), "41　失败：校验");
  EXPECT_EQ(fixture.Text("LblResultDetail"), "校验出错,Addr is 0\r\n请检查器件是否已加密。");
}

// A programmer that stops answering is the station's fault: the chip's row says error, no chip
// is counted failed, and no number is taken until the programmer answers again.
TEST(ProductionView, AStationFaultChargesNoChipUntilTheLinkAnswers) {
  ProductionFixture fixture;
  ASSERT_TRUE(fixture.session.commPort.InitCommPort(1));
  fixture.verify->eraseTimesOut = true;
  QTest::keyClick(fixture.view.get(), Qt::Key_F5);
  EXPECT_EQ(fixture.Text("LblResult"), "工位故障");
  EXPECT_TRUE(fixture.Text("LblResultDetail").contains("与编程器的连接中断（Com"))
      << fixture.Text("LblResultDetail").toStdString();
  EXPECT_TRUE(fixture.Text("LblResultDetail").contains("重新连接"));
  EXPECT_EQ(fixture.Text("LblFailed"), "失败 0");
  EXPECT_EQ(fixture.Text("LblNextSerial"), "下一序列号：42");

  // The programmer still silent: the next chip asks it first and takes no number.
  fixture.verify->eraseTimesOut = false;
  fixture.protocol->onLine = false;
  fixture.protocol->calls.clear();
  QTest::keyClick(fixture.view.get(), Qt::Key_F5);
  EXPECT_EQ(fixture.protocol->calls, std::vector<std::string>{"online"});
  EXPECT_EQ(fixture.Text("LblResult"), "工位故障");
  EXPECT_EQ(fixture.Text("LblNextSerial"), "下一序列号：42");

  // 重新连接 once it answers, then the next chip runs on number 42.
  fixture.protocol->onLine = true;
  fixture.view->findChild<QPushButton*>("CmdReconnect")->click();
  EXPECT_EQ(fixture.Text("LblResult"), "连接已恢复");
  fixture.protocol->calls.clear();
  QTest::keyClick(fixture.view.get(), Qt::Key_F5);
  EXPECT_EQ(fixture.Text("LblResult"), "42　通过");
  EXPECT_EQ(fixture.protocol->calls.front(), "erase") << "the link answered: no second test";

  std::string error;
  const auto rows = fixture.store->Rows(error);
  ASSERT_TRUE(rows) << error;
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[0].result, "error");
  EXPECT_EQ((*rows)[1].result, "pass");
}

// 操作员: the login name until someone types another, which every row gets and the next start
// offers again.
TEST(ProductionView, TheOperatorGoesIntoEveryRowAndIsRemembered) {
  ProductionFixture fixture;
  auto* field = fixture.view->findChild<QLineEdit*>("TxtOperator");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text().toStdString(), production::LoginName());
  field->setText("li.na");
  QMetaObject::invokeMethod(field, "editingFinished");
  QTest::keyClick(fixture.view.get(), Qt::Key_F5);
  std::string error;
  const auto rows = fixture.store->Rows(error);
  ASSERT_TRUE(rows && rows->size() == 1u) << error;
  EXPECT_EQ((*rows)[0].operatorName, "li.na");
  EXPECT_EQ(fixture.settings.Get(fixture.session.edition.settingsApplication,
                                 app::kOwnSettingsSection, "Operator"),
            "li.na");
  FrmProduction again(fixture.session, *fixture.runner, *fixture.store, nullptr);
  EXPECT_EQ(again.findChild<QLineEdit*>("TxtOperator")->text(), "li.na");
  EXPECT_TRUE(again.findChild<QLabel*>("LblWhere")->text().contains("results.sqlite"));
}

TEST(ProductionView, AFailureFoundFailsTheChipEvenWhereItsCommandWentOn) {
  ProductionFixture fixture;
  // The programmer's error reply, told in its box while the command goes on: the chip fails by
  // the value found, not by what the screen shows.
  fixture.protocol->duringWait = [&fixture](const std::string& call) {
    if (call != "program") return;
    link::Failure failure =
        link::MakeFailure(link::FailureKind::DeviceError, link::Notice::WriteError);
    failure.number = 6;
    failure.address = 0x80;
    fixture.session.reporter.Found(failure);
  };
  BoxAnswer seen;
  AnswerNextBox("确定", seen);
  QTest::keyClick(fixture.view.get(), Qt::Key_F5);
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(fixture.Text("LblResult"), "41　失败：编程");
  EXPECT_TRUE(fixture.Text("LblResultDetail").startsWith("写编程数据操作发生错误，错误号为：6"))
      << fixture.Text("LblResultDetail").toStdString();

  fixture.protocol->duringWait = nullptr;
  QTest::keyClick(fixture.view.get(), Qt::Key_F5);
  EXPECT_EQ(fixture.Text("LblResult"), "42　通过") << "the next chip starts with no fault";
}

TEST(ProductionView, OnlyTheDeliberateButtonLeaves) {
  ProductionFixture fixture;
  QTest::keyClick(fixture.view.get(), Qt::Key_Escape);
  EXPECT_TRUE(fixture.view->isVisible());
  fixture.view->close();
  EXPECT_TRUE(fixture.view->isVisible());
  fixture.view->LeaveNow();
  EXPECT_FALSE(fixture.view->isVisible());
}

TEST(ProductionView, TheJobFormFillsTheSerialSettingsAndRefusesWhatCannotBe) {
  FrmJob form("blink", nullptr);
  const auto field = [&form](const char* name) { return form.findChild<QLineEdit*>(name); };
  field("TxtSerialAddress")->setText("0x07F0");
  form.findChild<QComboBox*>("CboSerialSize")->setCurrentIndex(1);
  form.findChild<QComboBox*>("CboSerialFormat")->setCurrentText("bcd");
  field("TxtSerialStart")->setText("100");
  field("TxtSerialLast")->setText("9999");
  production::Job job;
  job.device = "AT89C2051";
  job.image = "a.hex";
  job.steps = {"auto"};
  EXPECT_EQ(form.Fill(job), "");
  EXPECT_EQ(job.name, "blink");
  ASSERT_TRUE(job.serial);
  EXPECT_EQ(job.serial->address, 0x07F0u);
  EXPECT_EQ(job.serial->size, 2);
  EXPECT_EQ(job.serial->format, production::SerialFormat::Bcd);
  EXPECT_EQ(job.serial->start, 100u);
  EXPECT_EQ(job.serial->last, 9999u);

  field("TxtSerialLast")->setText("10000");
  EXPECT_EQ(form.Fill(job), "序列号设置无效：serial numbers above 9999 do not fit a 2-byte bcd serial");
  field("TxtSerialStart")->setText("abc");
  EXPECT_EQ(form.Fill(job), "序列号设置中有无效的数");
  form.findChild<QCheckBox*>("ChkSerial")->setChecked(false);
  EXPECT_EQ(form.Fill(job), "");
  EXPECT_FALSE(job.serial);
}

TEST(ProductionView, TheFileMenuOffersJobsAndTheExport) {
  WindowFixture fixture;
  for (const char* name : {"MNU_File_OpenJob", "MNU_File_SaveJob", "MNU_File_ExportResults"}) {
    const auto* action = fixture.window.findChild<QAction*>(name);
    ASSERT_NE(action, nullptr) << name;
    EXPECT_TRUE(action->isEnabled()) << name;
  }
  EXPECT_EQ(fixture.window.findChild<QAction*>("MNU_File_OpenJob")->text(), "打开作业…");
  EXPECT_EQ(fixture.window.findChild<QAction*>("MNU_File_SaveJob")->text(), "保存作业…");
}

// Answers each modal window as it comes, by its object name or class, each answer once, for as
// long as it lives; a window it has no (more) answer for is rejected and counted.
class ModalScript {
 public:
  using Answer = std::function<void(QWidget*)>;
  explicit ModalScript(std::vector<std::pair<QString, Answer>> answers)
      : answers_(std::move(answers)) {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || !modal->isVisible()) return;
      // A window becomes the active modal again when the box it opened closes: once is enough.
      if (std::find(met_.begin(), met_.end(), modal) != met_.end()) return;
      met_.emplace_back(modal);
      for (auto& [what, answer] : answers_) {
        if (answer &&
            (modal->objectName() == what || modal->inherits(what.toLatin1().constData()))) {
          seen.push_back(what);
          QTimer::singleShot(0, modal,
                             [answer = std::exchange(answer, nullptr), modal] { answer(modal); });
          return;
        }
      }
      seen.push_back(modal->objectName());
      QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    });
    poll_.start(5);
  }
  std::vector<QString> seen;

 private:
  std::vector<std::pair<QString, Answer>> answers_;
  QTimer poll_;
  // Guarded pointers, so that a new window at a freed one's address counts as new.
  std::vector<QPointer<QWidget>> met_;
};

TEST(SaveJob, TheMenuItemWritesTheJobAndProposesTheDevicesLastBlankBytes) {
  WindowFixture fixture;
  corvane::testing::TempDir dir;
  const auto* device = devices::FindDeviceByName(fixture.session.deviceTable, "AT89C2051");
  ASSERT_NE(device, nullptr);
  fixture.session.device.SelectedDeviceIndex = static_cast<std::int16_t>(device->DeviceIndex);
  fixture.session.device.DeviceCapacity = device->Capacity;
  std::fill(fixture.session.buffer.data(), fixture.session.buffer.data() + device->Capacity, 0xFF);
  fixture.session.buffer[0] = 0x02;                     // the reset vector's jump
  fixture.session.buffer[device->Capacity - 1] = 0x5A;  // a table in the last byte
  fixture.session.sysInfo.SysInfoFileName =
      dir.Write("blink.hex", std::string(":0100000002FD\n:00000001FF\n"));
  const QString target = QString::fromStdString(dir.PathOf("jobs/blink.json"));
  std::filesystem::create_directories(dir.PathOf("jobs"));
  QString proposed;
  ModalScript script({
      {"FrmJob",
       [&proposed](QWidget* form) {
         proposed = form->findChild<QLineEdit*>("TxtSerialAddress")->text();
         form->findChild<QLineEdit*>("TxtSerialStart")->setText("1000");
         form->findChild<QPushButton*>("CmdJobOK")->click();
       }},
      {"QFileDialog",
       [target](QWidget* widget) {
         auto* dialog = static_cast<QFileDialog*>(widget);
         dialog->selectFile(target);
         QMetaObject::invokeMethod(dialog, "accept");
       }},
  });
  fixture.window.findChild<QAction*>("MNU_File_SaveJob")->trigger();

  EXPECT_EQ(script.seen, (std::vector<QString>{"FrmJob", "QFileDialog"}))
      << "no error box and the form shown once";
  EXPECT_EQ(proposed, "0x07FB") << "the four blank bytes below the last one, not the reset vector";
  const production::JobRead read = production::ReadJob(target.toStdString());
  ASSERT_TRUE(read.job) << read.error;
  EXPECT_EQ(read.job->image, "../blink.hex") << "relative to the job's folder";
  EXPECT_EQ(read.job->device, "AT89C2051");
  ASSERT_TRUE(read.job->serial);
  EXPECT_EQ(read.job->serial->address, 0x07FBu);
  EXPECT_EQ(read.job->serial->start, 1000u);
  EXPECT_EQ(production::CheckImage(*read.job), "") << "the CRC is the image's";
}

// 导出结果 exports the store it is given (the last job's) or asks which, and says how many rows
// went where.
class ExportResults : public ::testing::TestWithParam<bool> {};

TEST_P(ExportResults, SaysHowManyRowsWentWhere) {
  const bool asked = GetParam();
  ProductionFixture fixture;
  QTest::keyClick(fixture.view.get(), Qt::Key_F5);
  QTest::keyClick(fixture.view.get(), Qt::Key_F5);
  fixture.view->hide();
  const std::string uri = "sqlite:" + fixture.dir.PathOf("results.sqlite");
  const QString csv = QString::fromStdString(fixture.dir.PathOf("out.csv"));
  QString said;
  ModalScript script({
      {"QInputDialog",
       [uri](QWidget* widget) {
         auto* dialog = static_cast<QInputDialog*>(widget);
         dialog->setTextValue(QString::fromStdString(uri));
         dialog->accept();
       }},
      {"QFileDialog",
       [csv](QWidget* widget) {
         auto* dialog = static_cast<QFileDialog*>(widget);
         // The name field as typed: the dialog's own pick of a default name comes after show.
         dialog->findChild<QLineEdit*>("fileNameEdit")->setText(csv);
         QMetaObject::invokeMethod(dialog, "accept");
       }},
      {"QMessageBox",
       [&said](QWidget* widget) {
         said = static_cast<QMessageBox*>(widget)->text();
         static_cast<QMessageBox*>(widget)->accept();
       }},
  });
  ExportResultsFromWindow(&fixture.window, fixture.session, asked ? std::string() : uri);
  const std::vector<QString> expected =
      asked ? std::vector<QString>{"QInputDialog", "QFileDialog", "QMessageBox"}
            : std::vector<QString>{"QFileDialog", "QMessageBox"};
  EXPECT_EQ(script.seen, expected);
  EXPECT_EQ(said.toStdString(), "已从结果库 " + uri + " 导出 2 行到 " + csv.toStdString());
  std::ifstream in(csv.toStdString());
  int lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  EXPECT_EQ(lines, 3) << "the header and both chips";
}

INSTANTIATE_TEST_SUITE_P(ProductionView, ExportResults, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "AskedForTheStore" : "TheJobsStore";
                         });

// Production mode's 导出结果… for a job that keeps no store of its own (the default one): the
// message said "已从结果库  导出 4 行到 …", the store's name left blank.
TEST(ProductionView, ExportingTheDefaultStoreNamesIt) {
  ProductionFixture fixture;
  QTest::keyClick(fixture.view.get(), Qt::Key_F5);
  fixture.view->hide();
  const QString csv = QString::fromStdString(fixture.dir.PathOf("out.csv"));
  QString said;
  ModalScript script({
      {"QFileDialog",
       [csv](QWidget* widget) {
         widget->findChild<QLineEdit*>("fileNameEdit")->setText(csv);
         QMetaObject::invokeMethod(widget, "accept");
       }},
      {"QMessageBox",
       [&said](QWidget* widget) {
         said = static_cast<QMessageBox*>(widget)->text();
         static_cast<QMessageBox*>(widget)->accept();
       }},
  });
  ExportStore(&fixture.window, fixture.session, *fixture.store, "");
  EXPECT_EQ(said.toStdString(),
            "已从结果库 " + production::DefaultStoreUri() + " 导出 1 行到 " + csv.toStdString());
}

// A job of three steps for an AT89C2051 on the fixture's scripted programmer, written into
// `dir` with its image and a SQLite store; its file's path.
std::string WriteBlinkJob(WindowFixture& fixture, corvane::testing::TempDir& dir,
                          const std::string& name, production::Job& job) {
  const std::string image = dir.Write("blink.hex", std::string(":0100000002FD\n:00000001FF\n"));
  job.name = name;
  job.device = "AT89C2051";
  job.image = "blink.hex";
  job.imageCrc32 = *production::FileCrc32(image);
  job.steps = {"erase", "program", "verify"};
  job.results = "sqlite:" + dir.PathOf("results.sqlite");
  const std::string jobPath = dir.PathOf(name + ".json");
  EXPECT_EQ(production::WriteJob(job, jobPath), "");
  const auto* device = devices::FindDeviceByName(fixture.session.deviceTable, "AT89C2051");
  fixture.protocol->signature = devices::SignatureText(device->Signature);
  return jobPath;
}

// The open dialog's answer: `path` typed into its name field, then accepted.
std::function<void(QWidget*)> ChooseFile(const std::string& path) {
  return [path](QWidget* widget) {
    auto* dialog = static_cast<QFileDialog*>(widget);
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(path));
    QMetaObject::invokeMethod(dialog, "accept");
  };
}

// A stop signal during a production chip: the chip stops at its boundary, production mode is
// left and the program ends as 退出 ends it.
TEST(ProductionView, AStopSignalDuringAChipEndsTheProgram) {
  WindowFixture fixture;
  corvane::testing::TempDir dir;
  production::Job job;
  const std::string jobPath = WriteBlinkJob(fixture, dir, "line-b", job);
  fixture.protocol->duringWait = [&fixture](const std::string& call) {
    if (call.starts_with("program")) fixture.window.CloseAtOnce();
  };
  ModalScript script({
      {"QFileDialog", ChooseFile(jobPath)},
      {"FrmProduction", [](QWidget* view) { QTest::keyClick(view, Qt::Key_F5); }},
  });
  fixture.window.findChild<QAction*>("MNU_File_OpenJob")->trigger();

  EXPECT_EQ(script.seen, (std::vector<QString>{"QFileDialog", "FrmProduction"}));
  EXPECT_TRUE(fixture.window.ShutDownDone()) << "production mode left and the program ended";
  EXPECT_EQ(std::count(fixture.protocol->calls.begin(), fixture.protocol->calls.end(), "verify"), 0)
      << "nothing after the step the signal came in";
}

}  // namespace
}  // namespace corvane::gui::testing

namespace corvane::gui::testing {
namespace {

// 自动检测换片: the chip starts once the socket read empty and then held one chip twice; a
// socket that never empties starts nothing, and unchecking ends the wait.
TEST(ProductionView, DetectStartsAChipOnlyAfterTheSocketEmptiedAndFilled) {
  ProductionFixture fixture;
  std::vector<std::string> socket{"1E 21 FF", "FF FF FF", "FF FF FF", "1E 21 FF", "1E 21 FF"};
  std::size_t reads = 0;
  auto* detect = fixture.view->findChild<QCheckBox*>("ChkDetectChipChange");
  ASSERT_NE(detect, nullptr);
  EXPECT_EQ(detect->text(), "自动检测换片");
  fixture.protocol->duringWait = [&](const std::string& call) {
    if (call != "signature") return;
    ++reads;
    if (!socket.empty()) {
      fixture.protocol->signature = socket.front();
      socket.erase(socket.begin());
    } else if (reads > 20) {
      // The chip is still in: the operator gives up waiting.
      detect->setChecked(false);
    }
  };
  // The script's first read is the one before the call.
  fixture.protocol->signature = "1E 21 FF";
  detect->setChecked(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !detect->isChecked(); }, 5000));
  EXPECT_EQ(fixture.Text("LblPassed"), "通过 1");
  EXPECT_EQ(fixture.Text("LblNextSerial"), "下一序列号：42");
  EXPECT_FALSE(fixture.session.commandRunning);
}

}  // namespace
}  // namespace corvane::gui::testing

namespace corvane::gui::testing {
namespace {

// 保存地址范围…: the part of the buffer batch mode's --save FILE@START:LENGTH writes; a range that
// cannot be read writes nothing.
TEST(SaveRange, TheWindowWritesTheAddressRangeAsBatchModeDoes) {
  WindowFixture fixture;
  corvane::testing::TempDir dir;
  const auto* device = devices::FindDeviceByName(fixture.session.deviceTable, "AT89C2051");
  fixture.session.device.SelectedDeviceIndex = static_cast<std::int16_t>(device->DeviceIndex);
  fixture.session.device.DeviceCapacity = device->Capacity;
  for (int i = 0; i < device->Capacity; ++i) {
    fixture.session.buffer[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  }
  for (const auto& [typed, written] :
       {std::pair{"0x10:0x20", std::string(32, '\0')}, std::pair{"zz:4", std::string()}}) {
    const std::string target =
        dir.PathOf(std::string("part") + (written.empty() ? "x" : "") + ".bin");
    ModalScript script({
        {"QInputDialog",
         [typed](QWidget* widget) {
           auto* dialog = static_cast<QInputDialog*>(widget);
           dialog->setTextValue(QString::fromLatin1(typed));
           dialog->accept();
         }},
        {"QFileDialog",
         [target](QWidget* widget) {
           auto* dialog = static_cast<QFileDialog*>(widget);
           dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(target));
           QMetaObject::invokeMethod(dialog, "accept");
         }},
        {"QMessageBox", [](QWidget* widget) { static_cast<QMessageBox*>(widget)->accept(); }},
    });
    fixture.window.findChild<QAction*>("MNU_File_SaveRange")->trigger();
    std::ifstream in(target, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    if (written.empty()) {
      EXPECT_FALSE(std::filesystem::exists(target)) << typed;
      EXPECT_EQ(script.seen, (std::vector<QString>{"QInputDialog", "QMessageBox"})) << typed;
      continue;
    }
    ASSERT_EQ(bytes.size(), 32u) << typed;
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x10);
    EXPECT_EQ(static_cast<unsigned char>(bytes[31]), 0x2F);
  }
}

}  // namespace
}  // namespace corvane::gui::testing

namespace corvane::gui::testing {
namespace {

// The window's chips go through the store's spool as batch mode's do: the outcome is written
// beside the store first, and the spool is empty once the store took it.
TEST(ProductionView, AChipsOutcomeGoesThroughTheSpoolIntoTheStore) {
  WindowFixture fixture;
  corvane::testing::TempDir dir;
  production::Job job;
  const std::string jobPath = WriteBlinkJob(fixture, dir, "spooled", job);
  ModalScript script({
      {"QFileDialog", ChooseFile(jobPath)},
      {"FrmProduction",
       [](QWidget* view) {
         QTest::keyClick(view, Qt::Key_F5);
         auto* passed = view->findChild<QLabel*>("LblPassed");
         EXPECT_TRUE(QTest::qWaitFor([passed] { return passed->text() == "通过 1"; }, 10000));
         view->findChild<QPushButton*>("CmdLeaveProduction")->click();
       }},
      {"QMessageBox",
       [](QWidget* box) { static_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click(); }},
  });
  fixture.window.findChild<QAction*>("MNU_File_OpenJob")->trigger();

  ASSERT_EQ(script.seen, (std::vector<QString>{"QFileDialog", "FrmProduction", "QMessageBox"}));
  EXPECT_TRUE(std::filesystem::exists(dir.PathOf("results.sqlite.spool")));
  EXPECT_EQ(production::SpoolCount(job.results), 0u);
  auto opening = production::OpenResultsStore(job.results);
  ASSERT_TRUE(opening.store) << opening.error;
  std::string error;
  const auto rows = opening.store->Rows(error);
  ASSERT_TRUE(rows) << error;
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ(rows->front().result, "pass") << rows->front().message;
}

}  // namespace
}  // namespace corvane::gui::testing
