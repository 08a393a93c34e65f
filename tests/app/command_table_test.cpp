// The command table is the one list of commands: each row is reachable the ways its fields say,
// and a batch word runs exactly what the window's item of the same row runs.

#include <gtest/gtest.h>

#include <set>

#include "app/batch/batch.h"
#include "app/commands/commands.h"
#include "session_fixture.h"

namespace corvane::app {
namespace {

using testing::RecordingDialogs;
using testing::SessionFixture;

const Edition* const kEditions[] = {&ProgrammerEdition(), &At29c256Edition(), &P89c61x2Edition()};

TEST(CommandTable, EveryRowHasAWayInAndItsNamesAreUnique) {
  std::set<std::string> names;
  std::set<std::string> words;
  std::set<int> toolPlaces;
  std::set<int> wordPlaces;
  for (const CommandRow& row : CommandTable()) {
    const std::string id = row.caption.id;
    EXPECT_EQ(&RowOf(row.command), &row) << id;
    const bool menuItem = row.objectName != nullptr && row.menu != Menu::None;
    const bool tool = row.toolCaption != nullptr;
    const bool word = !row.batchWord.empty();
    // The repeated verify's push button is the one control the window places by hand.
    EXPECT_TRUE(menuItem || tool || word) << id << " cannot be reached";
    if (row.objectName != nullptr) {
      EXPECT_TRUE(names.insert(row.objectName).second) << id;
    }
    if (tool) {
      EXPECT_NE(row.toolName, nullptr) << id;
      EXPECT_NE(row.toolIcon, ToolIcon::None) << id;
      EXPECT_TRUE(names.insert(row.toolName).second) << id;
      EXPECT_TRUE(toolPlaces.insert(row.toolPlace).second) << id << " shares its tool-bar place";
    }
    if (word) {
      EXPECT_NE(row.batchHelp, nullptr) << id;
      EXPECT_NE(row.run, nullptr) << id << ": a batch word that does nothing";
      EXPECT_TRUE(words.insert(std::string(row.batchWord)).second) << id;
      EXPECT_TRUE(wordPlaces.insert(row.batchPlace).second) << id << " shares its help place";
    }
    // Batch mode has no dialogs, so a word's command must not need one; the window's own
    // rows (Exit, production mode's items, 多机编程) and the items that do nothing have no runner.
    if (row.byTheWindow) {
      EXPECT_EQ(row.run, nullptr) << id;
      EXPECT_TRUE(row.batchWord.empty()) << id;
      EXPECT_TRUE(menuItem) << id;
    }
  }
  for (const Command command : {Command::Exit, Command::SaveRange, Command::OpenJob,
                                Command::SaveJob, Command::ExportResults, Command::Gang}) {
    EXPECT_TRUE(RowOf(command).byTheWindow) << RowOf(command).caption.id;
  }
}

// Each word parses where its row's edition field offers it, and --help lists it there.
TEST(CommandTable, BatchWordsFollowTheirRowsEditionField) {
  for (const Edition* edition : kEditions) {
    const std::string help = CommandLineHelp(*edition);
    for (const CommandRow& row : CommandTable()) {
      if (row.batchWord.empty()) continue;
      std::vector<std::string> line{std::string(row.batchWord)};
      if (!row.batchArgument.empty()) line.emplace_back("3");
      const bool offered = Offered(row, *edition);
      EXPECT_EQ(ParseBatchArguments(line, *edition).options.has_value(), offered)
          << edition->programName << " " << row.batchWord;
      EXPECT_EQ(BatchWordRow(row.batchWord, *edition), offered ? &row : nullptr);
      const std::string head = "\n  " + std::string(row.batchWord) + " ";
      EXPECT_EQ(help.find(head) != std::string::npos, offered)
          << edition->programName << " " << row.batchWord;
    }
  }
}

struct Outcome {
  std::vector<std::string> calls;
  std::vector<std::string> operationLines;
  std::vector<std::string> boxes;
  bool operator==(const Outcome&) const = default;
};

Outcome OutcomeOf(SessionFixture& fixture) {
  Outcome outcome{fixture.protocol->calls, fixture.view.operationLines, {}};
  for (const auto& message : fixture.view.messages) outcome.boxes.push_back(message.text);
  return outcome;
}

// The same chip, the same answers: the batch word and the window's command send the same
// requests and say the same words.
TEST(CommandTable, EveryBatchWordRunsWhatItsWindowCommandRuns) {
  for (const Edition* edition : kEditions) {
    for (const CommandRow* row : BatchWordRows(edition)) {
      SCOPED_TRACE(edition->programName + " " + std::string(row->batchWord));
      SessionFixture window(*edition);
      window.session.device.ExpectedSignature = window.protocol->signature;
      RecordingDialogs dialogs;
      ASSERT_TRUE(Execute(window.session, dialogs, row->command));
      EXPECT_TRUE(dialogs.opened.empty());

      SessionFixture batch(*edition);
      batch.session.device.ExpectedSignature = batch.protocol->signature;
      // The window's count box holds 10 until the user types another count.
      RunBatchWord(batch.session, *row, 10);

      EXPECT_EQ(OutcomeOf(batch), OutcomeOf(window));
      EXPECT_FALSE(OutcomeOf(batch).operationLines.empty()) << "the word did nothing";
    }
  }
}

// The read's checksum goes to the window's log only; batch output never carried it.
TEST(CommandTable, OnlyTheWindowNotesTheChecksumAfterARead) {
  SessionFixture window;
  window.session.device.ExpectedSignature = window.protocol->signature;
  RecordingDialogs dialogs;
  Execute(window.session, dialogs, Command::Read);
  ASSERT_EQ(window.view.logNotes.size(), 1u);
  EXPECT_EQ(window.view.logNotes[0].rfind("缓冲区校验和(", 0), 0u);

  SessionFixture batch;
  batch.session.device.ExpectedSignature = batch.protocol->signature;
  EXPECT_TRUE(RunBatchWord(batch.session, *BatchWordRow("read", batch.session.edition), 0));
  EXPECT_TRUE(batch.view.logNotes.empty());
}

// Within one batch run what was proved of the chip carries to the next word; each window
// command starts from an unknown chip, since it may have been changed in the socket.
TEST(CommandTable, ABatchRunKeepsWhatItProvedOfTheChip) {
  SessionFixture batch;
  batch.session.sparseTransfer = true;
  batch.session.device.ExpectedSignature = batch.protocol->signature;
  for (const char* word : {"erase", "blank"}) {
    ASSERT_TRUE(RunBatchWord(batch.session, *BatchWordRow(word, batch.session.edition), 0));
  }
  EXPECT_EQ(batch.session.chipBlankness, Session::ChipBlankness::ProvenBlank);

  RecordingDialogs dialogs;
  Execute(batch.session, dialogs, Command::OnLineTest);
  EXPECT_EQ(batch.session.chipBlankness, Session::ChipBlankness::Unknown);
}

}  // namespace
}  // namespace corvane::app
