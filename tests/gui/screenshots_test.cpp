// The screenshots in docs/ of the save-job form as 文件 → 保存作业… opens it, of production mode
// after a lost link, and of 多机编程 running four stations (the automatic sequence, and a job), in
// both languages. In the suite they are taken into a folder of their own; into docs/ under a
// 1024×768 X server with
//   CORVANE_SCREENSHOTS=docs xvfb-run -s "-screen 0 1024x768x24" build/test_gui
//     --gtest_also_run_disabled_tests --gtest_filter='Screenshots*'
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "../data/temp_dir.h"
#include "app/commands/file_commands.h"
#include "app/session/device_setup.h"
#include "devices/catalogue.h"
#include "gui/common/gui_texts.h"
#include "gui/common/language.h"
#include "gui/common/qt_text.h"
#include "gui/windows/frm_gang.h"
#include "gui/windows/frm_production.h"
#include "gui_support.h"
#include "link/failure.h"
#include "production/job.h"
#include "production/serial_number.h"
#include "protocol/frame_protocol.h"

namespace corvane::gui::testing {
namespace {

QString Target(const char* name, app::Language language) {
  static QTemporaryDir own;
  const QString folder = qEnvironmentVariable("CORVANE_SCREENSHOTS", own.path());
  return folder + "/" + name + (language == app::Language::English ? "_en.png" : ".png");
}

// The programmer's cable pulled during erase: the port closes underneath and nothing answers.
class Unplugged : public ScriptedProtocol {
 public:
  explicit Unplugged(app::Session& session) : session_(session) {}
  link::Result EraseChip() override {
    calls.push_back("erase");
    session_.commPort.Close();
    session_.reporter.Found(
        link::MakeFailure(link::FailureKind::PortNotReady, link::Notice::PortNotReady));
    return link::FailureKind::PortNotReady;
  }
  link::Result OnLineTest() override {
    calls.push_back("online");
    return link::FailureKind::PortNotReady;
  }

 private:
  app::Session& session_;
};

void Wait(int ms) {
  QElapsedTimer started;
  started.start();
  while (started.elapsed() < ms) QTest::qWait(20);
}

class Screenshots : public ::testing::TestWithParam<app::Language> {
 protected:
  void SetUp() override { SetLanguage(GetParam()); }
  void TearDown() override { SetLanguage(app::Language::Chinese); }
};

// The form as the menu item opens it, over the image the README's job burns.
TEST_P(Screenshots, SaveJobForm) {
  WindowFixture fixture;
  const auto* device = devices::FindDeviceByName(fixture.session.deviceTable, "AT89C2051");
  fixture.session.device.SelectedDeviceIndex = static_cast<std::int16_t>(device->DeviceIndex);
  app::InitSysForNewDevice(fixture.session);
  const std::string image = std::string(CORVANE_SOURCE_DIR) + "/examples/blink_p1_0.hex";
  ASSERT_EQ(app::LoadProgramFile(fixture.session, image, "0x"), app::LoadOutcome::Loaded);
  bool shot = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* form = qobject_cast<FrmJob*>(QApplication::activeModalWidget());
    if (form == nullptr || shot) return;
    shot = true;
    Wait(300);
    EXPECT_TRUE(form->grab().save(Target("save_job", GetParam())));
    form->reject();
  });
  poll.start(20);
  fixture.window.findChild<QAction*>("MNU_File_SaveJob")->trigger();
  EXPECT_TRUE(shot);
}

// Production mode once the programmer's cable was pulled during a chip.
TEST_P(Screenshots, ProductionAfterALostLink) {
  WindowFixture fixture;
  corvane::testing::TempDir dir;
  auto unplugged = std::make_unique<Unplugged>(fixture.session);
  Unplugged* protocol = unplugged.get();
  fixture.session.protocol = std::move(unplugged);
  fixture.session.device.ExpectedSignature = protocol->signature;
  fixture.session.machine.portPaths[1] = "/dev/ttyUSB0";
  ASSERT_TRUE(fixture.session.commPort.InitCommPort(1));
  production::Job job;
  job.name = "blink-line";
  job.device = "AT89C2051";
  job.imageCrc32 = 0x60bed85e;  // examples/blink_p1_0.hex
  job.steps = {"erase", "blank", "program", "verify"};
  job.serial =
      production::SerialSettings{0x07FC, 4, production::SerialFormat::BinaryLe, 1, 1, 9999, false};
  auto opening = production::OpenResultsStore("sqlite:" + dir.PathOf("results.sqlite"));
  ASSERT_TRUE(opening.store) << opening.error;
  production::ChipRunner runner(fixture.session, job, *opening.store, "bench:Com1");
  FrmProduction view(fixture.session, runner, *opening.store, nullptr);
  view.findChild<QLineEdit*>("TxtOperator")->setText("wang");
  view.show();
  QTest::keyClick(&view, Qt::Key_F5);
  Wait(300);
  EXPECT_EQ(view.findChild<QLabel*>("LblResult")->text(), Caption(kStationFaultBanner));
  EXPECT_TRUE(view.grab().save(Target("production_lost_link", GetParam())));
}

TEST_P(Screenshots, DISABLED_GangRunningFourStations) {
  WindowFixture fixture;
  fixture.session.device.SelectedDeviceIndex = 2;  // AT28C256
  app::InitSysForNewDevice(fixture.session);
  fixture.session.autoExec.AutoEraseChip = false;
  fixture.session.autoExec.AutoLockBits = false;
  FrmGang gang(fixture.session, QString(CORVANE_BINARY_DIR) + "/corvane_prog", {}, true, nullptr);
  gang.show();
  for (int i : {0, 1, 2, 3}) {
    gang.findChild<QCheckBox*>(QString("ChkStation%1").arg(i))->setChecked(true);
  }
  gang.StartAll();
  Wait(700);
  EXPECT_TRUE(gang.grab().save(Target("gang_running", GetParam())));
  QElapsedTimer started;
  started.start();
  while (gang.Running() && started.elapsed() < 60000) QTest::qWait(50);
  Wait(300);
  EXPECT_TRUE(gang.grab().save(Target("gang_window", GetParam())));
}

// At 1024×768, as a line's operator sees it: four stations running a job, each its own chips.
TEST_P(Screenshots, DISABLED_GangRunningAJobOnFourStations) {
  WindowFixture fixture;
  corvane::testing::TempDir dir;
  dir.Write("eeprom.bin", corvane::testing::PatternBytes(256, 5));
  production::Job job;
  job.name = "line-a";
  job.device = "AT24C02";
  job.image = "eeprom.bin";
  job.imageCrc32 = *production::FileCrc32(dir.PathOf("eeprom.bin"));
  job.steps = {"program", "verify"};
  job.serial = production::SerialSettings{
      0xF0, 4, production::SerialFormat::BinaryLe, 1, 1, std::nullopt, true};
  job.results = "sqlite:" + dir.PathOf("results.sqlite");
  const std::string path = dir.PathOf("line-a.json");
  ASSERT_EQ(production::WriteJob(job, path), "");
  FrmGang gang(fixture.session, QString(CORVANE_BINARY_DIR) + "/corvane_prog", {}, true, nullptr);
  ASSERT_TRUE(gang.UseJob(path));
  gang.show();
  for (int i : {0, 1, 2, 3}) {
    gang.findChild<QCheckBox*>(QString("ChkStation%1").arg(i))->setChecked(true);
  }
  const auto settle = [&gang] {
    QElapsedTimer started;
    started.start();
    while (gang.ChipsInHand() && started.elapsed() < 60000) QTest::qWait(50);
  };
  for (int round = 0; round < 2; ++round) {
    gang.StartAll();
    settle();
  }
  gang.Restart(1);
  settle();
  // Caught as the next chips start: their panels busy, the last results and counts beneath.
  gang.StartAll();
  QTest::qWait(1);
  EXPECT_TRUE(gang.grab().save(Target("gang_job", GetParam())));
  settle();
  gang.StopAll();
  while (gang.Running()) QTest::qWait(50);
}

INSTANTIATE_TEST_SUITE_P(Screenshots, Screenshots,
                         ::testing::Values(app::Language::Chinese, app::Language::English),
                         [](const ::testing::TestParamInfo<app::Language>& info) {
                           return info.param == app::Language::English ? "English" : "Chinese";
                         });

}  // namespace
}  // namespace corvane::gui::testing
