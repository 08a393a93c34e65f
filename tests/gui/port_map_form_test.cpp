/*
 * Tests the port-mapping dialog, which lists the numbered ports Com1 to Com8 with the device,
 * source, state and details for each, against a fake port finder and a fake environment. The
 * fixture plugs in a built-in /dev/ttyS0 and an FTDI adapter, points the session's machine at that
 * finder, and makes CORVANE_COM3 resolve to an emulator path. Each test sets up the finder's links
 * and states and the saved "Ports" settings before it builds the dialog. It then reads cells by
 * port number and column, and checks that a mapping reaches the settings only after OK.
 */
#include "gui/dialogs/frm_port_map.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "gui/common/language.h"
#include "gui_support.h"
#include "platform/fakes/fake_port_finder.h"

namespace corvane::gui {
namespace {

using testing::WhenModal;
using testing::WindowFixture;

// Its Details cell shows the product, the vendor, the serial number and the two ids as four-digit
// hex, "0403:6001". Having no latency timer value keeps that text free of any timer warning.
const platform::SerialDevice kFtdi = {
    "/dev/ttyUSB1",
    "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0",
    "FT232R USB UART",
    "FTDI",
    "A50285BI",
    0x0403,
    0x6001,
    std::nullopt};

class PortMapForm : public ::testing::Test {
 protected:
  PortMapForm() {
    // A port known only by its path, with empty strings and nullopt for everything the finder
    // would otherwise report.
    finder.Plug({"/dev/ttyS0", "", "", "", "", std::nullopt, std::nullopt, std::nullopt});
    finder.Plug(kFtdi);
    fixture.session.machine.portFinder = &finder;
    // Only CORVANE_COM3 has a value; every other name reads as unset.
    fixture.session.machine.environment = [this](const std::string& name) {
      return name == "CORVANE_COM3" ? std::optional<std::string>("/tmp/corvane-emu")
                                    : std::optional<std::string>();
    };
  }
  // Ports are numbered from 1, so Com N is row N - 1. Columns follow the header order: 0 port, 1
  // device, 2 source, 3 state, 4 details.
  QString Cell(FrmPortMap& dialog, int port, int column) {
    return dialog.findChild<QTableWidget*>("TblPorts")->item(port - 1, column)->text();
  }
  // nullopt means the key was never written, while "" is what a reset to the default saves.
  std::optional<std::string> Saved(const char* key) {
    return fixture.settings.Get(fixture.session.edition.settingsApplication, "Ports", key);
  }

  WindowFixture fixture;
  platform::fakes::FakePortFinder finder;
};

TEST_F(PortMapForm, ShowsEveryNumberAndMapsTheSelectedOneToAChosenDevice) {
  FrmPortMap dialog(fixture.session, finder, &fixture.window);
  EXPECT_EQ(dialog.windowTitle(), "端口映射");
  auto* table = dialog.findChild<QTableWidget*>("TblPorts");
  ASSERT_EQ(table->rowCount(), 8);
  QStringList headers;
  for (int c = 0; c < table->columnCount(); ++c) headers << table->horizontalHeaderItem(c)->text();
  EXPECT_EQ(headers, (QStringList{"端口", "设备", "来源", "状态", "说明"}));
  EXPECT_EQ(Cell(dialog, 1, 1), "/dev/ttyS0");
  EXPECT_EQ(Cell(dialog, 1, 3), "空闲");
  EXPECT_EQ(Cell(dialog, 6, 4), "FT232R USB UART, FTDI, 序列号 A50285BI, 0403:6001");
  EXPECT_EQ(Cell(dialog, 8, 3), "不存在");

  auto* devices = dialog.findChild<QComboBox*>("CmbDevice");
  ASSERT_EQ(devices->count(), 2);
  EXPECT_EQ(devices->itemText(1).toStdString(), kFtdi.byIdPath);
  // Row 6 is Com7. The device cell then shows the chosen by-id path followed by the device it
  // leads to.
  table->selectRow(6);  // Com7
  devices->setCurrentIndex(1);
  // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the test
  // emits it to stand for the operator picking the device.
  emit devices->activated(1);
  EXPECT_EQ(Cell(dialog, 7, 1).toStdString(), kFtdi.byIdPath + " → /dev/ttyUSB1");
  EXPECT_EQ(Cell(dialog, 7, 2), "设置");
  // A mapping waits in the dialog and is written only when OK is clicked.
  EXPECT_EQ(Saved("Com7"), std::nullopt);

  dialog.findChild<QPushButton*>("CmdOK")->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(Saved("Com7"), kFtdi.byIdPath);
}

// The first view says what each mapped port is: a pseudo-terminal from corvane_emu (linked or
// named directly) and a built-in port tell nothing of themselves, and their Details were empty.
TEST_F(PortMapForm, TheFirstViewSaysWhatEveryPortThereIs) {
  const std::string app = fixture.session.edition.settingsApplication;
  // /tmp/krt520 is a link to /dev/pts/4, so Com4's cell shows both names joined by an arrow, the
  // way the Com7 mapping does above.
  finder.links["/tmp/krt520"] = "/dev/pts/4";
  finder.states["/dev/pts/4"].state = platform::PortState::Free;
  finder.states["/dev/pts/7"].state = platform::PortState::InUse;
  fixture.settings.Set(app, "Ports", "Com4", "/tmp/krt520");
  fixture.settings.Set(app, "Ports", "Com5", "/dev/pts/7");
  FrmPortMap dialog(fixture.session, finder, &fixture.window);
  const struct {
    int port;
    const char* device;
    const char* details;
  } cases[] = {
      {1, "/dev/ttyS0", "主板串口"},
      {2, "/dev/ttyS1", ""},  // not there: its state says so
      {4, "/tmp/krt520 → /dev/pts/4", "伪终端（模拟器或转接程序）"},
      {5, "/dev/pts/7", "伪终端（模拟器或转接程序）"},
      {6, "/dev/ttyUSB1", "FT232R USB UART, FTDI, 序列号 A50285BI, 0403:6001"},
      {7, "/dev/ttyUSB2", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    EXPECT_EQ(Cell(dialog, c.port, 1).toStdString(), c.device);
    EXPECT_EQ(Cell(dialog, c.port, 4).toStdString(), c.details);
  }
  // The language is switched back right after the second dialog is built, and its cells are read
  // after that, so they keep the language they were built in.
  SetLanguage(app::Language::English);
  FrmPortMap english(fixture.session, finder, &fixture.window);
  SetLanguage(app::Language::Chinese);
  EXPECT_EQ(Cell(english, 4, 4), "Pseudo-terminal (an emulator or a bridge)");
  EXPECT_EQ(Cell(english, 1, 4), "Built-in serial port");
}

TEST_F(PortMapForm, AnAdapterWhoseLatencyTimerStaysHighSaysSoInItsDescription) {
  platform::SerialDevice ftdi = kFtdi;
  // A 16 ms timer marked as not lowerable adds a warning after the ids that mentions udev, and the
  // same text goes into the device list's tool tip.
  ftdi.latencyTimer = platform::LatencyTimer{16, false};
  finder.Unplug(kFtdi.path);
  finder.Plug(ftdi);
  FrmPortMap dialog(fixture.session, finder, &fixture.window);
  const QString details = Cell(dialog, 6, 4);  // Com6 leads to /dev/ttyUSB1
  EXPECT_TRUE(details.startsWith("FT232R USB UART, FTDI, 序列号 A50285BI, 0403:6001, "))
      << details.toStdString();
  EXPECT_TRUE(details.contains("延迟定时器 16 ms 且无法调低")) << details.toStdString();
  EXPECT_TRUE(details.contains("udev")) << details.toStdString();
  auto* devices = dialog.findChild<QComboBox*>("CmbDevice");
  EXPECT_TRUE(devices->itemData(1, Qt::ToolTipRole).toString().contains("延迟定时器 16 ms"));
}

TEST_F(PortMapForm, ATypedPathAndTheDefaultButtonAndCancel) {
  {
    FrmPortMap dialog(fixture.session, finder, &fixture.window);
    dialog.findChild<QTableWidget*>("TblPorts")->selectRow(3);  // Com4
    auto* path = dialog.findChild<QComboBox*>("CmbDevice")->lineEdit();
    path->setText("/dev/ttyACM0");
    // Enter in the combo's line edit maps the typed path to the selected row without closing the
    // dialog.
    QTest::keyClick(path, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible() || dialog.result() == 0) << "Enter maps, it does not close";
    EXPECT_EQ(Cell(dialog, 4, 1), "/dev/ttyACM0");
    dialog.findChild<QPushButton*>("CmdCancel")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Cancel discards the Com4 mapping, so nothing at all is saved.
    EXPECT_TRUE(fixture.settings.values.empty());
  }
  {
    fixture.settings.Set(fixture.session.edition.settingsApplication, "Ports", "Com2",
                         "/dev/ttyACM0");
    FrmPortMap dialog(fixture.session, finder, &fixture.window);
    dialog.findChild<QTableWidget*>("TblPorts")->selectRow(1);  // Com2
    EXPECT_EQ(Cell(dialog, 2, 2), "设置");
    // Default puts back Com2's own device, /dev/ttyS1, and marks its source as default. OK then
    // saves "" for Com2 instead of leaving the old path.
    dialog.findChild<QPushButton*>("CmdDefault")->click();
    EXPECT_EQ(Cell(dialog, 2, 1), "/dev/ttyS1");
    EXPECT_EQ(Cell(dialog, 2, 2), "默认");
    dialog.findChild<QPushButton*>("CmdOK")->click();
    EXPECT_EQ(Saved("Com2"), "");
  }
}

TEST_F(PortMapForm, ANumberTheEnvironmentDecidesSaysSo) {
  FrmPortMap dialog(fixture.session, finder, &fixture.window);
  // The dialog is shown because the note's isVisible depends on the dialog being visible too.
  dialog.show();
  auto* note = dialog.findChild<QLabel*>("LblEnvironmentNote");
  auto* table = dialog.findChild<QTableWidget*>("TblPorts");
  table->selectRow(2);  // Com3
  // Com3's source names the environment variable, and the note appears only while that row is
  // selected.
  EXPECT_EQ(Cell(dialog, 3, 2), "环境变量 CORVANE_COM3");
  EXPECT_TRUE(note->isVisible());
  EXPECT_EQ(note->text(), "Com3 现由环境变量 CORVANE_COM3 决定，此处的设置在该变量取消后生效");
  table->selectRow(3);
  EXPECT_FALSE(note->isVisible());
}

TEST_F(PortMapForm, OpensFromTheOptionsMenuAfterThePortOptions) {
  bool shown = false;
  // The dialog opened from the menu must have the main window as its parent; Cancel closes it and
  // leaves the settings empty.
  WhenModal("FrmPortMap", [&](QWidget* dialog) {
    shown = true;
    EXPECT_EQ(dialog->parentWidget(), &fixture.window);
    dialog->findChild<QPushButton*>("CmdCancel")->click();
  });
  fixture.window.findChild<QAction*>("MNU_Select_PortMapping")->trigger();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(fixture.settings.values.empty());
}

}  // namespace
}  // namespace corvane::gui
