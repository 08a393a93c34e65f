// Production mode through the window's own classes on corvane_emu over a pseudo-terminal: the
// programmer killed in the middle of a chip and started again at the same path.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/commands/device_commands.h"
#include "app/session/edition.h"
#include "app/session/session.h"
#include "e2e_support.h"
#include "gui/windows/frm_production.h"
#include "platform/fakes/counting_beeper.h"
#include "platform/fakes/memory_settings.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/qt/qt_timing.h"
#include "production/job_station.h"
#include "pulled_cable.h"

namespace corvane::e2e {
namespace {

constexpr int kPortNumber = 1;

TEST(ProductionLink, ALostLinkIsTheStationsFaultAndTheNextChipReopensThePort) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string link = folder.filePath("com").toStdString();
  EmulatorAt programmer;
  ASSERT_TRUE(programmer.Start(link));
  platform::qt::QtTiming timing;
  platform::qt::QtSerialPort port;
  ProgressHookView view;
  platform::fakes::MemorySettings settings;
  platform::fakes::CountingBeeper beeper;
  app::Session session{app::ProgrammerEdition(),
                       app::Machine{view, port, timing.timing(), settings, beeper}};
  session.machine.portPaths[kPortNumber] = link;
  session.chosenCommPort = kPortNumber;
  ASSERT_TRUE(session.commPort.InitCommPort(kPortNumber));

  const std::string image = folder.filePath("blink.hex").toStdString();
  std::ofstream(image) << ":0100000002FD\n:00000001FF\n";
  production::Job job;
  job.name = "line-link";
  job.device = "AT89C2051";
  job.image = image;
  job.imageCrc32 = *production::FileCrc32(image);
  job.steps = {"erase", "program", "verify"};
  auto opening =
      production::OpenResultsStore("sqlite:" + folder.filePath("results.sqlite").toStdString());
  ASSERT_TRUE(opening.store) << opening.error;
  const production::ActiveJob active(session, job);
  ASSERT_TRUE(active.ready());
  production::ChipRunner runner(session, job, *opening.store, "bench:e2e");
  ASSERT_EQ(runner.Check(), "");
  settings.Set(session.edition.settingsApplication, "Corvane", "Operator", "wang");
  gui::FrmProduction production(session, runner, *opening.store, nullptr);
  production.show();
  const auto text = [&production](const char* name) {
    return production.findChild<QLabel*>(name)->text().toStdString();
  };
  EXPECT_EQ(production.findChild<QLineEdit*>("TxtOperator")->text(), "wang");
  EXPECT_EQ(text("LblPrompt"), "放入芯片后按 Enter");

  QTest::keyClick(&production, Qt::Key_F5);
  ASSERT_EQ(text("LblResult"), "1　通过") << text("LblResultDetail");

  // The cable pulled half-way through the second chip's program.
  bool pulled = false;
  view.onStep = [&](int value) {
    if (pulled || value < 1024) return;
    pulled = true;
    programmer.Kill();
    // The device node goes with the cable: a stale link could name another test's new terminal.
    std::filesystem::remove(link);
  };
  QTest::keyClick(&production, Qt::Key_F5);
  ASSERT_TRUE(pulled);
  view.onStep = nullptr;
  EXPECT_EQ(text("LblResult"), "工位故障") << "the station's fault, not the chip's";
  EXPECT_NE(text("LblResultDetail").find("与编程器的连接中断（Com1，" + link + "）"),
            std::string::npos)
      << text("LblResultDetail");
  EXPECT_EQ(text("LblFailed"), "失败 0") << "no chip is charged";
  EXPECT_EQ(view.portLabel, "Com1 已断开");
  EXPECT_NE(text("LblWhere").find("Com1 已断开"), std::string::npos) << text("LblWhere");

  // 重新连接 while the programmer is still gone: the station stays down, no number is taken.
  production.findChild<QPushButton*>("CmdReconnect")->click();
  EXPECT_EQ(text("LblResult"), "工位故障");
  EXPECT_EQ(text("LblNextSerial"), "下一序列号：3");

  // The programmer back at the same path: the next chip opens the port again and runs.
  ASSERT_TRUE(programmer.Start(link));
  QTest::keyClick(&production, Qt::Key_F5);
  EXPECT_EQ(text("LblResult"), "3　通过") << text("LblResultDetail");
  EXPECT_EQ(view.portLabel, "Com1");
  EXPECT_EQ(text("LblPassed"), "通过 2");

  std::string error;
  const auto rows = opening.store->Rows(error);
  ASSERT_TRUE(rows) << error;
  ASSERT_EQ(rows->size(), 3u);
  EXPECT_EQ((*rows)[1].result, "error");
  EXPECT_EQ((*rows)[1].operatorName, "wang");
  EXPECT_EQ((*rows)[2].result, "pass");

  // 联机测试 in the main window works again.
  EXPECT_TRUE(app::OnLineTestCommand(session)) << view.operationLine;
}

}  // namespace
}  // namespace corvane::e2e
