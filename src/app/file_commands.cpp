/*
 * Carries out the commands on program data files: opening, saving and filling the session's
 * buffer, each reporting through the session's view. Opening goes from OpenFileCommand or
 * OpenFileAt into LoadProgramFile. That function checks the name, picks a format and hands off to
 * LoadBinFile, ConvertHexFile or ConvertSrecFile. The two record formats share ReportRecordLoad,
 * which turns a load result into boxes and an outcome. Every load, save and fill is bounded by
 * UsedCells, the device capacity clamped to the buffer. After any load that is not NotLoaded, the
 * buffer head and dump are redrawn, and the file name enters the system information.
 */
#include "app/file_commands.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "app/device_setup.h"
#include "app/session.h"
#include "data/bin_file.h"
#include "data/dump.h"
#include "data/file_formats.h"
#include "data/fill_value.h"
#include "data/program_file.h"
#include "data/save_file.h"

namespace corvane::app {

namespace {

constexpr const char* kOpenStartText = "开始执行打开文件操作...";
constexpr const char* kOpenDialogTitle = "打开";
constexpr const char* kOffsetLabel = "偏移地址";
constexpr const char* kBadOffsetText = "偏移地址无效（可写十进制数，或以0x、&H开头的十六进制数）：";
constexpr const char* kOffsetBeyondDeviceText = "偏移地址超出器件的最大地址范围，文件未装入";
constexpr const char* kBadFileNameText = "文件名或文件名格式错误，请重新选择";
constexpr const char* kBadFileNameTitle = "请注意";
constexpr const char* kHexConvertedText = "完成转换HEX文件的操作";
constexpr const char* kOpenDonePrefix = "打开编程数据文件操作成功,编程数据缓冲区前6单元为:";
constexpr const char* kBadRecordTitle = "请注意";
constexpr const char* kNoDataRecordText = "HEX文件中没有数据记录，文件未装入，请检查HEX文件";
constexpr const char* kMissingEndRecordText =
    "HEX文件没有结束记录，文件可能不完整，未装入，请检查HEX文件";
constexpr const char* kSrecNoDataRecordText =
    "S记录文件中没有数据记录，文件未装入，请检查S记录文件";
constexpr const char* kSrecMissingEndRecordText =
    "S记录文件没有结束记录，文件可能不完整，未装入，请检查S记录文件";
constexpr const char* kSrecAddressBeyondDeviceText =
    "数据地址大于器件的最大地址范围，请检查S记录文件";
constexpr const char* kSrecHeaderPrefix = "S记录文件说明：";
constexpr const char* kNotRegularFileText = "所选的不是普通文件，未装入：";
constexpr const char* kWriteFailedTitle = "请注意";
constexpr const char* kSaveRangeBeyondDeviceText =
    "保存的地址范围超出器件的最大地址范围，文件未写入";

constexpr const char* kFillPrompt = "请输入准备填充到缓冲区的值，16进制以&H开头";
constexpr const char* kFillTitle = "请输入数字";
// The answer the fill dialog opens with.
constexpr const char* kFillPreset = "&HFF";
constexpr const char* kNotNumberText = "输入的数据不是有效数字,十六进行请用&H";
constexpr const char* kFillErrorTitle = "请检查 ";
constexpr const char* kOutOfRangeText = "输入的数值超出范围，填充值应在0到255（&H00到&HFF）之间";
constexpr const char* kFillDonePrefix = "完成填充缓冲区操作,缓冲区前6个单元为:";

constexpr const char* kEditText = "开始执行编辑数据缓冲区操作";

// Capacities come from the catalogue; clamp anyway so that nothing reaches past the buffer.
std::int32_t UsedCells(const Session& session) {
  // A negative capacity gives 0. A capacity beyond the buffer gives kCells - 1, so at most kCells
  // - 1 cells are ever used.
  return std::clamp<std::int32_t>(session.device.DeviceCapacity, 0,
                                  static_cast<std::int32_t>(data::DataBuff::kCells - 1));
}

void ShowError(Session& session, const std::string& text, const std::string& title) {
  // Every error box here has the error icon and a single OK button.
  session.view().ShowMessage(
      {text, title, platform::MessageIcon::Error, platform::MessageButtons::Ok});
}

const char* RecordErrorText(data::HexRecordError error) {
  switch (error) {
    case data::HexRecordError::NotHexDigit:
      return "含有非十六进制字符";
    case data::HexRecordError::TooShort:
      return "记录不完整";
    case data::HexRecordError::TrailingText:
      return "校验和之后有多余字符";
    case data::HexRecordError::BadChecksum:
      return "校验和错误";
    case data::HexRecordError::UnknownType:
      return "未知的记录类型";
    case data::HexRecordError::CountDoesNotFit:
      return "字节数与记录类型不符";
    case data::HexRecordError::None:
      break;
  }
  // HexRecordError::None has no words; the text is asked for only when the outcome is BadRecord.
  return "";
}

// A skipped line as the box shows it: control bytes (NUL, a stray CR) as \xNN.
std::string ShownLine(const std::string& text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Only bytes below 0x20 and DEL are escaped: a CR becomes \x0D and a tab \x09. Bytes from 0x80
    // up pass unchanged, so multibyte characters stay whole.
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
// `kind` names the file as the reader's other boxes do ("HEX文件", "S记录文件").
std::string SkippedText(const data::HexSkipped& skipped, const std::string& kind) {
  std::string text;
  if (skipped.lines != 0) {
    text += kind + "第" + std::to_string(skipped.firstLine) + "行不是记录，已跳过：" +
            ShownLine(skipped.firstText);
    if (skipped.lines > 1) text += "（共" + std::to_string(skipped.lines) + "行不是记录）";
    text += "\r\n";
  }
  // Records after the end record were read past, not loaded. The text names the end record's line,
  // how many records followed it, and where the first of them was.
  if (skipped.recordsAfterEnd != 0) {
    text += kind + "第" + std::to_string(skipped.endLine) + "行的记录结束了装入，其后还有" +
            std::to_string(skipped.recordsAfterEnd) + "条记录（自第" +
            std::to_string(skipped.firstAfterEndLine) + "行起）未装入\r\n";
  }
  // The closing request to check the file is added only when something was written, so a load that
  // skipped nothing gives empty text.
  if (!text.empty()) text += "请检查" + kind;
  return text;
}

const char* SrecErrorText(data::SrecRecordError error) {
  switch (error) {
    case data::SrecRecordError::NotHexDigit:
      return "含有非十六进制字符";
    case data::SrecRecordError::TooShort:
      return "记录不完整";
    case data::SrecRecordError::TrailingText:
      return "校验和之后有多余字符";
    case data::SrecRecordError::BadChecksum:
      return "校验和错误";
    case data::SrecRecordError::UnknownType:
      return "未知的记录类型";
    case data::SrecRecordError::CountDoesNotFit:
      return "字节数与记录类型不符";
    case data::SrecRecordError::CountMismatch:
      // CountMismatch has no HEX counterpart.
      return "记录计数与数据记录数不符";
    case data::SrecRecordError::None:
      break;
  }
  return "";
}

// What a record file's load says in its boxes: HEX and S-records alike, in their own words.
struct RecordFileTexts {
  const char* fileWord;  // "HEX文件", "S记录文件"
  std::string noDataRecord;
  std::string missingEndRecord;
  std::string addressBeyondDevice;
  // This is a plain function pointer, so only lambdas without captures fit it. Each lambda reads
  // its own format's error field from the result.
  const char* (*recordError)(const data::ImageLoadResult&);
};

// Shows what a record file's load found; the outcome the open command goes on with.
LoadOutcome ReportRecordLoad(Session& session, const data::ImageLoadResult& result,
                             const RecordFileTexts& texts) {
  switch (result.outcome) {
    case data::ImageLoadOutcome::Loaded:
      // Loaded as ever, but what was passed over is said: it may be data the chip lacks now.
      if (result.skipped.any()) {
        session.view().ShowMessage({SkippedText(result.skipped, texts.fileWord), kBadRecordTitle,
                                    platform::MessageIcon::Warning, platform::MessageButtons::Ok});
      }
      return LoadOutcome::Loaded;
    case data::ImageLoadOutcome::NoDataRecord:
      ShowError(session, texts.noDataRecord, kBadRecordTitle);
      return LoadOutcome::NotLoaded;
    case data::ImageLoadOutcome::MissingEndRecord:
      ShowError(session, texts.missingEndRecord, kBadRecordTitle);
      return LoadOutcome::NotLoaded;
    // The data that fit stays in the buffer. The box is plain, under the edition's title. Because
    // the outcome is PartlyLoaded, LoadProgramFile still shows the buffer and records the file.
    case data::ImageLoadOutcome::AddressBeyondDevice:
      session.view().ShowMessage({texts.addressBeyondDevice, session.edition.title});
      return LoadOutcome::PartlyLoaded;
    case data::ImageLoadOutcome::OffsetBeyondDevice:
      ShowError(session, kOffsetBeyondDeviceText, kBadRecordTitle);
      return LoadOutcome::NotLoaded;
    case data::ImageLoadOutcome::BadRecord:
      // The box names the format, the line with the bad record and the reason for that format.
      ShowError(session,
                std::string(texts.fileWord) + "第" + std::to_string(result.lineNumber) +
                    "行的记录有错（" + texts.recordError(result) + "），文件未装入，请检查" +
                    texts.fileWord,
                kBadRecordTitle);
      return LoadOutcome::NotLoaded;
    // An unreadable file shows no box. It falls through to NotLoaded, as does any outcome outside
    // the named cases.
    case data::ImageLoadOutcome::Unreadable:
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
  // The S-record header is logged before the outcome is reported, so a header read from a failed
  // load is still noted.
  if (!result.header.empty()) session.view().AddLogNote(kSrecHeaderPrefix + result.header);
  return ReportRecordLoad(
      session, result,
      {"S记录文件", kSrecNoDataRecordText, kSrecMissingEndRecordText, kSrecAddressBeyondDeviceText,
       [](const data::ImageLoadResult& r) { return SrecErrorText(r.srecError); }});
}

void ShowBuffer(Session& session, const char* headPrefix) {
  platform::MainView& view = session.view();
  // The operation line gets the prefix and the buffer's first cells. The dump is laid out as the
  // edition's dumpLayout says.
  view.SetOperationLine(data::DataBuffHeadText(headPrefix, session.buffer));
  view.SetDumpText(data::DisplayDataBuff(session.buffer, session.device.DeviceCapacity,
                                         session.edition.dumpLayout, view));
}

}  // namespace

LoadOutcome OpenFileCommand(Session& session, const std::string& hexAddressText) {
  session.view().SetOperationLine(kOpenStartText);
  const std::optional<platform::OpenFileChoice> choice =
      session.view().AskOpenFile(kOpenDialogTitle, data::OpenDialogFilter(), kOffsetLabel);
  // A cancelled dialog still goes through LoadProgramFile with an empty path. That path fails the
  // name check and shows the bad-name box.
  if (!choice) return LoadProgramFile(session, std::string(), hexAddressText);
  std::uint32_t offset = 0;
  // An empty offset, or one of only spaces and tabs, means offset 0. Anything else must parse as
  // an address, or nothing is loaded.
  if (choice->offset.find_first_not_of(" \t") != std::string::npos) {
    const std::optional<std::uint32_t> parsed = data::ParseAddress(choice->offset);
    if (!parsed) {
      ShowError(session, kBadOffsetText + choice->offset, kBadFileNameTitle);
      return LoadOutcome::NotLoaded;
    }
    offset = *parsed;
  }
  // Cells the file does not cover are set to 0xFF.
  return LoadProgramFile(session, choice->path, hexAddressText, 0xFF, offset);
}

LoadOutcome OpenFileAt(Session& session, const std::string& path,
                       const std::string& hexAddressText) {
  session.view().SetOperationLine(kOpenStartText);
  // No dialog here, so the load uses LoadProgramFile's default background and offset.
  return LoadProgramFile(session, path, hexAddressText);
}

LoadOutcome LoadProgramFile(Session& session, const std::string& path,
                            const std::string& hexAddressText, std::uint8_t background,
                            std::uint32_t offset) {
  // Names of four characters or fewer, as CharacterCount counts them, are refused: "a.ex" fails
  // and "a.hex" passes.
  if (data::CharacterCount(path) <= 4) {
    ShowError(session, kBadFileNameText, kBadFileNameTitle);
    return LoadOutcome::NotLoaded;
  }
  // Only a regular file is opened to look at its first record: a FIFO or a device behind the
  // name would block the open or never end the read.
  const data::InputFileState state = data::InputFileStateOf(path);
  // Only a regular file is handed to DetectFormat. For any other state the format comes from
  // FormatByName.
  const data::FileFormat* format =
      state == data::InputFileState::Regular ? data::DetectFormat(path) : data::FormatByName(path);
  // The format is checked before the special-file test, so a special file whose name has no known
  // format gets the extension box instead.
  if (format == nullptr) {
    ShowError(session, BadExtensionBoxText(), kBadExtensionTitle);
    return LoadOutcome::NotLoaded;
  }
  // A special file with a known name is refused here. A file in any other non-regular state goes
  // on to its loader, which ends with no box when it cannot read.
  if (state == data::InputFileState::Special) {
    ShowError(session, kNotRegularFileText + path, kBadRecordTitle);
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
  ShowBuffer(session, kOpenDonePrefix);
  // The file name is recorded only after a load, full or partial, so the system information never
  // names a file that was not loaded.
  session.sysInfo.SysInfoFileName = path;
  RefreshPGMSysInfo(session);
  return outcome;
}

LoadOutcome LoadBinFile(Session& session, const std::string& path, std::uint8_t background,
                        std::uint32_t offset) {
  const std::int32_t capacity = UsedCells(session);
  // The 64-bit compare keeps an offset above INT32_MAX from wrapping. An offset equal to the
  // capacity is already outside the device.
  if (static_cast<std::int64_t>(offset) >= capacity) {
    ShowError(session, kOffsetBeyondDeviceText, kBadRecordTitle);
    return LoadOutcome::NotLoaded;
  }
  // Worked example: capacity 32768 with offset 0x7000 (28672) leaves room 4096. A 5000-byte file
  // is then refused, and the box gives 5000 against 4096.
  const std::int32_t room = capacity - static_cast<std::int32_t>(offset);
  // An image that does not fit, or holds nothing, is not the chip's content: a cut or blank
  // chip would be programmed in its place.
  const std::optional<std::uintmax_t> size = data::BinFileSize(path);
  // When the size cannot be read, no box is shown here and LoadImage decides the outcome.
  if (size && (*size == 0 || *size > static_cast<std::uintmax_t>(room))) {
    const std::string device = std::to_string(room) + "字节";
    ShowError(session,
              (*size == 0 ? "BIN文件是空的（0字节），器件容量为" + device
                          : "BIN文件有" + std::to_string(*size) + "字节，大于器件容量" + device) +
                  "，文件未装入，请检查BIN文件",
              kBadRecordTitle);
    return LoadOutcome::NotLoaded;
  }
  const data::ImageLoadResult result =
      data::LoadImage(data::FormatOf(data::FileFormatId::Binary), path, session.buffer, capacity,
                      background, offset);
  // Binary loads are all or nothing. Any outcome other than Loaded counts as NotLoaded, never
  // PartlyLoaded.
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
    // The converted line is set before any warning box, so the line reads as converted even when
    // lines were skipped.
    session.view().SetOperationLine(kHexConvertedText);
  }
  return ReportRecordLoad(
      session, result,
      {"HEX文件", kNoDataRecordText, kMissingEndRecordText, hexAddressText,
       [](const data::ImageLoadResult& r) { return RecordErrorText(r.hexError); }});
}

std::string FileHeaderText(const Session& session) {
  // This is the header line passed into every saved file. The device name is appended only when
  // one is set.
  std::string header = session.edition.programName;
  if (!session.sysInfo.SysInfoDeviceName.empty()) header += " " + session.sysInfo.SysInfoDeviceName;
  return header;
}

std::string BadExtensionBoxText() {
  // The shared bad-extension text is followed by the extensions the file formats accept.
  return std::string(data::kBadExtensionText) + "\r\n只接受 " + data::ExtensionList() + " 文件";
}

bool CheckSavedPart(Session& session, const std::string& path, std::uint32_t start,
                    std::optional<std::uint32_t> length) {
  const auto used = static_cast<std::size_t>(UsedCells(session));
  // Start is checked first, so used - start cannot wrap. Example: used 8192, start 8000 and length
  // 300 is refused, because 300 > 192. An absent length means "to the end".
  if (start > used || (length && *length > used - start)) {
    ShowError(session, kSaveRangeBeyondDeviceText, kWriteFailedTitle);
    return false;
  }
  // Once the range fits the device, the file's own format may still refuse it. Its problem text,
  // when not empty, is shown as the reason.
  if (std::string problem = data::SaveRangeProblemOf(path, start, length.value_or(used - start));
      !problem.empty()) {
    ShowError(session, problem, kWriteFailedTitle);
    return false;
  }
  return true;
}

bool SaveProgramFile(Session& session, const std::string& path, std::uint32_t start,
                     std::optional<std::uint32_t> length) {
  if (!CheckSavedPart(session, path, start, length)) return false;
  const auto used = session.buffer.Head(static_cast<std::size_t>(UsedCells(session)));
  // CheckSavedPart has bounded start and length, so this subspan lies within the device's part of
  // the buffer.
  const auto part = used.subspan(start, length.value_or(used.size() - start));
  const data::SaveResult saved = data::SaveProgramFile(
      path, part, data::ImageWriteOptions{start, FileHeaderText(session), std::nullopt});
  if (!saved.ok) {
    // The refused name says what it takes, as the open command's box does.
    const bool badName = saved.errorText == data::kBadExtensionText;
    ShowError(session, badName ? BadExtensionBoxText() : saved.errorText,
              badName ? kBadExtensionTitle : kWriteFailedTitle);
  }
  return saved.ok;
}

bool FillBufferCommand(Session& session) {
  const std::optional<std::string> answer =
      session.view().AskText(kFillPrompt, kFillTitle, kFillPreset);
  // A cancelled dialog returns false with no box.
  return answer && FillBuffer(session, *answer);
}

bool FillBuffer(Session& session, const std::string& answer) {
  // An empty answer is refused without a box.
  if (answer.empty()) return false;
  const std::optional<double> number = data::ParseNumber(answer);
  if (!number) {
    ShowError(session, kNotNumberText, kFillErrorTitle);
    return false;
  }
  // A number RoundToByte will not fit into a byte is refused with the out-of-range box.
  const std::optional<std::uint8_t> value = data::RoundToByte(*number);
  if (!value) {
    ShowError(session, kOutOfRangeText, kFillErrorTitle);
    return false;
  }
  // Only the device's cells are filled. Cells past UsedCells keep what they held.
  std::fill(session.buffer.data(), session.buffer.data() + UsedCells(session), *value);
  ShowBuffer(session, kFillDonePrefix);
  return true;
}

void EditCommand(Session& session) {
  // Only announces the edit in the operation line; the buffer is not touched here.
  session.view().SetOperationLine(kEditText);
}

void FindCommand(Session&) {}

}  // namespace corvane::app
