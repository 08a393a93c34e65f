#include "app/commands/save_command.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "app/commands/file_commands.h"
#include "app/dialogs/dialogs.h"
#include "app/session/file_history.h"
#include "app/session/session.h"
#include "data/file_formats.h"
#include "data/program_file.h"
#include "data/save_file.h"

namespace corvane::app {

namespace {

constexpr const char* kSaveStartText = "开始执行保存文件操作...";
constexpr const char* kSaveDialogTitle = "保存";
constexpr const char* kSaveCancelledText = "保存文件操作已取消";
constexpr const char* kWriteFailedPrefix = "无法写入文件：";
constexpr const char* kWriteFailedTitle = "请注意";
constexpr const char* kSaveFailedText = "保存文件操作失败!";
constexpr const char* kSavedPrefix = "保存文件操作成功,";

std::string SuggestedPath(const Session& session) {
  std::string name = session.sysInfo.SysInfoDeviceName;
  if (name.empty()) name = "buffer";
  name += ".hex";
  const std::string folder = LastFolder(session);
  if (folder.empty()) return name;
  const std::u8string joined = (data::PathFromUtf8(folder) / data::PathFromUtf8(name)).u8string();
  return std::string(joined.begin(), joined.end());
}

}  // namespace

bool SaveFileCommand(Session& session, Dialogs& dialogs) {
  platform::MainView& view = session.view();
  view.SetOperationLine(kSaveStartText);
  const std::optional<std::string> path =
      dialogs.AskSaveFileName(kSaveDialogTitle, data::SaveDialogFilter(), SuggestedPath(session));
  if (!path || path->empty()) {
    view.SetOperationLine(kSaveCancelledText);
    return false;
  }
  if (data::SaveTargetProblemOf(*path) == data::SaveTargetProblem::BadExtension) {
    view.ShowMessage({BadExtensionBoxText(), kBadExtensionTitle, platform::MessageIcon::Error,
                      platform::MessageButtons::Ok});
    view.SetOperationLine(kSaveFailedText);
    return false;
  }
  const auto capacity = static_cast<std::size_t>(std::clamp<std::int32_t>(
      session.device.DeviceCapacity, 0, static_cast<std::int32_t>(data::DataBuff::kCells - 1)));
  const data::SaveResult result =
      data::SaveProgramFile(*path, session.buffer.Head(capacity),
                            data::ImageWriteOptions{0, FileHeaderText(session), std::nullopt});
  if (!result.ok) {
    view.ShowMessage({kWriteFailedPrefix + *path + "\r\n" + result.errorText, kWriteFailedTitle,
                      platform::MessageIcon::Error, platform::MessageButtons::Ok});
    view.SetOperationLine(kSaveFailedText);
    return false;
  }
  RememberFile(session, *path);
  view.SetOperationLine(kSavedPrefix + std::to_string(capacity) + "字节已写入" + *path);
  return true;
}

}  // namespace corvane::app
