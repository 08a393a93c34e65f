#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/texts/common_texts.h"
#include "app/texts/file_texts.h"

namespace corvane::app {

// The box that refuses a name that is neither .hex nor .bin, open and save alike, has the title
// kAttentionSpacedTitle and this text: the refusal, then the extensions the formats' table takes.
std::string BadExtensionBoxText();

class Session;

enum class LoadOutcome {
  Loaded,
  PartlyLoaded,  // HEX data beyond the device: what came before it is in the buffer
  NotLoaded,     // the buffer is unchanged
};

// 装入文件 / 打开: asks for a file and loads it as LoadProgramFile does.
LoadOutcome OpenFileCommand(Session& session, const std::string& hexAddressText);
// The open command for a file chosen without its dialog (dropped, or a recent file).
LoadOutcome OpenFileAt(Session& session, const std::string& path,
                       const std::string& hexAddressText);
// The open command after its dialog, for the path given: checks the name, loads the image for
// the device capacity over `background` (the cells the file leaves out), then shows the first
// bytes, the dump and the path.
// The format is the file's first record's (HEX or S-record), else its name's (the formats'
// table); `offset` moves every address of the file up, a binary's first byte included.
LoadOutcome LoadProgramFile(Session& session, const std::string& path,
                            const std::string& hexAddressText, std::uint8_t background = 0xFF,
                            std::uint32_t offset = 0);
// Loads the binary image at `path` at `offset`; one that is empty or larger than the room above
// the offset is refused in a box naming both sizes, the buffer unchanged.
LoadOutcome LoadBinFile(Session& session, const std::string& path, std::uint8_t background = 0xFF,
                        std::uint32_t offset = 0);
// Loads the HEX file at `path`, showing the reader's own messages.
LoadOutcome ConvertHexFile(Session& session, const std::string& path,
                           const std::string& hexAddressText, std::uint8_t background = 0xFF,
                           std::uint32_t offset = 0);

// The S-record header of a saved file: the program and the device.
std::string FileHeaderText(const Session& session);

// Whether the used part of the buffer, or `length` bytes of it from `start`, fits the device and
// the records `path`'s name chooses; false after the box that says why. Known once the device is.
bool CheckSavedPart(Session& session, const std::string& path, std::uint32_t start = 0,
                    std::optional<std::uint32_t> length = std::nullopt);

// Writes the used part of the buffer, or `length` bytes of it from `start`, to `path` in the
// format its extension names, replacing an old file only once the new one is complete. Reports
// a failure (a range beyond the device included) in a message box.
bool SaveProgramFile(Session& session, const std::string& path, std::uint32_t start = 0,
                     std::optional<std::uint32_t> length = std::nullopt);

// 填充缓冲区: asks for a byte value and fills the used part of the buffer with it. False when
// nothing was filled: an empty answer, or one that is not a byte value (after its message).
bool FillBufferCommand(Session& session);
// The fill with its value given (batch mode's --fill), as if typed into the input box.
bool FillBuffer(Session& session, const std::string& answer);
// 编辑: announces itself and does nothing else.
void EditCommand(Session& session);
// 查找: no action.
void FindCommand(Session& session);

}  // namespace corvane::app
