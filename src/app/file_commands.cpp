#include "app/file_commands.h"

#include <algorithm>
#include <optional>

#include "app/device_setup.h"
#include "app/session.h"
#include "data/bin_file.h"
#include "data/dump.h"
#include "data/fill_value.h"
#include "data/hex_file.h"
#include "data/program_file.h"
#include "data/save_file.h"

namespace corvane::app {

namespace {

constexpr const char* kOpenStartText = "开始执行打开文件操作...";
constexpr const char* kOpenDialogTitle = "打开";
// The third entry in the words of the other two.
constexpr const char* kOpenFilter = "Hex文件(*.Hex);;Bin文件(*.bin);;所有文件(*.*)";
constexpr const char* kBadFileNameText = "文件名或文件名格式错误，请重新选择";
constexpr const char* kBadFileNameTitle = "请注意";
constexpr const char* kHexConvertedText = "完成转换HEX文件的操作";
constexpr const char* kOpenDonePrefix = "打开编程数据文件操作成功,编程数据缓冲区前6单元为:";
constexpr const char* kBadRecordTitle = "请注意";
constexpr const char* kNoDataRecordText = "HEX文件中没有数据记录，文件未装入，请检查HEX文件";
constexpr const char* kMissingEndRecordText =
    "HEX文件没有结束记录，文件可能不完整，未装入，请检查HEX文件";
constexpr const char* kNotRegularFileText = "所选的不是普通文件，未装入：";
constexpr const char* kWriteFailedTitle = "请注意";

constexpr const char* kFillPrompt = "请输入准备填充到缓冲区的值，16进制以&H开头";
constexpr const char* kFillTitle = "请输入数字";
constexpr const char* kFillPreset = "&HFF";
constexpr const char* kNotNumberText = "输入的数据不是有效数字,十六进行请用&H";
constexpr const char* kFillErrorTitle = "请检查 ";
constexpr const char* kOutOfRangeText = "输入的数值超出范围，填充值应在0到255（&H00到&HFF）之间";
constexpr const char* kFillDonePrefix = "完成填充缓冲区操作,缓冲区前6个单元为:";

constexpr const char* kEditText = "开始执行编辑数据缓冲区操作";

// Capacities come from the catalogue; clamp anyway so that nothing reaches past the buffer.
std::int32_t UsedCells(const Session& session) {
  return std::clamp<std::int32_t>(session.device.DeviceCapacity, 0,
                                  static_cast<std::int32_t>(data::DataBuff::kCells - 1));
}

void ShowError(Session& session, const std::string& text, const std::string& title) {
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
  return "";
}

void ShowBuffer(Session& session, const char* headPrefix) {
  platform::MainView& view = session.view();
  view.SetOperationLine(data::DataBuffHeadText(headPrefix, session.buffer));
  view.SetDumpText(data::DisplayDataBuff(session.buffer, session.device.DeviceCapacity,
                                         session.edition.dumpLayout, view));
}

}  // namespace

LoadOutcome OpenFileCommand(Session& session, const std::string& hexAddressText) {
  session.view().SetOperationLine(kOpenStartText);
  const std::optional<std::string> path =
      session.view().AskOpenFileName(kOpenDialogTitle, kOpenFilter);
  return LoadProgramFile(session, path.value_or(std::string()), hexAddressText);
}

LoadOutcome OpenFileAt(Session& session, const std::string& path,
                       const std::string& hexAddressText) {
  session.view().SetOperationLine(kOpenStartText);
  return LoadProgramFile(session, path, hexAddressText);
}

LoadOutcome LoadProgramFile(Session& session, const std::string& path,
                            const std::string& hexAddressText, std::uint8_t background) {
  if (data::CharacterCount(path) <= 4) {
    ShowError(session, kBadFileNameText, kBadFileNameTitle);
    return LoadOutcome::NotLoaded;
  }
  const data::ProgramFileKind kind = data::ProgramFileKindOf(path);
  if (kind == data::ProgramFileKind::Unknown) {
    ShowError(session, kBadExtensionBoxText, kBadExtensionTitle);
    return LoadOutcome::NotLoaded;
  }
  // A FIFO or a device behind the name would block the open or never end the read.
  if (data::InputFileStateOf(path) == data::InputFileState::Special) {
    ShowError(session, kNotRegularFileText + path, kBadRecordTitle);
    return LoadOutcome::NotLoaded;
  }
  LoadOutcome outcome = LoadOutcome::NotLoaded;
  if (kind == data::ProgramFileKind::Binary) {
    outcome = data::ReadBinFile(path, session.buffer, UsedCells(session), background)
                  ? LoadOutcome::Loaded
                  : LoadOutcome::NotLoaded;
  } else {
    outcome = ConvertHexFile(session, path, hexAddressText, background);
  }
  // An unreadable file ends the command quietly, with the start text still in the line.
  if (outcome == LoadOutcome::NotLoaded) return outcome;
  ShowBuffer(session, kOpenDonePrefix);
  session.sysInfo.SysInfoFileName = path;
  RefreshPGMSysInfo(session);
  return outcome;
}

LoadOutcome ConvertHexFile(Session& session, const std::string& path,
                           const std::string& hexAddressText, std::uint8_t background) {
  const data::HexReadResult result =
      data::ReadHexFile(path, session.buffer, UsedCells(session), background);
  switch (result.outcome) {
    case data::HexReadOutcome::EndRecord:
      session.view().SetOperationLine(kHexConvertedText);
      return LoadOutcome::Loaded;
    case data::HexReadOutcome::NoDataRecord:
      ShowError(session, kNoDataRecordText, kBadRecordTitle);
      return LoadOutcome::NotLoaded;
    case data::HexReadOutcome::MissingEndRecord:
      ShowError(session, kMissingEndRecordText, kBadRecordTitle);
      return LoadOutcome::NotLoaded;
    case data::HexReadOutcome::AddressBeyondDevice:
      session.view().ShowMessage({hexAddressText, session.edition.title});
      return LoadOutcome::PartlyLoaded;
    case data::HexReadOutcome::BadRecord:
      ShowError(session,
                "HEX文件第" + std::to_string(result.lineNumber) + "行的记录有错（" +
                    RecordErrorText(result.error) + "），文件未装入，请检查HEX文件",
                kBadRecordTitle);
      return LoadOutcome::NotLoaded;
    case data::HexReadOutcome::Unreadable:
      break;
  }
  return LoadOutcome::NotLoaded;
}

bool SaveProgramFile(Session& session, const std::string& path) {
  const auto used = session.buffer.Head(static_cast<std::size_t>(UsedCells(session)));
  const data::SaveResult saved = data::SaveProgramFile(path, used);
  if (!saved.ok) {
    // The refused name says what it takes, as the open command's box does.
    const bool badName = saved.errorText == data::kBadExtensionText;
    ShowError(session, badName ? kBadExtensionBoxText : saved.errorText,
              badName ? kBadExtensionTitle : kWriteFailedTitle);
  }
  return saved.ok;
}

bool FillBufferCommand(Session& session) {
  const std::optional<std::string> answer =
      session.view().AskText(kFillPrompt, kFillTitle, kFillPreset);
  if (!answer || answer->empty()) return false;
  const std::optional<double> number = data::ParseNumber(*answer);
  if (!number) {
    ShowError(session, kNotNumberText, kFillErrorTitle);
    return false;
  }
  const std::optional<std::uint8_t> value = data::RoundToByte(*number);
  if (!value) {
    ShowError(session, kOutOfRangeText, kFillErrorTitle);
    return false;
  }
  std::fill(session.buffer.data(), session.buffer.data() + UsedCells(session), *value);
  ShowBuffer(session, kFillDonePrefix);
  return true;
}

void EditCommand(Session& session) {
  session.view().SetOperationLine(kEditText);
}

void FindCommand(Session&) {}

}  // namespace corvane::app
