// 多机编程 driving real stations: corvane_prog in batch mode on its built-in emulator, one
// process a ticked station, each panel with its own result and counts.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "app/batch/gang.h"
#include "app/session/device_setup.h"
#include "gui/frm_gang.h"
#include "gui_support.h"

namespace corvane::gui::testing {
namespace {

struct GangFixture : WindowFixture {
  GangFixture() {
    session.device.SelectedDeviceIndex = 2;  // AT28C256: written without an erase
    app::InitSysForNewDevice(session);
    for (std::int32_t i = 0; i < session.device.DeviceCapacity; ++i) {
      session.buffer[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7);
    }
    session.autoExec.AutoEraseChip = false;
    session.autoExec.AutoLockBits = false;
    view = std::make_unique<FrmGang>(session, QString(CORVANE_BINARY_DIR) + "/corvane_prog",
                                     std::vector<std::string>{}, true, nullptr);
    view->show();
  }
  QGroupBox* Panel(int station) {
    return view->findChild<QGroupBox*>(QString("PnlStation%1").arg(station));
  }
  QString Result(int station) { return Panel(station)->findChild<QLabel*>("LblResult")->text(); }
  void Tick(int station) {
    view->findChild<QCheckBox*>(QString("ChkStation%1").arg(station))->setChecked(true);
  }
  bool WaitUntilIdle() {
    QElapsedTimer started;
    started.start();
    while (view->Running() && started.elapsed() < 20000) QTest::qWait(20);
    return !view->Running();
  }
  std::unique_ptr<FrmGang> view;
};

TEST(GangView, TickedStationsRunTheSequenceAndKeepTheirOwnCounts) {
  GangFixture fixture;
  fixture.Tick(0);
  fixture.Tick(3);
  EXPECT_TRUE(fixture.Panel(0)->isVisible());
  EXPECT_FALSE(fixture.Panel(1)->isVisible());

  QTest::mouseClick(fixture.view->findChild<QPushButton*>("BtnStartAll"), Qt::LeftButton);
  EXPECT_TRUE(fixture.view->Running());
  ASSERT_TRUE(fixture.WaitUntilIdle());
  EXPECT_EQ(fixture.Result(0), "通过");
  EXPECT_EQ(fixture.Result(3), "通过");
  EXPECT_EQ(fixture.Result(1), "");
  EXPECT_EQ(fixture.Panel(0)->findChild<QLabel*>("LblTime")->text(), "已用 0:00");

  fixture.view->Restart(3);
  ASSERT_TRUE(fixture.WaitUntilIdle());
  const auto counts = [&](int station) {
    QStringList texts;
    for (const QLabel* label : fixture.Panel(station)->findChildren<QLabel*>()) {
      if (label->text().startsWith("通过 ")) texts << label->text();
    }
    return texts.join('|');
  };
  EXPECT_EQ(counts(0), "通过 1  失败 0");
  EXPECT_EQ(counts(3), "通过 2  失败 0");
}

TEST(GangView, AStationsLineCarriesTheWindowsDeviceImageAndSteps) {
  GangFixture fixture;
  EXPECT_EQ(app::WindowStationArguments(fixture.session, "/tmp/i.bin"),
            (std::vector<std::string>{"--batch", "--device", "AT28C256", "--load", "/tmp/i.bin",
                                      "--no-erase", "--no-lock", "auto"}));
  fixture.session.autoExec.AutoLockBits = true;
  fixture.session.autoExec.AutoLockLevel = 2;
  EXPECT_EQ(app::WindowStationArguments(fixture.session, "/tmp/i.bin"),
            (std::vector<std::string>{"--batch", "--device", "AT28C256", "--load", "/tmp/i.bin",
                                      "--no-erase", "--lock-level", "2", "auto"}));
}

TEST(GangView, EightStationsFitOnA1280By900Screen) {
  GangFixture fixture;
  for (int i = 0; i < 8; ++i) fixture.Tick(i);
  fixture.view->adjustSize();
  const QSize size = fixture.view->sizeHint();
  EXPECT_LE(size.width(), 1280);
  EXPECT_LE(size.height(), 900);
}

}  // namespace
}  // namespace corvane::gui::testing
