// The language of the window: its switch under 选项, what follows it at once, the choice saved
// in our own section, and Qt's own words.

#include <gtest/gtest.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <map>

#include "app/session/device_setup.h"
#include "app/session/language.h"
#include "app/session/own_settings.h"
#include "app/texts/device_command_texts.h"
#include "app/texts/file_texts.h"
#include "gui/common/gui_texts.h"
#include "gui/common/language.h"
#include "gui_support.h"
#include "platform/fakes/memory_settings.h"

namespace corvane::gui::testing {
namespace {

using app::Language;

bool HasCjk(const QString& text) {
  static const QRegularExpression cjk(
      QStringLiteral("[\\x{3000}-\\x{303f}\\x{3400}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
  return text.contains(cjk);
}

// Every other test expects the Chinese sources: each test here leaves the language as it was.
class WindowLanguage : public ::testing::Test {
 protected:
  void TearDown() override { SetLanguage(Language::Chinese); }

  void Choose(const char* code) {
    window.findChild<QAction*>(QStringLiteral("MNU_Select_Language_") + code)->trigger();
  }

  // The window's own captions by object path: menus and their items, buttons, labels. The
  // labels the core writes (device, port, system information, operation line after a command)
  // and the languages' own names are left out.
  std::map<QString, QString> Captions() {
    std::map<QString, QString> captions;
    captions["title"] = window.windowTitle();
    for (QAction* action : window.findChildren<QAction*>()) {
      if (action->isSeparator() || action->text().isEmpty()) continue;
      if (action->objectName().startsWith("MNU_Select_Language_")) continue;
      captions["action " + action->objectName() + " " + action->text()] = action->text();
    }
    for (QMenu* menu : window.findChildren<QMenu*>()) {
      captions["menu " + menu->objectName()] = menu->title();
    }
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
      if (!button->text().isEmpty()) captions["button " + button->objectName()] = button->text();
    }
    for (QLabel* label : window.findChildren<QLabel*>()) {
      const QString name = label->objectName();
      if (name == "lblSysInformationDisp" || name == "lblDeviceName" || name == "lblPrintPortNo" ||
          label->text().isEmpty()) {
        continue;
      }
      captions["label " + name + " " + QString::number(captions.size())] = label->text();
    }
    return captions;
  }

  WindowFixture fixture;
  FrmMain& window = fixture.window;
};

TEST_F(WindowLanguage, EnglishReachesEveryCaptionAtOnceAndChineseComesBackByteForByte) {
  window.MarkSimulated();
  const auto chinese = Captions();
  ASSERT_TRUE(std::any_of(chinese.begin(), chinese.end(),
                          [](const auto& caption) { return HasCjk(caption.second); }));
  ASSERT_TRUE(window.findChild<QAction*>("MNU_Select_Language_zh_CN")->isChecked());

  Choose("en");
  EXPECT_EQ(CurrentLanguage(), Language::English);
  EXPECT_TRUE(window.findChild<QAction*>("MNU_Select_Language_en")->isChecked());
  EXPECT_FALSE(window.findChild<QAction*>("MNU_Select_Language_zh_CN")->isChecked());
  for (const auto& [where, caption] : Captions()) {
    // The title's program name is the edition's, in its own catalogue.
    if (where == "title") {
      EXPECT_TRUE(caption.endsWith(" (simulated)")) << caption.toStdString();
      continue;
    }
    EXPECT_FALSE(HasCjk(caption)) << where.toStdString() << ": " << caption.toStdString();
  }
  EXPECT_EQ(window.findChild<QMenu*>("MNU_Select_Language")->title(), "Language");
  EXPECT_EQ(window.findChild<QLabel*>("LblOperationInfoDisp")->text(), "Dreams make the future");

  Choose("zh_CN");
  EXPECT_EQ(Captions(), chinese);
}

TEST_F(WindowLanguage, TheSystemInformationFollowsTheSwitch) {
  fixture.session.device.SelectedDeviceIndex = 2;
  app::InitSysForNewDevice(fixture.session);
  const auto information = [this] {
    return window.findChild<QLabel*>("lblSysInformationDisp")->text();
  };
  ASSERT_TRUE(HasCjk(information())) << information().toStdString();
  Choose("en");
  EXPECT_FALSE(HasCjk(information())) << information().toStdString();
  Choose("zh_CN");
  EXPECT_TRUE(HasCjk(information()));
}

// The operation line is said again in the new words, an entry with its arguments as well; a line
// that is no entry's stays as it was.
TEST_F(WindowLanguage, TheOperationLineFollowsTheSwitch) {
  const auto line = [this] {
    return window.findChild<QLabel*>("LblOperationInfoDisp")->text().toStdString();
  };
  fixture.session.view().SetOperationLine(text::Tr(app::kEraseDoneText));
  Choose("en");
  EXPECT_EQ(line(), "Erase succeeded.");
  Choose("zh_CN");
  EXPECT_EQ(line(), "擦除操作成功。");
  fixture.session.view().SetOperationLine(text::Format(app::kNotRegularFileText, {"/tmp/a"}));
  Choose("en");
  EXPECT_FALSE(HasCjk(QString::fromStdString(line()))) << line();
  EXPECT_NE(line().find("/tmp/a"), std::string::npos) << line();
  Choose("zh_CN");
  fixture.session.view().SetOperationLine("02 00 30 FF");
  Choose("en");
  EXPECT_EQ(line(), "02 00 30 FF");
}

TEST_F(WindowLanguage, TheChoiceIsSavedInOurOwnSectionAndLeadsTheNextStart) {
  Choose("en");
  const std::string& program = fixture.session.edition.settingsApplication;
  EXPECT_EQ(fixture.settings.Get(program, app::kOwnSettingsSection, app::kLanguageKey), "en");
  EXPECT_EQ(fixture.settings.writes, 0) << "the section the programs share is left alone";

  // The next start: the saved choice over the locale, --language over both.
  SetLanguage(Language::Chinese);
  EXPECT_EQ(StartLanguage(std::nullopt, fixture.settings, program), Language::English);
  EXPECT_EQ(text::Tr(kOkCaption), "OK");
  EXPECT_EQ(StartLanguage("zh_CN", fixture.settings, program), Language::Chinese);
  EXPECT_EQ(text::Tr(kOkCaption), "确定");

  Choose("zh_CN");
  EXPECT_EQ(fixture.settings.Get(program, app::kOwnSettingsSection, app::kLanguageKey), "zh_CN");
}

TEST_F(WindowLanguage, AWindowMadeInEnglishStartsInEnglish) {
  SetLanguage(Language::English);
  WindowFixture english;
  EXPECT_EQ(english.window.findChild<QMenu*>("MNU_File")->title(), "&File");
  EXPECT_EQ(english.window.findChild<QToolButton*>("Cmd_DeviceProgram")->text(), "Program");
  EXPECT_EQ(english.window.findChild<QToolButton*>("Cmd_Stop")->text(), "Stop");
}

TEST(QtsOwnWords, FollowTheLanguage) {
  for (const auto& [language, cancel] :
       {std::pair{Language::English, "Cancel"}, std::pair{Language::Chinese, "取消"}}) {
    SetLanguage(language);
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().toStdString(), cancel);
  }
}

// The file dialog's type column: Debian's translation of Qt lacks it, our supplement has it.
TEST(QtsOwnWords, TheFileDialogSaysFolderInTheInterfacesLanguage) {
  QTemporaryDir folder;
  for (const auto& [language, word] :
       {std::pair{Language::Chinese, "文件夹"}, std::pair{Language::English, "Folder"}}) {
    SetLanguage(language);
    EXPECT_EQ(QFileIconProvider().type(QFileInfo(folder.path())).toStdString(), word);
  }
  SetLanguage(Language::Chinese);
}

// Qt's file dialog writes a file's size and date in the system's locale (C in the suite) unless
// told otherwise, and cut the date to "17 Dec…:32:10" in a column sized for an American one.
TEST(QtsOwnWords, TheFileDialogsSizeAndDateSpeakTheInterfacesLanguageAndShowWhole) {
  QTemporaryDir folder;
  QFile file(folder.filePath("part.hex"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("0123456789\r\n");
  file.close();
  for (const auto& [language, bytes] :
       {std::pair{Language::Chinese, "12 字节"}, std::pair{Language::English, "12 bytes"}}) {
    SCOPED_TRACE(language == Language::Chinese ? "Chinese" : "English");
    SetLanguage(language);
    QFileDialog dialog(nullptr, QStringLiteral("open"), folder.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    auto* tree = dialog.findChild<QTreeView*>("treeView");
    ASSERT_NE(tree, nullptr);
    // The folder is read in a thread of the model's own: wait for the file's row.
    QModelIndex row;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const QModelIndex root = tree->rootIndex();
          for (int r = 0; r < tree->model()->rowCount(root); ++r) {
            const QModelIndex name = tree->model()->index(r, 0, root);
            if (name.data().toString() == "part.hex") row = name;
          }
          return row.isValid();
        },
        30000));
    EXPECT_EQ(row.siblingAtColumn(1).data().toString().toStdString(), bytes);
    const QString date = row.siblingAtColumn(3).data().toString();
    EXPECT_EQ(date, QLocale().toString(QFileInfo(file).lastModified(), QLocale::ShortFormat));
    EXPECT_GE(tree->header()->sectionSize(3), tree->fontMetrics().horizontalAdvance(date))
        << date.toStdString();
    // The name keeps the room it had, and the dialog grew so that no column hides sideways.
    EXPECT_GE(tree->header()->sectionSize(0), tree->fontMetrics().horizontalAdvance("part.hex"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return tree->header()->length() <= tree->viewport()->width(); }, 5000))
        << tree->header()->length() << " > " << tree->viewport()->width();
  }
  SetLanguage(Language::Chinese);
}

TEST(LanguageOption, TheLastWordAfterLanguageIsTaken) {
  EXPECT_EQ(LanguageOption({"--batch", "--language", "en", "auto"}), "en");
  EXPECT_EQ(LanguageOption({"--language", "en", "--language", "zh_CN"}), "zh_CN");
  EXPECT_EQ(LanguageOption({"--batch", "--language"}), std::nullopt);
  EXPECT_EQ(LanguageOption({"--batch", "auto"}), std::nullopt);
}

}  // namespace
}  // namespace corvane::gui::testing
