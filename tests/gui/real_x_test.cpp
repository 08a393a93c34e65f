// Window geometry under a real X server, where showing, moving and resizing go through the
// server and come back as events: the faults an offscreen screen cannot show. The ctest entry
// xvfb.window_geometry runs these under xvfb-run with a 1024×768 screen; elsewhere they skip.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "app/session/device_setup.h"
#include "gui/windows/frm_gang.h"
#include "gui_support.h"

namespace corvane::gui::testing {
namespace {

class RealX : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsSet("CORVANE_NO_XVFB")) {
      GTEST_SKIP() << "xvfb-run is not installed (Debian packages xvfb and xauth): the window's "
                      "geometry under a real X server was not checked";
    }
    if (QGuiApplication::platformName() != "xcb") {
      GTEST_SKIP() << "needs a real X server: run `ctest -R xvfb` (xvfb-run, 1024×768)";
    }
    screen = QGuiApplication::primaryScreen()->availableGeometry();
  }
  QRect screen;
};

// Waits until the server has told the window where it is and how large: up to 5 s.
bool Settles(QWidget& window, const std::function<bool()>& placed) {
  return QTest::qWaitForWindowExposed(&window, 5000) && QTest::qWaitFor(placed, 5000);
}

TEST_F(RealX, TheScreenIsTheOneTheChecksAreFor) {
  EXPECT_EQ(screen.size(), QSize(1024, 768));
}

// The gang window with eight ticked stations opens within the screen, its buttons on it; the
// stations scroll, and a long result neither grows nor moves the window.
TEST_F(RealX, EightStationsAt1024By768FitTheScreenScrollAndKeepTheWindowsSize) {
  WindowFixture fixture;
  fixture.session.device.SelectedDeviceIndex = 2;
  app::InitSysForNewDevice(fixture.session);
  GangMemory memory;
  FrmGang view(fixture.session, QString(CORVANE_BINARY_DIR) + "/corvane_prog", {}, true, nullptr,
               &memory);
  view.show();
  for (int i = 0; i < 8; ++i) {
    view.findChild<QCheckBox*>(QString("ChkStation%1").arg(i))->setChecked(true);
  }
  ASSERT_TRUE(Settles(view, [&] { return screen.contains(view.frameGeometry()); }))
      << "the window at " << view.frameGeometry().x() << "," << view.frameGeometry().y() << " "
      << view.frameGeometry().width() << "×" << view.frameGeometry().height();
  const QRect opened = view.geometry();
  auto* start = view.findChild<QPushButton*>("BtnStartAll");
  const QRect startOnScreen(start->mapToGlobal(QPoint(0, 0)), start->size());
  EXPECT_TRUE(screen.contains(startOnScreen)) << "全部开始 is on the screen";
  auto* stations = view.findChild<QScrollArea*>("ScrStations");
  ASSERT_NE(stations, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return stations->verticalScrollBar()->maximum() > 0; }, 5000))
      << "eight stations scroll";

  view.findChild<QGroupBox*>("PnlStation5")
      ->findChild<QLabel*>("LblResult")
      ->setText(QString(300, QChar(0x5931)));
  // A resize would come back from the server as an event: give it the time a round trip takes.
  QTest::qWait(200);
  EXPECT_EQ(view.geometry(), opened) << "a long result wraps inside its panel";
  view.close();
}

// The main window saved at one place opens there again, restart after restart.
TEST_F(RealX, RestartAfterRestartTheMainWindowStaysWhereItWas) {
  CountingSettings shared;
  QRect first;
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    WindowFixture fixture;
    fixture.settings.values = shared.values;
    fixture.window.Attach(fixture.session, fixture.dialogs);
    fixture.window.show();
    if (run == 0) {
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&fixture.window, 5000));
      fixture.window.setGeometry(QRect(QPoint(40, 60), fixture.window.size()));
      first = fixture.window.geometry();
    }
    EXPECT_TRUE(Settles(fixture.window, [&] { return fixture.window.geometry() == first; }))
        << "opened at " << fixture.window.geometry().x() << "," << fixture.window.geometry().y()
        << ", saved at " << first.x() << "," << first.y();
    EXPECT_TRUE(screen.contains(fixture.window.frameGeometry()));
    fixture.window.close();
    shared.values = fixture.settings.values;
  }
}

}  // namespace
}  // namespace corvane::gui::testing
