// 多机编程 driving real stations: corvane_prog in batch mode on its built-in emulator, one
// process a ticked station, each panel with its own result and counts.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <csignal>
#include <set>

#include "../data/temp_dir.h"
#include "app/batch/gang.h"
#include "app/session/device_setup.h"
#include "gui/widgets/operation_log_widget.h"
#include "gui/windows/frm_gang.h"
#include "gui/windows/gang_job.h"
#include "gui_support.h"
#include "platform/fakes/fake_port_finder.h"
#include "production/job.h"
#include "production/job_batch.h"
#include "production/results_store.h"
#include "production/serial_number.h"

namespace corvane::gui::testing {
namespace {

// Each test gets a fresh session on device index 2, with automatic erase and lock bits off and a
// buffer filled from a pattern. The argument test below expects --no-erase and --no-lock because
// both flags are off.
struct GangFixture : WindowFixture {
  GangFixture() {
    session.device.SelectedDeviceIndex = 2;  // AT28C256: written without an erase
    // The loop below is bounded by session.device.DeviceCapacity as it stands after this call, so
    // the device setup has to come before the fill.
    app::InitSysForNewDevice(session);
    for (std::int32_t i = 0; i < session.device.DeviceCapacity; ++i) {
      // Byte i holds i*7 cut to eight bits, so byte 40 holds 280 mod 256 = 24.
      session.buffer[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7);
    }
    session.autoExec.AutoEraseChip = false;
    session.autoExec.AutoLockBits = false;
    Open();
  }
  // Rebuilds the window over the same session and the same GangMemory. Ticks and counts kept in
  // memory therefore carry over to the new window, which TheTicksAndCountsOutliveTheWindow relies
  // on.
  void Open() {
    // The old window is destroyed before the next is built, so each fixture has at most one
    // FrmGang alive at a time.
    view.reset();
    view = std::make_unique<FrmGang>(session, QString(CORVANE_BINARY_DIR) + "/corvane_prog",
                                     std::vector<GangPort>{}, true, nullptr, &memory);
    view->show();
  }
  // Station results are checked in the main window's operation log, not only in the gang window's
  // panels.
  QString Log() const { return window.LogWidget()->Text(); }
  // Station widgets are found by object name with the station number appended: station 0 is
  // PnlStation0 with ChkStation0, and its log line reads Com1.
  QGroupBox* Panel(int station) {
    return view->findChild<QGroupBox*>(QString("PnlStation%1").arg(station));
  }
  QString Result(int station) { return Panel(station)->findChild<QLabel*>("LblResult")->text(); }
  void Tick(int station) {
    view->findChild<QCheckBox*>(QString("ChkStation%1").arg(station))->setChecked(true);
  }
  // Polls every 20 ms for up to 20 s and reports whether the run ended. A stuck station then fails
  // an ASSERT instead of blocking the suite.
  bool WaitUntilIdle() {
    QElapsedTimer started;
    started.start();
    while (view->Running() && started.elapsed() < 20000) QTest::qWait(20);
    return !view->Running();
  }
  // A job's stations wait for their next chip once their chips in hand are done.
  bool WaitForChips() {
    QElapsedTimer started;
    started.start();
    while (view->ChipsInHand() && started.elapsed() < 20000) QTest::qWait(20);
    return !view->ChipsInHand();
  }
  QString Counts(int station) { return Panel(station)->findChild<QLabel*>("LblCounts")->text(); }
  // Declared before view, so it is destroyed after the window that points at it.
  GangMemory memory;
  std::unique_ptr<FrmGang> view;
};

// Only stations 0 and 3 are ticked, so only their panels show and only they run. In the log,
// station n reads Com(n+1), so station 3 reads Com4.
TEST(GangView, TickedStationsRunTheSequenceAndKeepTheirOwnCounts) {
  GangFixture fixture;
  fixture.Tick(0);
  fixture.Tick(3);
  EXPECT_TRUE(fixture.Panel(0)->isVisible());
  EXPECT_FALSE(fixture.Panel(1)->isVisible());

  QTest::mouseClick(fixture.view->findChild<QPushButton*>("BtnStartAll"), Qt::LeftButton);
  // Running() is already true right after the click: the start returns while the station processes
  // are still working.
  EXPECT_TRUE(fixture.view->Running());
  ASSERT_TRUE(fixture.WaitUntilIdle());
  EXPECT_EQ(fixture.Result(0), "通过");
  EXPECT_EQ(fixture.Result(3), "通过");
  EXPECT_TRUE(fixture.Log().contains("多机编程 Com1：通过")) << fixture.Log().toStdString();
  EXPECT_TRUE(fixture.Log().contains("多机编程 Com4：通过"));
  // An unticked station's result stays empty.
  EXPECT_EQ(fixture.Result(1), "");
  // The run's real time: a second or more on a loaded machine or under the sanitizers.
  EXPECT_TRUE(QRegularExpression("^已用 \\d+:\\d\\d$")
                  .match(fixture.Panel(0)->findChild<QLabel*>("LblTime")->text())
                  .hasMatch())
      << fixture.Panel(0)->findChild<QLabel*>("LblTime")->text().toStdString();

  // Only station 3 runs again, so station 0 ends with one pass and station 3 with two.
  fixture.view->Restart(3);
  ASSERT_TRUE(fixture.WaitUntilIdle());
  // Gathers every label in the panel that starts with the pass word and joins them with '|'. A
  // second such label would show up as extra text and fail the comparison.
  const auto counts = [&](int station) {
    QStringList texts;
    for (const QLabel* label : fixture.Panel(station)->findChildren<QLabel*>()) {
      if (label->text().startsWith("通过 ")) texts << label->text();
    }
    return texts.join('|');
  };
  // Without a job, a count line has two fields, pass and fail, separated by two spaces.
  EXPECT_EQ(counts(0), "通过 1  失败 0");
  EXPECT_EQ(counts(3), "通过 2  失败 0");
}

// Both automatic flags are off in the fixture, giving --no-erase and --no-lock. Turning lock on at
// level 2 replaces --no-lock with --lock-level 2, and auto stays last.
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
  // adjustSize lets the layout settle with all eight panels shown before the size hint is
  // measured.
  fixture.view->adjustSize();
  const QSize size = fixture.view->sizeHint();
  EXPECT_LE(size.width(), 1280);
  EXPECT_LE(size.height(), 900);
}

// The height limit leaves 40 pixels of the 768-pixel screen for everything outside the window.
TEST(GangView, EightStationsAt1024By768ScrollAndKeepTheWindowsSize) {
  GangFixture fixture;
  for (int i = 0; i < 8; ++i) fixture.Tick(i);
  QApplication::processEvents();
  const QSize opened = fixture.view->size();
  EXPECT_LE(opened.width(), 1024);
  EXPECT_LE(opened.height(), 768 - 40);
  // A 300-character result in panel 5 must wrap within its panel: it may neither resize the window
  // nor push the buttons off it.
  fixture.Panel(5)->findChild<QLabel*>("LblResult")->setText(QString(300, QChar(0x5931)));
  QApplication::processEvents();
  EXPECT_EQ(fixture.view->size(), opened) << "a long result wraps inside its panel";
  const auto* start = fixture.view->findChild<QPushButton*>("BtnStartAll");
  // The button's rectangle is mapped into window coordinates so that it can be compared with the
  // window's own rect().
  const QRect inWindow(start->mapTo(fixture.view.get(), QPoint(0, 0)), start->size());
  EXPECT_TRUE(fixture.view->rect().contains(inWindow)) << "the buttons stay on the window";
}

TEST(GangView, StartAllWithNothingTickedSaysSo) {
  GangFixture fixture;
  BoxAnswer seen;
  // The answer has to be registered before the click, because the message box runs its own event
  // loop inside the click. The polling timer answers it from within that loop.
  AnswerNextBox("确定", seen);
  fixture.view->findChild<QPushButton*>("BtnStartAll")->click();
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.text, "请先勾选要开始的工位。");
  EXPECT_FALSE(fixture.view->Running());
}

TEST(GangView, TheTicksAndCountsOutliveTheWindow) {
  GangFixture fixture;
  fixture.Tick(1);
  fixture.Tick(6);
  // StartAll is called directly, without a click, so the run does not go through the button.
  fixture.view->StartAll();
  ASSERT_TRUE(fixture.WaitUntilIdle());
  // Reopening reads ticks and counts back from the fixture's GangMemory. Station 6 keeps its one
  // pass, and station 0, never ticked, stays unticked.
  fixture.Open();
  const auto ticked = [&](int station) {
    return fixture.view->findChild<QCheckBox*>(QString("ChkStation%1").arg(station))->isChecked();
  };
  EXPECT_TRUE(ticked(1));
  EXPECT_TRUE(ticked(6));
  EXPECT_FALSE(ticked(0));
  EXPECT_TRUE(fixture.Panel(6)->isVisible());
  EXPECT_EQ(fixture.Panel(6)->findChild<QLabel*>("LblCounts")->text(), "通过 1  失败 0");
}

TEST(GangView, ClosingDuringARunAsksAndStopsTheStationsOnlyWhenTold) {
  GangFixture fixture;
  fixture.Tick(2);
  fixture.view->StartAll();
  ASSERT_TRUE(fixture.view->Running());
  BoxAnswer kept;
  // Each AnswerNextBox handles a single box, so the second close needs its own answer. The first
  // answer declines, and the window stays open with its run going.
  AnswerNextBox("否(&N)", kept);
  fixture.view->findChild<QPushButton*>("BtnClose")->click();
  ASSERT_TRUE(kept.shown);
  EXPECT_EQ(kept.text, "多机编程正在运行。要停止所有工位并关闭吗？");
  EXPECT_TRUE(fixture.view->isVisible());
  EXPECT_TRUE(fixture.view->Running());

  BoxAnswer stopped;
  AnswerNextBox("是(&Y)", stopped);
  // The second close is answered yes: the stations stop and the window hides.
  fixture.view->close();
  ASSERT_TRUE(stopped.shown);
  EXPECT_FALSE(fixture.view->isVisible());
  EXPECT_FALSE(fixture.view->Running());
}

TEST(GangView, AKilledStationSaysItEndedUnexpectedlyNotItsLastLine) {
  GangFixture fixture;
  fixture.Tick(0);
  fixture.view->StartAll();
  ASSERT_TRUE(fixture.view->Running());
  // The station's process is killed in the middle of its run. Its result must report the
  // unexpected end instead of the last line the process printed, and the kill counts as one
  // failure.
  fixture.view->SignalStation(0, SIGKILL);
  ASSERT_TRUE(fixture.WaitUntilIdle());
  EXPECT_TRUE(fixture.Result(0).contains("工位程序意外结束")) << fixture.Result(0).toStdString();
  EXPECT_TRUE(fixture.Log().contains("多机编程 Com1：")) << fixture.Log().toStdString();
  EXPECT_EQ(fixture.Panel(0)->findChild<QLabel*>("LblCounts")->text(), "通过 0  失败 1");
}

// Com1 to Com8 are always offered. A plugged device that none of them maps to is added with its
// path as both label and port, which makes the count 9 here.
TEST(GangView, OffersComOneToEightWithTheirMappingAndTheSystemsOtherPorts) {
  WindowFixture fixture;
  platform::fakes::FakePortFinder finder;
  finder.Plug({"/dev/ttyS0", "", "", "", "", std::nullopt, std::nullopt, std::nullopt});
  finder.Plug({"/dev/ttyACM0", "", "", "", "", std::nullopt, std::nullopt, std::nullopt});
  fixture.session.machine.portFinder = &finder;
  // The Ports section maps Com3 to a path of its own. The port value stays "3", so the station
  // resolves the number itself.
  fixture.settings.Set(fixture.session.edition.settingsApplication, "Ports", "Com3",
                       "/tmp/corvane-emu-3");
  const std::vector<GangPort> ports = GangPorts(fixture.session);
  ASSERT_EQ(ports.size(), 9u) << "Com1 to Com8 and the one device none of them leads to";
  EXPECT_EQ(ports[0].label, "Com1 → /dev/ttyS0");
  EXPECT_EQ(ports[0].port, "1");
  EXPECT_EQ(ports[2].label, "Com3 → /tmp/corvane-emu-3");
  EXPECT_EQ(ports[2].port, "3") << "the station maps the number itself";
  EXPECT_EQ(ports[7].label, "Com8 → /dev/ttyUSB3");
  EXPECT_EQ(ports[8].label, "/dev/ttyACM0");
  EXPECT_EQ(ports[8].port, "/dev/ttyACM0");
}

// A job on an AT24C02 that numbers each chip, its store in a temporary folder.
struct GangJobFixture : GangFixture {
  // Writes a 256-byte image and a job for it, records the file's CRC32 and points the results at
  // an SQLite file in the temporary folder. WriteJob returns an empty string on success.
  explicit GangJobFixture(std::vector<std::string> steps = {"program", "verify"}) {
    dir.Write("eeprom.bin", corvane::testing::PatternBytes(256, 5));
    production::Job job;
    job.name = "line-gang";
    job.device = "AT24C02";
    job.image = "eeprom.bin";
    // The CRC is taken from the file as first written. Rewriting the file afterwards, as
    // AJobThatCannotRunIsRefusedInWordsAndTheSequenceStays does, makes the job's recorded CRC
    // disagree with the file.
    job.imageCrc32 = *production::FileCrc32(dir.PathOf("eeprom.bin"));
    job.steps = std::move(steps);
    job.serial = production::SerialSettings{
        0xF0, 4, production::SerialFormat::BinaryLe, 1, 1, std::nullopt, true};
    job.results = "sqlite:" + dir.PathOf("results.sqlite");
    path = dir.PathOf("line-gang.json");
    EXPECT_EQ(production::WriteJob(job, path), "");
  }
  // The store simulated stations record in, as the window reads it.
  production::StoreTotals Totals() {
    // Reads through SimulatedStoreUri of the job's results URI, since that is where simulated
    // stations record. On failure the test is marked failed and zero totals are returned.
    auto opening = production::OpenResultsStore(
        production::SimulatedStoreUri("sqlite:" + dir.PathOf("results.sqlite")));
    std::string error;
    const auto totals = opening.store->Totals("line-gang", error);
    EXPECT_TRUE(totals.has_value()) << error;
    return totals.value_or(production::StoreTotals{});
  }
  QString JobLine() { return view->findChild<QLabel*>("LblJob")->text(); }
  corvane::testing::TempDir dir;
  std::string path;
};

TEST(GangView, TheLastJobRunsOnFourStationsEachWithItsOwnNumbersCountsAndTheStoresTotals) {
  GangJobFixture fixture;
  // A new window has no job until a job path is remembered; after RememberJobPath, Open loads that
  // job.
  EXPECT_FALSE(fixture.view->HasJob());
  EXPECT_TRUE(fixture.JobLine().startsWith("无作业")) << fixture.JobLine().toStdString();
  RememberJobPath(fixture.session, fixture.path);  // as 打开作业 leaves it
  fixture.Open();
  ASSERT_TRUE(fixture.view->HasJob());
  EXPECT_TRUE(fixture.JobLine().startsWith("作业：line-gang")) << fixture.JobLine().toStdString();
  for (int i = 0; i < 4; ++i) fixture.Tick(i);

  fixture.view->findChild<QPushButton*>("BtnStartAll")->click();
  EXPECT_TRUE(fixture.view->ChipsInHand());
  ASSERT_TRUE(fixture.WaitForChips());
  std::set<QString> serials;
  for (int i = 0; i < 4; ++i) {
    const auto match = QRegularExpression("^芯片 (\\d+)：通过$").match(fixture.Result(i));
    ASSERT_TRUE(match.hasMatch()) << i << ": " << fixture.Result(i).toStdString();
    serials.insert(match.captured(1));
    // With a job, each count line gains a third field for errors.
    EXPECT_EQ(fixture.Counts(i), "通过 1  失败 0  错误 0");
    EXPECT_EQ(fixture.Panel(i)->findChild<QLabel*>("LblState")->text(),
              "放入芯片后按“下一片”或 Enter");
  }
  // Four distinct captured chip numbers show that the serial numbering gives each station its own
  // number.
  EXPECT_EQ(serials.size(), 4u) << "each station its own number";
  EXPECT_TRUE(fixture.view->Running()) << "the stations wait for their next chips";

  // Enter: the next chip on every station; 下一片: on its station alone.
  QTest::keyClick(fixture.view.get(), Qt::Key_Return);
  // Enter started a chip on all four stations, so each now has two passes.
  ASSERT_TRUE(fixture.WaitForChips());
  // Next starts only station 2's third chip. Totals: 4 + 4 + 1 = 9 passes, with station 0 at 2 and
  // station 2 at 3.
  fixture.Panel(2)->findChild<QPushButton*>("BtnNext")->click();
  ASSERT_TRUE(fixture.WaitForChips());
  EXPECT_EQ(fixture.Counts(0), "通过 2  失败 0  错误 0");
  EXPECT_EQ(fixture.Counts(2), "通过 3  失败 0  错误 0");
  const production::StoreTotals totals = fixture.Totals();
  EXPECT_EQ(totals.passed, 9);
  EXPECT_TRUE(fixture.JobLine().contains("结果库合计：通过 9，失败 0，错误 0"))
      << fixture.JobLine().toStdString();
  EXPECT_TRUE(fixture.Log().contains("多机编程 Com3 芯片 ")) << fixture.Log().toStdString();

  // Stopping while stations wait for chips ends the run without charging a chip, so the store
  // stays at 9.
  fixture.view->StopAll();
  ASSERT_TRUE(fixture.WaitUntilIdle());
  EXPECT_EQ(fixture.Panel(0)->findChild<QLabel*>("LblState")->text(), "已停止");
  EXPECT_EQ(fixture.Totals().passed, 9) << "a stop while waiting charges no chip";
}

TEST(GangView, AJobsFailingChipCountsOnItsStationInItsOwnWordsAndTheNextChipStartsItAgain) {
  // A blank check after programming finds the chip not empty, so every chip fails at that step.
  GangJobFixture fixture({"program", "verify", "blank"});
  // UseJob loads the job directly, without remembering a path and reopening.
  ASSERT_TRUE(fixture.view->UseJob(fixture.path));
  fixture.Tick(1);
  fixture.view->StartAll();
  ASSERT_TRUE(fixture.WaitForChips());
  EXPECT_EQ(fixture.Result(1), "芯片 1：失败（查空）：器件非空");
  // After a chip that does not pass, the station ends its run on its own, so the window goes idle.
  ASSERT_TRUE(fixture.WaitUntilIdle()) << "a station ends its run at a chip that did not pass";
  // Restart sends station 1 its next chip, number 2, which fails too. That gives two failures on
  // the panel and two in the store.
  fixture.view->Restart(1);
  ASSERT_TRUE(fixture.WaitForChips());
  EXPECT_TRUE(fixture.Result(1).startsWith("芯片 2：失败（")) << fixture.Result(1).toStdString();
  EXPECT_EQ(fixture.Counts(1), "通过 0  失败 2  错误 0");
  EXPECT_EQ(fixture.Totals().failed, 2);
}

// Nothing verifies after programming, so the station refuses the job before taking a chip. Its
// counts stay at zero and no chip is held.
TEST(GangView, AStationThatRefusesTheJobSaysWhyAndChargesNoChip) {
  GangJobFixture fixture({"program", "blank"});  // nothing verifies what was programmed
  ASSERT_TRUE(fixture.view->UseJob(fixture.path));
  fixture.Tick(0);
  fixture.view->StartAll();
  ASSERT_TRUE(fixture.WaitUntilIdle());
  EXPECT_FALSE(fixture.view->ChipsInHand());
  EXPECT_TRUE(fixture.Result(0).contains("之后没有校验")) << fixture.Result(0).toStdString();
  EXPECT_EQ(fixture.Counts(0), "通过 0  失败 0  错误 0");
}

TEST(GangView, AJobsStationKilledUnderItsChipCountsAnError) {
  GangJobFixture fixture;
  ASSERT_TRUE(fixture.view->UseJob(fixture.path));
  fixture.Tick(0);
  fixture.view->StartAll();
  // The kill comes right after start, before a chip number is assigned, so the result shows "-"
  // and the kill counts as an error, not a failure.
  fixture.view->SignalStation(0, SIGKILL);
  ASSERT_TRUE(fixture.WaitUntilIdle());
  EXPECT_FALSE(fixture.view->ChipsInHand());
  EXPECT_EQ(fixture.Result(0), "芯片 -：错误：工位程序意外结束");
  EXPECT_EQ(fixture.Counts(0), "通过 0  失败 0  错误 1");
}

TEST(GangView, AJobThatCannotRunIsRefusedInWordsAndTheSequenceStays) {
  GangJobFixture fixture;
  // Rewriting the image with another pattern makes it differ from the CRC recorded in the job.
  fixture.dir.Write("eeprom.bin", corvane::testing::PatternBytes(256, 6));  // changed since
  BoxAnswer seen;
  AnswerNextBox("确定", seen);
  // The refusal is shown in a message box, UseJob returns false, and the window stays without a
  // job.
  EXPECT_FALSE(fixture.view->UseJob(fixture.path));
  ASSERT_TRUE(seen.shown);
  EXPECT_TRUE(seen.text.startsWith("作业不能用：")) << seen.text.toStdString();
  EXPECT_FALSE(fixture.view->HasJob());
}

TEST(GangView, AJobsStationsTakeTheirChipsFromTheWindowOrDetectThem) {
  GangJob job;
  job.path = "/jobs/a.json";
  // With both flags false, chips are inserted through stdin and --port is passed. With both true,
  // chips are detected and --simulate replaces --port.
  EXPECT_EQ(GangJobArguments(job, false, false, "3", "zh_CN"),
            (std::vector<std::string>{"--batch", "--job", "/jobs/a.json", "--insert", "stdin",
                                      "--json", "--language", "zh_CN", "--port", "3"}));
  EXPECT_EQ(GangJobArguments(job, true, true, "3", "en"),
            (std::vector<std::string>{"--batch", "--job", "/jobs/a.json", "--insert", "detect",
                                      "--json", "--language", "en", "--simulate"}));
}

}  // namespace
}  // namespace corvane::gui::testing
