/*
 * Drives the program's dialogs through their child widgets, found by object name, and checks what
 * each leaves behind in the session, the fixture's port, settings and protocol call record, and
 * the main window's labels. Each test builds a WindowFixture and constructs a dialog over its
 * session and window, or triggers a menu item or a fixture.dialogs call that opens one modally.
 * Modal dialogs are handled by WhenModal callbacks, which run once the named dialog is up and can
 * arm further callbacks for dialogs opened from it. Message boxes are answered beforehand with
 * AnswerNextBox, which records what was shown in a BoxAnswer. Items and Child are the small
 * readers the tests share.
 */
#include <gtest/gtest.h>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <map>

#include "app/dialogs/frm_option_model.h"
#include "gui/dialogs/frm_about_soft.h"
#include "gui/dialogs/frm_option.h"
#include "gui/dialogs/frm_select_device.h"
#include "gui/dialogs/frm_set_auto_exec_option.h"
#include "gui/dialogs/frm_set_lock_level.h"
#include "gui/dialogs/frm_start.h"
#include "gui_support.h"

namespace corvane::gui::testing {
namespace {

using platform::OpenFailure;

// Collects every entry's text in list order so a whole combo box can be compared with one
// QStringList; an empty combo gives an empty list.
QStringList Items(const QComboBox* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  return items;
}

// Uses EXPECT rather than ASSERT, so a missing child is reported with its name while the test goes
// on, and the null pointer is still returned to the caller.
template <class Widget>
Widget* Child(QWidget* parent, const char* name) {
  auto* child = parent->findChild<Widget*>(name);
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// Every test starts from selected index 13, so an expectation of 13 afterwards means the dialog
// wrote nothing to the selection.
class SelectDeviceForm : public ::testing::Test {
 protected:
  void SetUp() override { fixture.session.device.SelectedDeviceIndex = 13; }
  QComboBox* List(FrmSelectDevice& dialog, const char* name) {
    return Child<QComboBox>(&dialog, name);
  }
  void ClickOk(FrmSelectDevice& dialog) { Child<QPushButton>(&dialog, "CmdOK")->click(); }
  // Reads the session's field directly, so it shows what the dialog wrote, not what its lists
  // display.
  std::int16_t Selected() const { return fixture.session.device.SelectedDeviceIndex; }

  WindowFixture fixture;
};

// With no user action the dialog opens on the first class and first maker, and OK stores that
// device as index 0.
TEST_F(SelectDeviceForm, OpensOnTheFirstClassAndMakerAndOkSelectsAt89c2051) {
  FrmSelectDevice dialog(fixture.session, &fixture.window);
  EXPECT_EQ(dialog.windowTitle(), "选择设备");
  EXPECT_EQ(Items(List(dialog, "CmbDeviceTypeID")),
            (QStringList{"单片机", "存储器", "可编程逻辑器件"}));
  EXPECT_EQ(Items(List(dialog, "CmbManufacturID")),
            (QStringList{"Atmel", "Winbond", "ST", "AMD", "NS"}));
  EXPECT_EQ(List(dialog, "CmbDeviceNameID")->currentText(), "AT89C2051");
  ClickOk(dialog);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(Selected(), 0);
}

TEST_F(SelectDeviceForm, MemoryFromAmdListsThreeDevices) {
  FrmSelectDevice dialog(fixture.session, &fixture.window);
  // activated is emitted by hand because setCurrentIndex does not emit it in Qt, and the dialog
  // refills the maker and name lists on that signal.
  emit List(dialog, "CmbDeviceTypeID")->activated(1);
  // Maker index 3 is the fourth entry; for the memory class the test expects three names and OK
  // takes the first one, stored as index 8.
  emit List(dialog, "CmbManufacturID")->activated(3);
  EXPECT_EQ(Items(List(dialog, "CmbDeviceNameID")),
            (QStringList{"AM29F040B", "AM28F256", "AM28F020"}));
  EXPECT_EQ(List(dialog, "CmbDeviceNameID")->currentText(), "AM29F040B");
  ClickOk(dialog);
  EXPECT_EQ(Selected(), 8);
}

// Class index 2 lists no names, so OK still accepts but finds nothing to select and leaves index
// 13.
TEST_F(SelectDeviceForm, ClassTwoListsNothingAndOkChangesNothing) {
  FrmSelectDevice dialog(fixture.session, &fixture.window);
  emit List(dialog, "CmbDeviceTypeID")->activated(2);
  EXPECT_EQ(List(dialog, "CmbDeviceNameID")->count(), 0);
  EXPECT_EQ(List(dialog, "CmbDeviceNameID")->currentText(), "");
  ClickOk(dialog);
  EXPECT_EQ(dialog.result(), QDialog::Accepted) << "the dialog closes anyway";
  EXPECT_EQ(Selected(), 13);
}

// Matching is exact and case-sensitive: only the exact "W29C040" selects (index 23), while a
// lowercase name or a prefix leaves 13.
TEST_F(SelectDeviceForm, TypedNamesCountOnlyWhenExact) {
  const std::pair<const char*, std::int16_t> cases[] = {
      {"W29C040", 23}, {"w29c040", 13}, {"AT89S5", 13}};
  for (auto [typed, expected] : cases) {
    fixture.session.device.SelectedDeviceIndex = 13;
    FrmSelectDevice dialog(fixture.session, &fixture.window);
    List(dialog, "CmbDeviceNameID")->setEditText(typed);
    ClickOk(dialog);
    EXPECT_EQ(Selected(), expected) << typed;
  }
}

// Typed keys, as a user types them: the list neither completes nor corrects what was typed.
TEST_F(SelectDeviceForm, TypingAndEnterKeepTheTextAsTyped) {
  // Same rule, entered by real key events: lowercase and a prefix keep 13, the exact "AT89C52"
  // selects index 9.
  const std::pair<const char*, std::int16_t> cases[] = {
      {"at89c52", 13}, {"AT89C5", 13}, {"AT89C52", 9}};
  for (auto [typed, expected] : cases) {
    fixture.session.device.SelectedDeviceIndex = 13;
    FrmSelectDevice dialog(fixture.session, &fixture.window);
    // The dialog must be shown and exposed before key events reach the focused line edit.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QComboBox* names = List(dialog, "CmbDeviceNameID");
    names->setFocus();
    // Selecting all first makes the typed keys replace the name the dialog opened with instead of
    // appending to it.
    names->lineEdit()->selectAll();
    QTest::keyClicks(names->lineEdit(), typed);
    EXPECT_EQ(names->currentText().toStdString(), typed) << "nothing completed while typing";
    QTest::keyClick(names->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(names->currentText().toStdString(), typed) << "Enter corrected nothing";
    // Return may already have accepted the dialog through its default button; OK is clicked only
    // if it is still open, so both routes are checked by the same expectation.
    if (dialog.isVisible()) ClickOk(dialog);
    EXPECT_EQ(Selected(), expected) << typed;
  }
}

// The second dialog changes the class before Escape, so a rejected dialog is shown to leave no
// trace even after its lists were refilled.
TEST_F(SelectDeviceForm, CancelAndEscapeChangeNothing) {
  {
    FrmSelectDevice dialog(fixture.session, &fixture.window);
    Child<QPushButton>(&dialog, "CmdCancel")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
  }
  {
    FrmSelectDevice dialog(fixture.session, &fixture.window);
    emit List(dialog, "CmbDeviceTypeID")->activated(1);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
  }
  EXPECT_EQ(Selected(), 13);
}

// In this edition the dialog opens on its single maker and device rather than on the first class's
// first entries.
TEST(SelectDeviceFormBootLoader, OpensOnThePhilipsDevice) {
  WindowFixture fixture(app::P89c61x2Edition());
  FrmSelectDevice dialog(fixture.session, &fixture.window);
  auto* makers = dialog.findChild<QComboBox*>("CmbManufacturID");
  EXPECT_EQ(makers->currentText(), "Philips");
  EXPECT_EQ(dialog.findChild<QComboBox*>("CmbDeviceNameID")->currentText(), "P89C61X2");
}

class PortForm : public ::testing::Test {
 protected:
  // Ports 1 to 8 are first marked missing, then 1 and 3 are cleared so they open and 5 is marked
  // busy; 2, 4, 6, 7 and 8 stay missing. Port 1 is then opened as the program's own port.
  void SetUp() override {
    for (int p = 1; p <= 8; ++p) fixture.port.failures[Path(p)] = OpenFailure::Missing;
    fixture.port.failures.erase(Path(1));
    fixture.port.failures.erase(Path(3));
    fixture.port.failures[Path(5)] = OpenFailure::Busy;
    ASSERT_TRUE(fixture.session.commPort.InitCommPort(1));
  }
  // Keys the failure map by the same paths the port object opens, so a failure entry matches the
  // port number it stands for.
  std::string Path(int p) const { return fixture.session.commPort.PathOf(p); }
  QRadioButton* Option(FrmOption& dialog, int p) {
    // Radio buttons are named OptionCom1 to OptionCom8 after the port number.
    return Child<QRadioButton>(&dialog, QStringLiteral("OptionCom%1").arg(p).toLatin1());
  }
  // Looks in the main window, not the dialog, since the port and status labels live there.
  QLabel* Label(const char* name) { return fixture.window.findChild<QLabel*>(name); }

  WindowFixture fixture;
};

// Only port 1, held by the program, and port 3, free, can be chosen; busy port 5 and every missing
// port are disabled. Each tooltip is the path, a full-width colon and the port's state.
TEST_F(PortForm, OffersThePortsThatOpenWithTheCurrentOneSelected) {
  FrmOption dialog(fixture.session, &fixture.window);
  EXPECT_EQ(dialog.windowTitle(), "选项");
  auto* tabs = Child<QTabBar>(&dialog, "tbsOptions");
  ASSERT_EQ(tabs->count(), 1);
  EXPECT_EQ(tabs->tabText(0), "设置串口");
  EXPECT_EQ(tabs->tabToolTip(0), "设置编程器使用的串行端口号");
  const std::map<int, std::string> states = {
      {1, "本程序正在使用"}, {3, "空闲"}, {5, "被其他程序占用"}};
  for (int p = 1; p <= 8; ++p) {
    EXPECT_EQ(Option(dialog, p)->isEnabled(), p == 1 || p == 3) << p;
    EXPECT_EQ(Option(dialog, p)->isChecked(), p == 1) << p;
    const std::string state = states.contains(p) ? states.at(p) : "不存在";
    EXPECT_EQ(Option(dialog, p)->toolTip().toStdString(), Path(p) + "：" + state) << p;
  }
  // The caption carries a trailing full-width space after the port name.
  EXPECT_EQ(Option(dialog, 1)->text(), "Com1　");
  // Probing the ports must end with the program's own port open again, on port 1.
  EXPECT_TRUE(fixture.port.IsOpen());
  EXPECT_EQ(fixture.port.path, Path(1)) << "the program's port is open again after the probe";
}

TEST_F(PortForm, ApplyOpensTheChosenPortLikeOk) {
  // Port 1 is reopened at the start of each round so Apply and OK each start from the same state;
  // Apply also accepts and closes the dialog.
  for (const char* button : {"CmdApply", "CmdOK"}) {
    ASSERT_TRUE(fixture.session.commPort.InitCommPort(1));
    FrmOption dialog(fixture.session, &fixture.window);
    Option(dialog, 3)->setChecked(true);
    Child<QPushButton>(&dialog, button)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << button;
    EXPECT_EQ(fixture.port.path, Path(3)) << button;
    EXPECT_EQ(Label("lblPrintPortNo")->text(), "Com3") << button;
    EXPECT_TRUE(Label("lblSysInformationDisp")->text().contains("通讯端口号：Com3")) << button;
  }
}

// The system information text is captured before either dialog opens, so any change made by a
// rejected dialog would show up.
TEST_F(PortForm, EscapeAndCancelChangeNothing) {
  const QString sysInfo = Label("lblSysInformationDisp")->text();
  for (bool escape : {true, false}) {
    FrmOption dialog(fixture.session, &fixture.window);
    Option(dialog, 3)->setChecked(true);
    if (escape) {
      QTest::keyClick(&dialog, Qt::Key_Escape);
    } else {
      Child<QPushButton>(&dialog, "CmdCancel")->click();
    }
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(fixture.port.path, Path(1));
    EXPECT_EQ(fixture.session.commPort.CurrentCommPort(), 1);
    EXPECT_EQ(Label("lblPrintPortNo")->text(), "Com1");
    EXPECT_EQ(Label("lblSysInformationDisp")->text(), sysInfo);
  }
}

// Return with a radio button focused accepts through the default button. Built this way, with no
// dialogs object, the dialog is expected to have no port mapping button; the path through
// ShowOnLineCheck below shows it.
TEST_F(PortForm, EnterConfirmsTheChosenPort) {
  FrmOption dialog(fixture.session, &fixture.window);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  Option(dialog, 3)->setChecked(true);
  Option(dialog, 3)->setFocus();
  QTest::keyClick(&dialog, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(fixture.port.path, Path(3));
  EXPECT_EQ(dialog.findChild<QPushButton*>("CmdPortMapping"), nullptr) << "only with the dialogs";
}

// The failure is set after the dialog was built, so the probe saw port 3 free but the open on OK
// fails as busy. A result of 0 means neither accepted nor rejected, so the dialog stays open and
// port 1 is kept.
TEST_F(PortForm, APortThatFailsOnConfirmKeepsTheDialogOpen) {
  FrmOption dialog(fixture.session, &fixture.window);
  fixture.port.failures[Path(3)] = OpenFailure::Busy;  // taken by another program meanwhile
  Option(dialog, 3)->setChecked(true);
  BoxAnswer seen;
  AnswerNextBox("确定", seen);
  Child<QPushButton>(&dialog, "CmdOK")->click();
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(seen.text, "该串口已以被占用，请选择其它串口");
  EXPECT_EQ(dialog.result(), 0) << "still open";
  EXPECT_EQ(fixture.port.path, Path(1));
}

// The status label is read inside the callback, while the dialog is modal, so the searching
// message is shown to come before the dialog and the completion message after it.
TEST_F(PortForm, TheMenuCommandShowsTheDialogBetweenItsMessages) {
  std::vector<QString> linesWhileOpen;
  WhenModal("FrmOption", [this, &linesWhileOpen](QWidget* dialog) {
    linesWhileOpen.push_back(Label("LblOperationInfoDisp")->text());
    EXPECT_EQ(dialog->parentWidget(), &fixture.window);
    Child<QRadioButton>(dialog, "OptionCom3")->setChecked(true);
    Child<QPushButton>(dialog, "CmdApply")->click();
  });
  fixture.window.findChild<QAction*>("MNU_Select_SetCommPort")->trigger();
  EXPECT_EQ(linesWhileOpen, std::vector<QString>{"正在查找串行通讯口，请稍候......"});
  EXPECT_EQ(Label("LblOperationInfoDisp")->text(), "设置操作完成");
  EXPECT_EQ(Label("lblPrintPortNo")->text(), "Com3");
}

// Level 2 is set before opening so the dialog is shown to start on the session's level. Clearing
// the lock box disables all three level buttons; Cancel then discards both cleared boxes.
TEST(AutoExecOptionsForm, LockBoxDrivesTheLevelsAndOnlyOkWrites) {
  WindowFixture fixture;
  fixture.session.autoExec.AutoLockLevel = 2;
  {
    FrmSetAutoExecOption dialog(fixture.session, &fixture.window);
    EXPECT_EQ(dialog.windowTitle(), "设置自动执行的操作");
    EXPECT_TRUE(Child<QRadioButton>(&dialog, "OptLevel2")->isChecked());
    auto* lock = Child<QCheckBox>(&dialog, "ChkLockBits");
    lock->click();  // off
    for (const char* level : {"OptLevel1", "OptLevel2", "OptLevel3"}) {
      EXPECT_FALSE(Child<QRadioButton>(&dialog, level)->isEnabled()) << level;
    }
    Child<QCheckBox>(&dialog, "ChkCheckBank")->click();  // off
    Child<QPushButton>(&dialog, "CmdCancel")->click();
  }
  EXPECT_TRUE(fixture.session.autoExec.AutoLockBits);
  EXPECT_TRUE(fixture.session.autoExec.AutoCheckBlank);
  {
    // Starting from both boxes on, the same two clicks clear them and OK writes them, keeping
    // level 2 although its buttons were disabled.
    FrmSetAutoExecOption dialog(fixture.session, &fixture.window);
    Child<QCheckBox>(&dialog, "ChkLockBits")->click();
    Child<QCheckBox>(&dialog, "ChkCheckBank")->click();
    Child<QPushButton>(&dialog, "CmdOk")->click();
  }
  EXPECT_FALSE(fixture.session.autoExec.AutoLockBits);
  EXPECT_EQ(fixture.session.autoExec.AutoLockLevel, 2);
  EXPECT_FALSE(fixture.session.autoExec.AutoCheckBlank);
  {
    // A reopened dialog shows the saved state: lock box clear, levels disabled, level 2 still
    // checked.
    FrmSetAutoExecOption dialog(fixture.session, &fixture.window);
    EXPECT_FALSE(Child<QCheckBox>(&dialog, "ChkLockBits")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>(&dialog, "OptLevel1")->isEnabled());
    EXPECT_TRUE(Child<QRadioButton>(&dialog, "OptLevel2")->isChecked());
  }
}

// Cancel must leave both the session flag and the stored setting untouched; Get returns nothing
// for a key never written.
TEST(AutoExecOptionsForm, SkipsBlankBlocksOnlyOnOkAndRemembersIt) {
  WindowFixture fixture;
  {
    FrmSetAutoExecOption dialog(fixture.session, &fixture.window);
    auto* sparse = Child<QCheckBox>(&dialog, "ChkSparseTransfer");
    EXPECT_EQ(sparse->text(), "跳过空白数据块");
    EXPECT_FALSE(sparse->isChecked());
    sparse->click();
    Child<QPushButton>(&dialog, "CmdCancel")->click();
  }
  EXPECT_FALSE(fixture.session.sparseTransfer);
  EXPECT_FALSE(fixture.settings.Get(fixture.session.edition.settingsApplication, "Corvane",
                                    "SparseTransfer"));
  {
    FrmSetAutoExecOption dialog(fixture.session, &fixture.window);
    Child<QCheckBox>(&dialog, "ChkSparseTransfer")->click();
    Child<QPushButton>(&dialog, "CmdOk")->click();
  }
  EXPECT_TRUE(fixture.session.sparseTransfer);
  // OK writes the value with a leading space, and the test expects that exact string.
  EXPECT_EQ(fixture.settings.Get(fixture.session.edition.settingsApplication, "Corvane",
                                 "SparseTransfer"),
            " 1");
  // The menu item follows what the dialog chose.
  auto* item = fixture.window.findChild<QAction*>("MNU_Select_SparseTransfer");
  // aboutToShow is emitted by hand so the menu refreshes its items' check marks as it does before
  // opening.
  fixture.window.findChild<QMenu*>("MNU_Select")->aboutToShow();
  EXPECT_TRUE(item->isChecked());
}

// The checkable menu item toggles the option directly in every edition, saving it under "Corvane"
// and never under "SysInfo"; turning it off writes " 0".
TEST(SparseTransferItem, IsCheckableTogglesTheOptionAndSavesItInEveryEdition) {
  for (const app::Edition* edition :
       {&app::ProgrammerEdition(), &app::At29c256Edition(), &app::P89c61x2Edition()}) {
    WindowFixture fixture(*edition);
    auto* item = fixture.window.findChild<QAction*>("MNU_Select_SparseTransfer");
    ASSERT_NE(item, nullptr) << edition->programName;
    EXPECT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isChecked());
    item->trigger();
    EXPECT_TRUE(fixture.session.sparseTransfer);
    EXPECT_EQ(fixture.settings.Get(edition->settingsApplication, "Corvane", "SparseTransfer"),
              " 1");
    EXPECT_FALSE(fixture.settings.Get(edition->settingsApplication, "SysInfo", "SparseTransfer"));
    item->trigger();
    EXPECT_FALSE(fixture.session.sparseTransfer);
    EXPECT_EQ(fixture.settings.Get(edition->settingsApplication, "Corvane", "SparseTransfer"),
              " 0");
  }
}

// With lock bits off the dialog checks the level 0 button; choosing level 2 and cancelling keeps
// the bits off.
TEST(LockLevelForm, NoLockShownWhenOffAndLevelTwoChosen) {
  WindowFixture fixture(app::P89c61x2Edition());
  fixture.session.autoExec.AutoLockBits = false;
  {
    FrmSetLockLevel dialog(fixture.session, &fixture.window);
    EXPECT_EQ(dialog.windowTitle(), "设置加密等级");
    EXPECT_TRUE(Child<QRadioButton>(&dialog, "OptSetLockLevel0")->isChecked());
    EXPECT_EQ(Child<QRadioButton>(&dialog, "OptSetLockLevel1")->text(),
              "加密等级1 (禁止外部MOVC指令读代码）");
    Child<QRadioButton>(&dialog, "OptSetLockLevel2")->setChecked(true);
    Child<QPushButton>(&dialog, "CMD_SetLockLevelCancel")->click();
  }
  EXPECT_FALSE(fixture.session.autoExec.AutoLockBits);
  {
    // OK with level 2 both turns the lock bits on and stores level 2.
    FrmSetLockLevel dialog(fixture.session, &fixture.window);
    Child<QRadioButton>(&dialog, "OptSetLockLevel2")->setChecked(true);
    Child<QPushButton>(&dialog, "CMD_SetLockLevelOK")->click();
  }
  EXPECT_TRUE(fixture.session.autoExec.AutoLockBits);
  EXPECT_EQ(fixture.session.autoExec.AutoLockLevel, 2);
}

TEST(AboutForm, ShowsTheEditionsTextsAndVersion) {
  WindowFixture fixture(app::P89c61x2Edition());
  // The dialog takes only the edition and a system access object, not the session, so its texts
  // come from the edition.
  FrmAboutSoft dialog(fixture.session.edition, app::PortableSystemAccess(), &fixture.window);
  EXPECT_EQ(dialog.windowTitle(), "Corvane编程器");
  EXPECT_EQ(Child<QLabel>(&dialog, "lblTitle")->text(), "Corvane编程器＿P89C61X2编程专用版");
  EXPECT_EQ(Child<QLabel>(&dialog, "lblVersion")->text(), "版本 1.1.0");
  EXPECT_EQ(Child<QPushButton>(&dialog, "cmdSysInfo")->text(), "系统信息(&S)...");
}

// Each key is tried on a fresh dialog, since the first key closes it.
TEST(AboutForm, EnterAndEscapeBothClose) {
  WindowFixture fixture;
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    FrmAboutSoft dialog(fixture.session.edition, app::PortableSystemAccess(), &fixture.window);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(&dialog, key);
    EXPECT_FALSE(dialog.isVisible()) << key;
  }
}

// Pressing the system information button here shows a message box and leaves the about dialog open
// behind it.
TEST(AboutForm, SystemInformationIsUnavailableHereAndTheDialogStays) {
  WindowFixture fixture;
  FrmAboutSoft dialog(fixture.session.edition, app::PortableSystemAccess(), &fixture.window);
  dialog.show();
  BoxAnswer seen;
  AnswerNextBox("确定", seen);
  Child<QPushButton>(&dialog, "cmdSysInfo")->click();
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(seen.text, "此时系统信息不可用");
  EXPECT_EQ(seen.title, "Corvane仿真编程器KRT520");
  EXPECT_TRUE(dialog.isVisible());
}

// Each retry asks the protocol once: two failures leave the dialog open with result 0, and the
// third, once the line is up, accepts it.
TEST(OnLineCheckForm, RetryClosesOnlyOnSuccess) {
  WindowFixture fixture;
  fixture.protocol->onLine = false;
  FrmStart dialog(fixture.session, fixture.dialogs, &fixture.window);
  auto* retry = Child<QPushButton>(&dialog, "CmdOnLineRetry");
  EXPECT_EQ(retry->text(), "重 试");
  retry->click();
  retry->click();
  EXPECT_EQ(dialog.result(), 0);
  fixture.protocol->onLine = true;
  retry->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(fixture.protocol->calls, (std::vector<std::string>{"online", "online", "online"}));
}

// Word wrap is off, so the notice's only break is its newline, giving exactly two lines; the label
// must be wide enough for the whole second line.
TEST(OnLineCheckForm, TheNoticeBreaksAtTheBlanksIntoTwoWholeLines) {
  WindowFixture fixture;
  FrmStart dialog(fixture.session, fixture.dialogs, &fixture.window);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  auto* notice = Child<QLabel>(&dialog, "lblErrDisp");
  EXPECT_FALSE(notice->wordWrap()) << "nothing breaks but the break after the blanks";
  const QStringList lines = notice->text().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0].toStdString(), "     联机测试未通过       ");
  EXPECT_EQ(lines[1].toStdString(), "请检查硬件连接与软件配置！");
  EXPECT_GE(notice->contentsRect().width(), notice->fontMetrics().horizontalAdvance(lines[1]));
}

// duringWait runs inside the retry's wait on the protocol. There the button is disabled, so a
// second click starts nothing, and reject is ignored too; afterwards the dialog is still open and
// the button is enabled again.
TEST(OnLineCheckForm, ARetryWaitingForTheLineCannotBeStartedTwice) {
  WindowFixture fixture;
  fixture.protocol->onLine = false;
  FrmStart dialog(fixture.session, fixture.dialogs, &fixture.window);
  auto* retry = Child<QPushButton>(&dialog, "CmdOnLineRetry");
  fixture.protocol->duringWait = [&](const std::string&) {
    EXPECT_FALSE(retry->isEnabled());
    retry->click();   // ignored: disabled
    dialog.reject();  // the close box while waiting is ignored too
  };
  retry->click();
  EXPECT_EQ(fixture.protocol->calls.size(), 1u);
  EXPECT_EQ(dialog.result(), 0);
  EXPECT_TRUE(retry->isEnabled());
}

// The options callback is armed inside the check dialog's callback, so it fires only for the
// options dialog opened from there; its parent must be the check dialog. No retry is pressed, so
// the protocol records no call.
TEST(OnLineCheckForm, ConfigureOpensThePortOptionsOverTheCheckDialog) {
  WindowFixture fixture;
  QWidget* checkDialog = nullptr;
  QWidget* optionsOwner = nullptr;
  WhenModal("FrmStart", [&](QWidget* dialog) {
    checkDialog = dialog;
    WhenModal("FrmOption", [&](QWidget* options) {
      optionsOwner = options->parentWidget();
      static_cast<QDialog*>(options)->reject();
    });
    Child<QPushButton>(dialog, "CmdSetup")->click();
    EXPECT_EQ(fixture.window.findChild<QLabel*>("LblOperationInfoDisp")->text(), "设置操作完成");
    EXPECT_TRUE(dialog->isVisible()) << "the check dialog stays open";
    Child<QPushButton>(dialog, "CmdOnLineOK")->click();
  });
  fixture.dialogs.ShowOnLineCheck(fixture.session);
  ASSERT_NE(checkDialog, nullptr);
  EXPECT_EQ(optionsOwner, checkDialog);
  EXPECT_TRUE(fixture.protocol->calls.empty());
}

// A port that is missing is fixed in the mapping dialog: 配置系统 leads to 选项, and 选项 to it.
TEST(OnLineCheckForm, TheWayToThePortMappingGoesThroughTheOptions) {
  // Three callbacks are nested so that each dialog's parent can be checked: the mapping dialog's
  // parent must be the options dialog.
  WindowFixture fixture;
  bool mappingOpened = false;
  WhenModal("FrmStart", [&](QWidget* check) {
    WhenModal("FrmOption", [&](QWidget* options) {
      WhenModal("FrmPortMap", [&](QWidget* mapping) {
        mappingOpened = mapping->parentWidget() == options;
        static_cast<QDialog*>(mapping)->reject();
      });
      Child<QPushButton>(options, "CmdPortMapping")->click();
      // The caption is read after the mapping dialog was rejected, so the button is still there
      // and unchanged.
      EXPECT_EQ(Child<QPushButton>(options, "CmdPortMapping")->text(), "端口映射...");
      static_cast<QDialog*>(options)->reject();
    });
    Child<QPushButton>(check, "CmdSetup")->click();
    Child<QPushButton>(check, "CmdOnLineOK")->click();
  });
  fixture.dialogs.ShowOnLineCheck(fixture.session);
  EXPECT_TRUE(mappingOpened);
}

// Return accepts like the OK button and, unlike retry, makes no online call.
TEST(OnLineCheckForm, EnterGoesOnAsTheOkButtonDoes) {
  WindowFixture fixture;
  FrmStart dialog(fixture.session, fixture.dialogs, &fixture.window);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QTest::keyClick(&dialog, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(fixture.protocol->calls.empty()) << "Enter is no retry";
}

// The flag set inside the callback proves the notice was actually shown before ShowOnLineNotice
// returned.
TEST(OnLineNoticeForm, ShowsTheRedNoticeWithItsOneButton) {
  WindowFixture fixture(app::At29c256Edition());
  bool checked = false;
  WhenModal("FrmStart", [&](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "联机");
    EXPECT_FALSE(Child<QLabel>(dialog, "LblSysInfo")->isVisible());
    auto* notice = Child<QLabel>(dialog, "lblErrDisp");
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), "联机测试未通过，请检查硬件连接与软件配置！");
    EXPECT_EQ(notice->palette().color(QPalette::WindowText), QColor(Qt::red));
    auto* ok = Child<QPushButton>(dialog, "CmdCheckErr");
    EXPECT_TRUE(ok->isVisible());
    checked = true;
    ok->click();
  });
  fixture.dialogs.ShowOnLineNotice(fixture.session);
  EXPECT_TRUE(checked);
}

// Built with no parent and no failure yet, the notice shows only its testing line; the error text
// and its button stay hidden.
TEST(OnLineNoticeForm, SaysItIsTestingUntilTheTestFails) {
  FrmStartNotice dialog(nullptr);
  dialog.show();
  EXPECT_TRUE(dialog.findChild<QLabel*>("LblSysInfo")->isVisible());
  EXPECT_EQ(dialog.findChild<QLabel*>("LblSysInfo")->text(), "正在进行联机测试...");
  EXPECT_FALSE(dialog.findChild<QLabel*>("lblErrDisp")->isVisible());
  EXPECT_FALSE(dialog.findChild<QPushButton*>("CmdCheckErr")->isVisible());
}

}  // namespace
}  // namespace corvane::gui::testing
