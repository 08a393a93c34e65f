/*
 * Tests the main window's view methods and the message box's button mapping by driving FrmMain and
 * then reading back the widgets it updates, which are found by object name. The MainView fixture
 * owns a WindowFixture and gives each test its window, plus lookups for the labels and the
 * progress bar. ShowMessage and AskText block until their dialog closes, so each test registers
 * its answer with AnswerNextBox or WhenModal before making the call. Tests that count paints or
 * measure elided widths first show the window and wait until it is exposed, because both depend on
 * a real on-screen layout.
 */
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QClipboard>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include "gui/common/message_box.h"
#include "gui_support.h"

namespace corvane::gui::testing {
namespace {

using platform::DeviceLabelColour;
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using platform::MessageRequest;

class MainView : public ::testing::Test {
 protected:
  // findChild returns null when no child has that name, and the tests dereference the result
  // without checking, so every name used here must match a widget in the window.
  QLabel* Label(const char* name) { return fixture.window.findChild<QLabel*>(name); }
  QProgressBar* Bar() { return fixture.window.findChild<QProgressBar*>("WritePGMCodeProgressBar"); }

  WindowFixture fixture;
  // Members are initialised in declaration order, so this reference is bound only after fixture
  // has been constructed above it.
  FrmMain& window = fixture.window;
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  // The filter stays installed for the counter's lifetime, and the counter lives on the test's
  // stack beside the label it watches.
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    // Returning false passes each paint event on to the label, so counting never changes what is
    // drawn.
    return false;
  }
  int paints = 0;
};

// SetSysInformation turns each "\r\n" into "\n" and keeps the text between the breaks unchanged,
// including full-width punctuation.
TEST_F(MainView, TextsReachTheirLabelsWithLineBreaksForCrLf) {
  window.SetOperationLine("编程操作成功。");
  window.SetPortLabel("Com3");
  window.SetSysInformation("C:\\a.hex\r\n器件类别：单片机\r\n通讯端口号：Com3");
  EXPECT_EQ(Label("LblOperationInfoDisp")->text(), "编程操作成功。");
  EXPECT_EQ(Label("lblPrintPortNo")->text(), "Com3");
  EXPECT_EQ(Label("lblSysInformationDisp")->text(),
            "C:\\a.hex\n器件类别：单片机\n通讯端口号：Com3");
}

// The bar takes the byte count and the label takes the percentage argument as it is given, so step
// 2048 of 4096 shows "48%", not "50%".
TEST_F(MainView, ProgressShowsWhileItRunsAndEndsAtAHundred) {
  window.ProgressStart(4096);
  EXPECT_FALSE(Label("Lbl_ProgressPrompt")->isHidden());
  EXPECT_FALSE(Bar()->isHidden());
  EXPECT_EQ(Bar()->maximum(), 4096);
  EXPECT_EQ(Bar()->value(), 0);
  EXPECT_EQ(Label("lbl_DispCompleteRatio")->text(), "0%");

  window.ProgressStep(2048, 48);
  EXPECT_EQ(Bar()->value(), 2048);
  EXPECT_EQ(Label("lbl_DispCompleteRatio")->text(), "48%");

  window.ProgressFinish(true);
  EXPECT_EQ(Label("lbl_DispCompleteRatio")->text(), "100%");
  EXPECT_TRUE(Label("Lbl_ProgressPrompt")->isHidden());
  EXPECT_TRUE(Bar()->isHidden());
  EXPECT_TRUE(Label("lbl_DispCompleteRatio")->isHidden());
}

// A finish with false hides the bar but leaves the ratio label at the last step's "30%" instead of
// setting it to "100%".
TEST_F(MainView, ASilentFinishKeepsTheLastPercentage) {
  window.ProgressStart(10);
  window.ProgressStep(3, 30);
  window.ProgressFinish(false);
  EXPECT_EQ(Label("lbl_DispCompleteRatio")->text(), "30%");
  EXPECT_TRUE(Bar()->isHidden());
}

// The window must be shown and exposed, or the label receives no paint events at all. The counter
// is installed after ProgressStart, so the "0%" set there is not counted.
TEST_F(MainView, APercentageLabelIsRepaintedOnlyWhenItsTextChanges) {
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.ProgressStart(4096);
  PaintCounter counter(Label("lbl_DispCompleteRatio"));
  // value / 42 runs from 0 at values 1 to 41 up to 9 at 378 to 400, so the text changes at 42, 84,
  // …, 378. The count of exactly 9 requires one paint per change and none for unchanged steps.
  for (int value = 1; value <= 400; ++value) window.ProgressStep(value, value / 42);
  // 400 steps over the percentages 0 to 9: nine changes.
  EXPECT_EQ(counter.paints, 9);
  window.hide();
}

TEST_F(MainView, SpinnerShowsAndHides) {
  window.SetSpinner("/");
  EXPECT_FALSE(Label("lblVerifyCountDisp")->isHidden());
  EXPECT_EQ(Label("lblVerifyCountDisp")->text(), "/");
  window.HideSpinner();
  EXPECT_TRUE(Label("lblVerifyCountDisp")->isHidden());
}

// Yellow is checked as the exact RGB value 255,255,0. Blue is only required to match ColourOf and
// to have a larger blue channel than red or green, so its exact shade may change.
TEST_F(MainView, DeviceLabelTakesNameAndColour) {
  window.SetDeviceLabel("AT89S51", DeviceLabelColour::Yellow);
  EXPECT_EQ(Label("lblDeviceName")->text(), "AT89S51");
  EXPECT_EQ(Label("lblDeviceName")->palette().color(QPalette::WindowText), QColor(255, 255, 0));
  window.SetDeviceLabel("AT89S51", DeviceLabelColour::Blue);
  const QColor blue = Label("lblDeviceName")->palette().color(QPalette::WindowText);
  EXPECT_EQ(blue, FrmMain::ColourOf(DeviceLabelColour::Blue));
  EXPECT_GT(blue.blue(), blue.red());
  EXPECT_GT(blue.blue(), blue.green());
}

// The second call replaces the first text instead of appending to it, and its "\r\n" reads back as
// "\n".
TEST_F(MainView, DumpTextReplacesTheWholeView) {
  window.SetDumpText("00000000 01\r\n00000010 02\r\n");
  window.SetDumpText("00000000 FF\r\n");
  EXPECT_EQ(window.DumpText(), "00000000 FF\n");
}

// One button set's expected captions in button order, the answer each button maps to, and the
// answer for Escape or for closing the box.
struct BoxCase {
  MessageButtons buttons;
  std::vector<QString> captions;
  std::vector<MessageAnswer> answers;
  MessageAnswer escape;
};

// For every button set, the buttons match the captions in order, the first button is the default,
// and both the escape button and a close with no button (nullptr) map to the set's escape answer.
// For example, YesNo maps them to No and AbortRetryIgnore maps them to Abort.
TEST(MessageBoxMapping, ButtonsInOrderWithTheirAnswers) {
  const BoxCase cases[] = {
      {MessageButtons::Ok, {"确定"}, {MessageAnswer::Ok}, MessageAnswer::Ok},
      {MessageButtons::YesNo,
       {"是(&Y)", "否(&N)"},
       {MessageAnswer::Yes, MessageAnswer::No},
       MessageAnswer::No},
      {MessageButtons::YesNoCancel,
       {"是(&Y)", "否(&N)", "取消"},
       {MessageAnswer::Yes, MessageAnswer::No, MessageAnswer::Cancel},
       MessageAnswer::Cancel},
      {MessageButtons::AbortRetryIgnore,
       {"中止(&A)", "重试(&R)", "忽略(&I)"},
       {MessageAnswer::Abort, MessageAnswer::Retry, MessageAnswer::Ignore},
       MessageAnswer::Abort},
      {MessageButtons::CancelTryAgainContinue,
       {"取消", "重试(&T)", "继续(&C)"},
       {MessageAnswer::Cancel, MessageAnswer::TryAgain, MessageAnswer::Continue},
       MessageAnswer::Cancel},
  };
  for (const BoxCase& c : cases) {
    // The box is built with no parent and is never shown; only the buttons and mapping it sets up
    // are checked.
    MessageBox box({"text", "title", MessageIcon::None, c.buttons}, nullptr);
    ASSERT_EQ(box.buttons().size(), c.captions.size());
    for (std::size_t i = 0; i < c.captions.size(); ++i) {
      EXPECT_EQ(box.buttons()[i].first->text(), c.captions[i]);
      EXPECT_EQ(box.AnswerFor(box.buttons()[i].first), c.answers[i]);
    }
    EXPECT_EQ(box.box().defaultButton(), box.buttons().front().first);
    EXPECT_EQ(box.AnswerFor(box.box().escapeButton()), c.escape);
    EXPECT_EQ(box.AnswerFor(nullptr), c.escape) << "closed without a button";
  }
}

TEST(MessageBoxMapping, IconsTitleAndText) {
  const std::pair<MessageIcon, QMessageBox::Icon> icons[] = {
      {MessageIcon::None, QMessageBox::NoIcon},
      {MessageIcon::Information, QMessageBox::Information},
      {MessageIcon::Warning, QMessageBox::Warning},
      {MessageIcon::Error, QMessageBox::Critical},
      {MessageIcon::Question, QMessageBox::Question},
  };
  for (auto [icon, qtIcon] : icons) {
    // The title's trailing blank has to survive, and the text's "\r\n" has to become "\n".
    // Plain-text format keeps the text from being read as rich text.
    MessageBox box({"第一行\r\n第二行", "请检查 ", icon, MessageButtons::Ok}, nullptr);
    EXPECT_EQ(box.box().icon(), qtIcon);
    EXPECT_EQ(box.box().windowTitle(), "请检查 ") << "the trailing blank is part of the title";
    EXPECT_EQ(box.box().text(), "第一行\n第二行");
    EXPECT_EQ(box.box().textFormat(), Qt::PlainText);
  }
}

// The box is shown and exposed before its width is read, so the width checked is the laid-out one.
TEST(MessageBoxMapping, ABoxIsAsWideAsItsTitleWithTheTitleBarsButtons) {
  for (const char* title : {"Corvane仿真编程器KRT520", "Corvane仿真编程器＿P89C61X2", "请检查 "}) {
    MessageBox box({"器件非空", title, MessageIcon::None, MessageButtons::Ok}, nullptr);
    box.box().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box.box()));
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    // An icon and three buttons of at least 24 pixels each beside the title's letters.
    EXPECT_GE(box.box().width(),
              QFontMetrics(titleFont).horizontalAdvance(QString::fromUtf8(title)) + 4 * 24)
        << title;
    box.box().hide();
  }
}

// AnswerNextBox presses the button whose caption is "否(&N)" and records the box's title and text,
// and ShowMessage returns the answer mapped to that button.
TEST_F(MainView, ShowMessageRunsTheBoxAndReturnsTheButtonPressed) {
  BoxAnswer seen;
  AnswerNextBox("否(&N)", seen);
  const MessageAnswer answer = window.ShowMessage(
      {"特征字与编程器件不符，是否退出？", "请选择", MessageIcon::Question, MessageButtons::YesNo});
  EXPECT_EQ(answer, MessageAnswer::No);
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(seen.title, "请选择");
  EXPECT_EQ(seen.text, "特征字与编程器件不符，是否退出？");
}

TEST_F(MainView, EscapeOnAQuestionAnswersNo) {
  // reject() is what Escape triggers, so a YesNo question closed this way has to give No, matching
  // the escape column in the mapping table.
  WhenModal("QMessageBox", [](QWidget* box) { static_cast<QMessageBox*>(box)->reject(); });
  EXPECT_EQ(window.ShowMessage({"?", "请选择", MessageIcon::Question, MessageButtons::YesNo}),
            MessageAnswer::No);
}

// Each WhenModal answers only the next input dialog, so a new one is registered before each
// AskText. An accept returns the typed text, a reject returns nullopt, and the third argument is
// the text that starts in the field.
TEST_F(MainView, AskTextReturnsWhatWasTypedOrNothing) {
  WhenModal("QInputDialog", [](QWidget* widget) {
    auto* dialog = static_cast<QInputDialog*>(widget);
    EXPECT_EQ(dialog->windowTitle(), "填充缓冲区");
    EXPECT_EQ(dialog->textValue(), "0");
    dialog->setTextValue("&HFF");
    dialog->accept();
  });
  EXPECT_EQ(window.AskText("请输入填充值", "填充缓冲区", "0"), "&HFF");

  WhenModal("QInputDialog", [](QWidget* widget) { static_cast<QDialog*>(widget)->reject(); });
  EXPECT_EQ(window.AskText("请输入填充值", "填充缓冲区", "0"), std::nullopt);
}

// What a label shows of its text: with a buddy, "&&" is one "&" and a lone "&" marks a shortcut.
QString ShownText(const QLabel& label) {
  if (label.buddy() == nullptr) return label.text();
  QString shown;
  const QString text = label.text();
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A doubled "&" shows as one and a lone "&" is dropped before the letter it marks; a final "&"
    // is kept because no character follows it. For example, "A&&B" gives "A&B" and "以&H开头" gives
    // "以H开头".
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

// The prompt contains "&H", which would become a shortcut marker on a label with a buddy, so the
// dialog must escape it or show it with no buddy for the text to read back unchanged.
TEST_F(MainView, TheFillPromptShowsAmpersandHAsWritten) {
  const std::string prompt = "请输入准备填充到缓冲区的值，16进制以&H开头";
  QString shown;
  WhenModal("QInputDialog", [&](QWidget* dialog) {
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
      // The prompt label is the one whose text contains "16"; the dialog is rejected afterwards,
      // so AskText's result is not used.
      if (label->text().contains(QStringLiteral("16"))) shown = ShownText(*label);
    }
    static_cast<QDialog*>(dialog)->reject();
  });
  window.AskText(prompt, "请输入数字", "&HFF");
  EXPECT_EQ(shown.toStdString(), prompt);
}

// The pass number and the spinner share one label. HideSpinner puts the pass number back instead
// of hiding the label, and an empty pass number makes it hide as it did before.
TEST_F(MainView, ThePassNumberStaysWhileTheSpinnerTurnsAndHides) {
  QLabel* label = Label("lblVerifyCountDisp");
  window.SetPassNumber("3");
  EXPECT_FALSE(label->isHidden());
  EXPECT_EQ(label->text(), "3");
  window.SetSpinner("/");  // a busy frame
  EXPECT_EQ(label->text(), "/");
  window.HideSpinner();  // the reply
  EXPECT_FALSE(label->isHidden());
  EXPECT_EQ(label->text(), "3");
  window.SetPassNumber("");
  EXPECT_TRUE(label->isHidden());
  window.SetSpinner("-");
  window.HideSpinner();
  EXPECT_TRUE(label->isHidden()) << "without a pass number the spinner hides as before";
}

TEST_F(MainView, ThePercentageIsRed) {
  EXPECT_EQ(Label("lbl_DispCompleteRatio")->palette().color(QPalette::WindowText), QColor(Qt::red));
}

// Each edition gets its own WindowFixture and window. Typing, Delete and Backspace must leave the
// dump unchanged, Ctrl+A then Ctrl+C copies the whole text with "\n" line ends, and Tab moves
// focus instead of being inserted.
TEST(MainViewDump, TakesNoTypingMovesOnWithTabAndCopies) {
  for (const app::Edition* edition : {&app::ProgrammerEdition(), &app::P89c61x2Edition()}) {
    SCOPED_TRACE(edition->programName);
    WindowFixture fixture(*edition);
    FrmMain& window = fixture.window;
    window.SetDumpText("00000000 41 42 \r\n");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWidget* dump = window.findChild<QWidget*>("TxtDataBuffDispBox");
    dump->setFocus();
    QTest::keyClicks(dump, "FF");
    QTest::keyClick(dump, Qt::Key_Delete);
    QTest::keyClick(dump, Qt::Key_Backspace);
    EXPECT_EQ(window.DumpText(), "00000000 41 42 \n");

    QTest::keyClick(dump, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(dump, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "00000000 41 42 \n");

    QTest::keyClick(dump, Qt::Key_Tab);
    EXPECT_FALSE(dump->hasFocus()) << "Tab moves the focus on";
    EXPECT_EQ(window.DumpText(), "00000000 41 42 \n");
    window.hide();
  }
}

// The first line is 15 + 120 + 16 characters long, too wide for the label. Only its middle is
// replaced by U+2026 (the ellipsis), keeping the root and the file name, while the other lines
// stay whole and the tool tip holds the full path.
TEST_F(MainView, ALongFilePathLosesItsMiddleAndKeepsItAllInTheToolTip) {
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QString path = QStringLiteral("/home/engineer/") + QString(120, QLatin1Char('d')) +
                       QStringLiteral("/firmware_v2.hex");
  window.SetSysInformation(path.toStdString() + "\r\n器件类别：单片机\r\n通讯端口号：Com3");
  QLabel* label = Label("lblSysInformationDisp");
  const QStringList lines = label->text().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("/home/engineer/"))) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral("/firmware_v2.hex"))) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].contains(QChar(0x2026)));
  EXPECT_LT(label->fontMetrics().horizontalAdvance(lines[0]), label->contentsRect().width());
  EXPECT_EQ(lines[1], "器件类别：单片机");
  EXPECT_EQ(lines[2], "通讯端口号：Com3");
  EXPECT_EQ(label->toolTip(), path);

  // A path that fits is shown unchanged, so elision happens only when the width demands it.
  window.SetSysInformation("/a.hex\r\n器件类别：单片机\r\n通讯端口号：Com3");
  EXPECT_EQ(label->text(), "/a.hex\n器件类别：单片机\n通讯端口号：Com3")
      << "a short path stays whole";
  window.hide();
}

}  // namespace
}  // namespace corvane::gui::testing
