// The screenshots in docs/ of the save-job form and of 多机编程 running four stations (the
// automatic sequence, and a job), in both languages. Not part of the suite: run under a 1024×768 X
// server with
//   CORVANE_SCREENSHOTS=docs xvfb-run -s "-screen 0 1024x768x24" build/test_gui
//     --gtest_also_run_disabled_tests --gtest_filter='Screenshots*'
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTest>

#include "../data/temp_dir.h"
#include "app/session/device_setup.h"
#include "gui/common/language.h"
#include "gui/windows/frm_gang.h"
#include "gui/windows/frm_production.h"
#include "gui_support.h"
#include "production/job.h"
#include "production/serial_number.h"

namespace corvane::gui::testing {
namespace {

QString Target(const char* name, app::Language language) {
  const QString folder = qEnvironmentVariable("CORVANE_SCREENSHOTS", "docs");
  return folder + "/" + name + (language == app::Language::English ? "_en.png" : ".png");
}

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

TEST_P(Screenshots, DISABLED_SaveJobForm) {
  WindowFixture fixture;
  fixture.session.device.SelectedDeviceIndex = 2;
  app::InitSysForNewDevice(fixture.session);
  const auto cells =
      fixture.session.buffer.Head(static_cast<std::size_t>(fixture.session.device.DeviceCapacity));
  FrmJob form("blink_p1_0", nullptr,
              [cells](int size) { return production::ProposedSerialAddress(cells, size); });
  form.show();
  Wait(500);
  EXPECT_TRUE(form.grab().save(Target("save_job", GetParam())));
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
