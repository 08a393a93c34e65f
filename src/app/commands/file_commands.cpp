/*
 * Loads program images into the session buffer from binary, Intel HEX and S-record files, saves
 * part of the buffer, and fills it with one value. OpenFileCommand and OpenFileAt both lead to
 * LoadProgramFile. It checks the name, picks the format by content for a regular file and by name
 * otherwise, and hands off to LoadBinFile, ConvertHexFile or ConvertSrecFile. Both record readers
 * go through ReportRecordLoad, which turns a load result into boxes and a LoadOutcome using a
 * table of per-format texts. Each load and the fill pass UsedCells as their limit, and any load
 * not NotLoaded ends with the buffer shown and the file's name in the information line.
 */
#include "app/commands/file_commands.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "app/session/device_setup.h"
#include "app/session/session.h"
#include "data/bin_file.h"
#include "data/dump.h"
#include "data/file_formats.h"
#include "data/fill_value.h"
#include "data/program_file.h"
#include "data/save_file.h"
#include "text/text.h"

namespace corvane::app {

namespace {

// The fill prompt's preset answer.
constexpr const char* kFillPreset = "&HFF";

// Capacities come from the catalogue; clamp anyway so that nothing reaches past the buffer.
std::int32_t UsedCells(const Session& session) {
  // A negative capacity becomes 0, and one larger than the buffer becomes kCells - 1.
  return std::clamp<std::int32_t>(session.device.DeviceCapacity, 0,
                                  static_cast<std::int32_t>(data::DataBuff::kCells - 1));
}

void ShowError(Session& session, const std::string& text, const std::string& title) {
  // An error icon with only an OK button.
  session.view().ShowMessage(
      {text, title, platform::MessageIcon::Error, platform::MessageButtons::Ok});
}

std::string RecordErrorText(data::HexRecordError error) {
  switch (error) {
    case data::HexRecordError::NotHexDigit:
      return text::Tr(kRecordNotHexDigitText);
    case data::HexRecordError::TooShort:
      return text::Tr(kRecordTooShortText);
    case data::HexRecordError::TrailingText:
      return text::Tr(kRecordTrailingText);
    case data::HexRecordError::BadChecksum:
      return text::Tr(kRecordBadChecksumText);
    case data::HexRecordError::UnknownType:
      return text::Tr(kRecordUnknownTypeText);
    case data::HexRecordError::CountDoesNotFit:
      return text::Tr(kRecordCountDoesNotFitText);
    case data::HexRecordError::None:
      break;
  }
  // HexRecordError::None, and any value outside the enumerators, give an empty text.
  return {};
}

// A skipped line as the box shows it: control bytes (NUL, a stray CR) as \xNN.
std::string ShownLine(const std::string& text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // DEL is escaped as well, so a stray CR shows as "\x0D". Bytes from 0x80 up are kept, so
    // multibyte text passes through whole.
    if (byte < 0x20 || byte == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      shown += hex;
    } else {
      shown += c;
    }
  }
  return shown;
}

// What a HEX or S-record load passed over, for the warning box; empty when nothing was.
// `kind` names the file as the reader's other boxes do (kHexFileWord, kSrecFileWord).
std::string SkippedText(const data::HexSkipped& skipped, const std::string& kind) {
  // Each part that applies adds one line ending in CRLF, and the closing check-the-file line is
  // added only when some part did.
  std::string text;
  if (skipped.lines != 0) {
    const std::string line = std::to_string(skipped.firstLine);
    const std::string shown = ShownLine(skipped.firstText);
    // More than one skipped line uses the plural text with the count; one uses the singular.
    text += skipped.lines > 1 ? text::Format(kSkippedLinesText,
                                             {kind, line, shown, std::to_string(skipped.lines)})
                              : text::Format(kSkippedLineText, {kind, line, shown});
    text += "\r\n";
  }
  if (skipped.recordsAfterEnd != 0) {
    text += text::Format(kRecordsAfterEndText, {kind, std::to_string(skipped.endLine),
                                                std::to_string(skipped.recordsAfterEnd),
                                                std::to_string(skipped.firstAfterEndLine)}) +
            "\r\n";
  }
  if (skipped.overlaps != 0) {
    char address[24];
    // The overlap address is printed with at least four uppercase hex digits.
    std::snprintf(address, sizeof address, "0x%04llX",
                  static_cast<unsigned long long>(skipped.overlapAddress));
    text += text::Format(kRecordsOverlapText, {kind, std::to_string(skipped.overlapLine),
                                               std::to_string(skipped.overlappedLine), address,
                                               std::to_string(skipped.overlaps)}) +
            "\r\n";
  }
  if (!text.empty()) text += text::Format(kCheckFileText, {kind});
  return text;
}

std::string SrecErrorText(data::SrecRecordError error) {
  switch (error) {
    case data::SrecRecordError::NotHexDigit:
      return text::Tr(kRecordNotHexDigitText);
    case data::SrecRecordError::TooShort:
      return text::Tr(kRecordTooShortText);
    case data::SrecRecordError::TrailingText:
      return text::Tr(kRecordTrailingText);
    case data::SrecRecordError::BadChecksum:
      return text::Tr(kRecordBadChecksumText);
    case data::SrecRecordError::UnknownType:
      return text::Tr(kRecordUnknownTypeText);
    case data::SrecRecordError::CountDoesNotFit:
      return text::Tr(kRecordCountDoesNotFitText);
    case data::SrecRecordError::CountMismatch:
      // Only S-records check a count, so this case has no HEX counterpart.
      return text::Tr(kRecordCountMismatchText);
    case data::SrecRecordError::None:
      break;
  }
  return {};
}

// What a record file's load says in its boxes: HEX and S-records alike, in their own words.
struct RecordFileTexts {
  std::string fileWord;  // kHexFileWord, kSrecFileWord
  std::string noDataRecord;
  std::string missingEndRecord;
  // For HEX this is the caller's hexAddressText, not a fixed text.
  std::string addressBeyondDevice;
  // Chooses the result's own error field: hexError for HEX, srecError for S-records.
  std::string (*recordError)(const data::ImageLoadResult&);
};

// Shows what a record file's load found; the outcome the open command goes on with.
LoadOutcome ReportRecordLoad(Session& session, const data::ImageLoadResult& result,
                             const RecordFileTexts& texts) {
  switch (result.outcome) {
    case data::ImageLoadOutcome::Loaded:
      // Loaded as ever, but what was passed over is said: it may be data the chip lacks now.
      if (result.skipped.any()) {
        session.view().ShowMessage({SkippedText(result.skipped, texts.fileWord),
                                    text::Tr(kAttentionTitle), platform::MessageIcon::Warning,
                                    platform::MessageButtons::Ok});
        // The buffer is not all the file meant: the command did not do what it said.
        session.lastFailure.Keep(link::MakeFailure(link::FailureKind::Other));
      }
      return LoadOutcome::Loaded;
    case data::ImageLoadOutcome::NoDataRecord:
      ShowError(session, texts.noDataRecord, text::Tr(kAttentionTitle));
      return LoadOutcome::NotLoaded;
    case data::ImageLoadOutcome::MissingEndRecord:
      ShowError(session, texts.missingEndRecord, text::Tr(kAttentionTitle));
      return LoadOutcome::NotLoaded;
    case data::ImageLoadOutcome::AddressBeyondDevice:
      // The box uses the edition's title with the default icon and buttons. PartlyLoaded lets
      // LoadProgramFile still show the buffer and take the file name.
      session.view().ShowMessage({texts.addressBeyondDevice, text::Tr(session.edition.title)});
      return LoadOutcome::PartlyLoaded;
    case data::ImageLoadOutcome::OffsetBeyondDevice:
      ShowError(session, text::Tr(kOffsetBeyondDeviceText), text::Tr(kAttentionTitle));
      return LoadOutcome::NotLoaded;
    case data::ImageLoadOutcome::BadRecord:
      ShowError(session,
                text::Format(kBadRecordText, {texts.fileWord, std::to_string(result.lineNumber),
                                              texts.recordError(result)}),
                text::Tr(kAttentionTitle));
      return LoadOutcome::NotLoaded;
    case data::ImageLoadOutcome::Unreadable:
      // An unreadable file shows no box here and counts as not loaded.
      break;
  }
  return LoadOutcome::NotLoaded;
}

// Loads an S-record file, showing the reader's messages as the HEX reader does its own.
LoadOutcome ConvertSrecFile(Session& session, const std::string& path, std::uint8_t background,
                            std::uint32_t offset) {
  const data::ImageLoadResult result =
      data::LoadImage(data::FormatOf(data::FileFormatId::Srec), path, session.buffer,
                      UsedCells(session), background, offset);
  // The header is logged before the outcome is judged, so even a load that failed logs it.
  if (!result.header.empty()) {
    session.view().AddLogNote(text::Format(kSrecHeaderText, {result.header}));
  }
  return ReportRecordLoad(
      session, result,
      {text::Tr(kSrecFileWord), text::Tr(kSrecNoDataRecordText),
       text::Tr(kSrecMissingEndRecordText), text::Tr(kSrecAddressBeyondDeviceText),
       [](const data::ImageLoadResult& r) { return SrecErrorText(r.srecError); }});
}

// `done` takes the buffer's first bytes as its %1.
void ShowBuffer(Session& session, const text::Text& done) {
  platform::MainView& view = session.view();
  view.SetOperationLine(text::Format(done, {data::BufferHeadBytes(session.buffer)}));
  view.SetDumpText(data::DisplayDataBuff(session.buffer, session.device.DeviceCapacity,
                                         session.edition.dumpLayout, view));
}

}  // namespace

LoadOutcome OpenFileCommand(Session& session, const std::string& hexAddressText) {
  session.view().SetOperationLine(text::Tr(kOpenStartText));
  const std::optional<platform::OpenFileChoice> choice = session.view().AskOpenFile(
      text::Tr(kOpenDialogTitle), data::OpenDialogFilter(), text::Tr(kOffsetLabel));
  // A cancelled dialog passes an empty path, which fails the name-length check and shows the
  // bad-name box.
  if (!choice) return LoadProgramFile(session, std::string(), hexAddressText);
  std::uint32_t offset = 0;
  // An offset field that is empty or holds only spaces and tabs means offset 0.
  if (choice->offset.find_first_not_of(" \t") != std::string::npos) {
    const std::optional<std::uint32_t> parsed = data::ParseAddress(choice->offset);
    if (!parsed) {
      ShowError(session, text::Format(kBadOffsetText, {choice->offset}), text::Tr(kAttentionTitle));
      return LoadOutcome::NotLoaded;
    }
    offset = *parsed;
  }
  // The dialog path passes 0xFF as the background explicitly, along with the parsed offset.
  return LoadProgramFile(session, choice->path, hexAddressText, 0xFF, offset);
}

LoadOutcome OpenFileAt(Session& session, const std::string& path,
                       const std::string& hexAddressText) {
  session.view().SetOperationLine(text::Tr(kOpenStartText));
  // Takes the default background and offset.
  return LoadProgramFile(session, path, hexAddressText);
}

LoadOutcome LoadProgramFile(Session& session, const std::string& path,
                            const std::string& hexAddressText, std::uint8_t background,
                            std::uint32_t offset) {
  // Names of four characters or fewer are refused: ".hex" is refused, "a.hex" passes.
  if (data::CharacterCount(path) <= 4) {
    ShowError(session, text::Tr(kBadFileNameText), text::Tr(kAttentionTitle));
    return LoadOutcome::NotLoaded;
  }
  // Only a regular file is opened to look at its first record: a FIFO or a device behind the
  // name would block the open or never end the read.
  const data::InputFileState state = data::InputFileStateOf(path);
  const data::FileFormat* format =
      state == data::InputFileState::Regular ? data::DetectFormat(path) : data::FormatByName(path);
  // The format is checked before the special-file test, so an unknown extension on a device gets
  // the extension box.
  if (format == nullptr) {
    ShowError(session, BadExtensionBoxText(), text::Tr(kAttentionSpacedTitle));
    return LoadOutcome::NotLoaded;
  }
  if (state == data::InputFileState::Special) {
    ShowError(session, text::Format(kNotRegularFileText, {path}), text::Tr(kAttentionTitle));
    return LoadOutcome::NotLoaded;
  }
  LoadOutcome outcome = LoadOutcome::NotLoaded;
  switch (format->id) {
    case data::FileFormatId::Binary:
      outcome = LoadBinFile(session, path, background, offset);
      break;
    case data::FileFormatId::IntelHex:
      outcome = ConvertHexFile(session, path, hexAddressText, background, offset);
      break;
    case data::FileFormatId::Srec:
      outcome = ConvertSrecFile(session, path, background, offset);
      break;
  }
  // An unreadable file ends the command quietly, with the start text still in the line.
  if (outcome == LoadOutcome::NotLoaded) return outcome;
  // Both Loaded and PartlyLoaded reach this point.
  ShowBuffer(session, kOpenDoneText);
  session.sysInfo.SysInfoFileName = path;
  RefreshPGMSysInfo(session);
  return outcome;
}

LoadOutcome LoadBinFile(Session& session, const std::string& path, std::uint8_t background,
                        std::uint32_t offset) {
  const std::int32_t capacity = UsedCells(session);
  // Compared in 64 bits, so an offset above INT32_MAX cannot wrap negative and pass.
  if (static_cast<std::int64_t>(offset) >= capacity) {
    ShowError(session, text::Tr(kOffsetBeyondDeviceText), text::Tr(kAttentionTitle));
    return LoadOutcome::NotLoaded;
  }
  // With a capacity of 0x2000 and an offset of 0x1800, the room is 0x800, and a file of 0x900
  // bytes gets the at-offset text.
  const std::int32_t room = capacity - static_cast<std::int32_t>(offset);
  // An image that does not fit, or holds nothing, is not the chip's content: a cut or blank
  // chip would be programmed in its place.
  const std::optional<std::uintmax_t> size = data::BinFileSize(path);
  // A size that cannot be found skips these checks, and LoadImage then judges the file.
  if (size && (*size == 0 || *size > static_cast<std::uintmax_t>(room))) {
    // At an offset the room is what is left from there, not the device's.
    std::string text;
    if (*size == 0) {
      text = text::Format(kEmptyBinText, {std::to_string(capacity)});
    } else if (offset == 0) {
      text = text::Format(kBinTooLargeText, {std::to_string(*size), std::to_string(capacity)});
    } else {
      char at[16];
      std::snprintf(at, sizeof at, "0x%04X", static_cast<unsigned>(offset));
      text =
          text::Format(kBinTooLargeAtOffsetText, {std::to_string(*size), at, std::to_string(room)});
    }
    ShowError(session, text, text::Tr(kAttentionTitle));
    return LoadOutcome::NotLoaded;
  }
  const data::ImageLoadResult result =
      data::LoadImage(data::FormatOf(data::FileFormatId::Binary), path, session.buffer, capacity,
                      background, offset);
  // Outcomes other than Loaded show no box here and count as not loaded.
  return result.outcome == data::ImageLoadOutcome::Loaded ? LoadOutcome::Loaded
                                                          : LoadOutcome::NotLoaded;
}

LoadOutcome ConvertHexFile(Session& session, const std::string& path,
                           const std::string& hexAddressText, std::uint8_t background,
                           std::uint32_t offset) {
  const data::ImageLoadResult result =
      data::LoadImage(data::FormatOf(data::FileFormatId::IntelHex), path, session.buffer,
                      UsedCells(session), background, offset);
  if (result.outcome == data::ImageLoadOutcome::Loaded) {
    // The converted text is set before ReportRecordLoad, whose warning box may still follow.
    session.view().SetOperationLine(text::Tr(kHexConvertedText));
  }
  return ReportRecordLoad(
      session, result,
      {text::Tr(kHexFileWord), text::Tr(kNoDataRecordText), text::Tr(kMissingEndRecordText),
       hexAddressText, [](const data::ImageLoadResult& r) { return RecordErrorText(r.hexError); }});
}

std::string FileHeaderText(const Session& session) {
  std::string header = session.edition.programName;
  // The device name is appended only when one is known.
  if (!session.sysInfo.SysInfoDeviceName.empty()) header += " " + session.sysInfo.SysInfoDeviceName;
  return header;
}

std::string BadExtensionBoxText() {
  return text::Tr(data::kBadExtensionText) + "\r\n" +
         text::Format(kAcceptedExtensionsText, {data::ExtensionList()});
}

bool CheckSavedPart(Session& session, const std::string& path, std::uint32_t start,
                    std::optional<std::uint32_t> length) {
  const auto used = static_cast<std::size_t>(UsedCells(session));
  // start is checked first, so `used - start` cannot wrap. With 0x1000 used and a start of 0x800,
  // a length of 0x900 is refused. No length means up to the end of the used cells.
  if (start > used || (length && *length > used - start)) {
    ShowError(session, text::Tr(kSaveRangeBeyondDeviceText), text::Tr(kAttentionTitle));
    return false;
  }
  // The save range is also checked against what the file format can hold, with the missing length
  // taken to the end.
  if (std::string problem = data::SaveRangeProblemOf(path, start, length.value_or(used - start));
      !problem.empty()) {
    ShowError(session, problem, text::Tr(kAttentionTitle));
    return false;
  }
  return true;
}

bool SaveProgramFile(Session& session, const std::string& path, std::uint32_t start,
                     std::optional<std::uint32_t> length) {
  if (!CheckSavedPart(session, path, start, length)) return false;
  const auto used = session.buffer.Head(static_cast<std::size_t>(UsedCells(session)));
  // The span matches the range CheckSavedPart accepted.
  const auto part = used.subspan(start, length.value_or(used.size() - start));
  const data::SaveResult saved = data::SaveProgramFile(
      path, part, data::ImageWriteOptions{start, FileHeaderText(session), std::nullopt});
  if (!saved.ok) {
    // The refused name says what it takes, as the open command's box does.
    const bool badName = data::SaveTargetProblemOf(path) == data::SaveTargetProblem::BadExtension;
    ShowError(session, badName ? BadExtensionBoxText() : saved.errorText,
              text::Tr(badName ? kAttentionSpacedTitle : kAttentionTitle));
  }
  return saved.ok;
}

bool FillBufferCommand(Session& session) {
  const std::optional<std::string> answer =
      session.view().AskText(text::Tr(kFillPrompt), text::Tr(kFillTitle), kFillPreset);
  // A cancelled prompt fails without a box.
  return answer && FillBuffer(session, *answer);
}

bool FillBuffer(Session& session, const std::string& answer) {
  // An empty answer fails without a box.
  if (answer.empty()) return false;
  const std::optional<double> number = data::ParseNumber(answer);
  if (!number) {
    ShowError(session, text::Tr(kNotNumberText), text::Tr(kCheckSpacedTitle));
    return false;
  }
  // A number that cannot be rounded to a byte gets the range box, not the not-a-number one.
  const std::optional<std::uint8_t> value = data::RoundToByte(*number);
  if (!value) {
    ShowError(session, text::Tr(kOutOfRangeText), text::Tr(kCheckSpacedTitle));
    return false;
  }
  // Only the used cells are filled; the rest of the buffer keeps what it held.
  std::fill(session.buffer.data(), session.buffer.data() + UsedCells(session), *value);
  ShowBuffer(session, kFillDoneText);
  return true;
}

void EditCommand(Session& session) {
  // Only shows the edit text; the buffer is not touched.
  session.view().SetOperationLine(text::Tr(kEditText));
}

// Does nothing.
void FindCommand(Session&) {}

}  // namespace corvane::app
