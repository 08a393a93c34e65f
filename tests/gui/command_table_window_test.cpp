// The window's menus and tool bar come from the command table: each row shows where its fields
// put it, with its words, and its words follow the interface's language.

#include <gtest/gtest.h>
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "app/commands/commands.h"
#include "gui_support.h"
#include "text/text.h"

namespace corvane::gui::testing {
namespace {

class CommandTableWindow : public ::testing::TestWithParam<const app::Edition*> {};

TEST_P(CommandTableWindow, EveryRowIsWhereItsFieldsPutIt) {
  const app::Edition& edition = *GetParam();
  WindowFixture fixture(edition);
  FrmMain& window = fixture.window;
  for (const app::CommandRow& row : app::CommandTable()) {
    SCOPED_TRACE(row.caption.id);
    const bool offered = app::Offered(row, edition);
    if (row.toolCaption != nullptr) {
      auto* button = window.findChild<QToolButton*>(row.toolName);
      ASSERT_EQ(button != nullptr, offered);
      if (button != nullptr) {
        EXPECT_EQ(button->text().toStdString(), row.toolCaption->source);
      }
    }
    if (row.objectName == nullptr || row.menu == app::Menu::None) continue;
    const bool options = row.menu == app::Menu::Setup || row.menu == app::Menu::Options;
    const bool leftOut = options && edition.shortOptionsMenu &&
                         row.inShortOptionsMenu == app::InShortOptionsMenu::LeftOut;
    const bool asSetup = options && edition.shortOptionsMenu &&
                         row.inShortOptionsMenu == app::InShortOptionsMenu::AsSetupItem;
    auto* item = window.findChild<QAction*>(asSetup ? "MNU_Select_Setup" : row.objectName);
    if (leftOut || (!offered && !row.hiddenWhenOff)) {
      EXPECT_EQ(item, nullptr);
      continue;
    }
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text().toStdString(),
              asSetup ? app::SetupCaption().source : row.caption.source);
    EXPECT_EQ(item->isVisible(), offered);
    const bool usable = row.itemEnabledBy == nullptr || edition.*row.itemEnabledBy;
    EXPECT_EQ(item->isEnabled(), offered && usable);
  }
}

// The words come from the catalogue each time they are set: a translator installed later and a
// call to RetranslateCommands change every command's words, and removing it brings the sources
// back.
TEST_P(CommandTableWindow, RetranslatingSetsEveryCommandsWordsAgain) {
  WindowFixture fixture(*GetParam());
  FrmMain& window = fixture.window;
  text::SetTranslator([](const text::Text& entry) { return std::string("[") + entry.id + "]"; });
  window.RetranslateCommands();
  const std::string program = "[" + std::string(app::RowOf(app::Command::Program).caption.id) + "]";
  EXPECT_EQ(window.findChild<QAction*>("MNU_Device_Program")->text().toStdString(), program);
  auto* tool = window.findChild<QToolButton*>("Cmd_DeviceProgram");
  EXPECT_EQ(tool->text().toStdString(),
            "[" + std::string(app::RowOf(app::Command::Program).toolCaption->id) + "]");
  EXPECT_TRUE(tool->toolTip().startsWith(tool->text())) << tool->toolTip().toStdString();
  EXPECT_EQ(window.findChild<QMenu*>("MNU_Device")->title().toStdString(), "[menu_device]");
  EXPECT_EQ(window.findChild<QToolButton*>("Cmd_Stop")->text().toStdString(), "[stop]");
  text::SetTranslator(nullptr);
  window.RetranslateCommands();
  EXPECT_EQ(window.findChild<QAction*>("MNU_Device_Program")->text().toStdString(), "编程");
  EXPECT_EQ(window.findChild<QMenu*>("MNU_Device")->title().toStdString(), "操作器件(&D)");
}

// A row the window runs itself reaches the action its companion gave, and only while no command
// runs, as a command's item is refused meanwhile.
TEST_P(CommandTableWindow, TheWindowsOwnRowsRunTheActionGivenForThem) {
  WindowFixture fixture(*GetParam());
  FrmMain& window = fixture.window;
  for (const app::CommandRow& row : app::CommandTable()) {
    if (!row.byTheWindow || row.command == app::Command::Exit) continue;
    SCOPED_TRACE(row.caption.id);
    int runs = 0;
    window.SetWindowAction(row.command, [&runs, &fixture](app::Session& session) {
      EXPECT_EQ(&session, &fixture.session);
      ++runs;
    });
    auto* item = window.findChild<QAction*>(row.objectName);
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_EQ(runs, 1);
    fixture.session.commandRunning = true;
    item->trigger();
    fixture.session.commandRunning = false;
    EXPECT_EQ(runs, 1) << "run while a command runs";
  }
}

INSTANTIATE_TEST_SUITE_P(Editions, CommandTableWindow,
                         ::testing::Values(&app::ProgrammerEdition(), &app::At29c256Edition(),
                                           &app::P89c61x2Edition()),
                         [](const auto& info) {
                           std::string name = info.param->programName;
                           name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
                           return name;
                         });

}  // namespace
}  // namespace corvane::gui::testing
