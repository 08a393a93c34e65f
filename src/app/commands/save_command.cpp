/*
 * Runs the save command. It asks for a file name, starting from the device's name (or "buffer")
 * with ".hex" in the last folder. It refuses a name whose extension matches neither format, then
 * writes the buffer's head for the clamped device capacity with the session's header text. On
 * success it remembers the file and reports the byte count and path. Each failure shows its own
 * box, sets the failed line and returns false, with nothing remembered.
 */
#include "app/commands/save_command.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "app/commands/file_commands.h"
#include "app/dialogs/dialogs.h"
#include "app/session/file_history.h"
#include "app/session/session.h"
#include "app/texts/file_texts.h"
#include "data/file_formats.h"
#include "data/program_file.h"
#include "data/save_file.h"
#include "text/text.h"

namespace corvane::app {

namespace {

// An empty device name gives "buffer.hex". With no last folder the bare name is returned, so the
// dialog opens wherever it would by default.
std::string SuggestedPath(const Session& session) {
  std::string name = session.sysInfo.SysInfoDeviceName;
  if (name.empty()) name = "buffer";
  name += ".hex";
  const std::string folder = LastFolder(session);
  if (folder.empty()) return name;
  // The join goes through UTF-8 paths, so a folder with non-ASCII characters survives. The char8_t
  // result is copied byte for byte back into a std::string.
  const std::u8string joined = (data::PathFromUtf8(folder) / data::PathFromUtf8(name)).u8string();
  return std::string(joined.begin(), joined.end());
}

}  // namespace

bool SaveFileCommand(Session& session, Dialogs& dialogs) {
  platform::MainView& view = session.view();
  view.SetOperationLine(text::Tr(kSaveStartText));
  const std::optional<std::string> path = dialogs.AskSaveFileName(
      text::Tr(kSaveDialogTitle), data::SaveDialogFilter(), SuggestedPath(session));
  // A cancelled dialog and an empty name are treated alike: nothing is written.
  if (!path || path->empty()) {
    view.SetOperationLine(text::Tr(kSaveCancelledText));
    return false;
  }
  if (data::SaveTargetProblemOf(*path) == data::SaveTargetProblem::BadExtension) {
    view.ShowMessage({BadExtensionBoxText(), text::Tr(kAttentionSpacedTitle),
                      platform::MessageIcon::Error, platform::MessageButtons::Ok});
    view.SetOperationLine(text::Tr(kSaveFailedText));
    return false;
  }
  // The byte count is the device capacity kept within 0 to kCells-1. A negative capacity writes 0
  // bytes, and a capacity of 32768 in a larger buffer writes and reports 32768.
  const auto capacity = static_cast<std::size_t>(std::clamp<std::int32_t>(
      session.device.DeviceCapacity, 0, static_cast<std::int32_t>(data::DataBuff::kCells - 1)));
  const data::SaveResult result =
      data::SaveProgramFile(*path, session.buffer.Head(capacity),
                            data::ImageWriteOptions{0, FileHeaderText(session), std::nullopt});
  if (!result.ok) {
    view.ShowMessage({text::Format(kWriteFailedText, {*path}) + "\r\n" + result.errorText,
                      text::Tr(kAttentionTitle), platform::MessageIcon::Error,
                      platform::MessageButtons::Ok});
    view.SetOperationLine(text::Tr(kSaveFailedText));
    return false;
  }
  // The path enters the file history only after a complete write.
  RememberFile(session, *path);
  view.SetOperationLine(text::Format(kSavedText, {std::to_string(capacity), *path}));
  return true;
}

}  // namespace corvane::app
