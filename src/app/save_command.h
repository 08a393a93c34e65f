#pragma once

namespace corvane::app {

class Session;
class Dialogs;

// 保存文件 / 保存: asks for a file name and writes the buffer for the device capacity, as Intel
// HEX or binary by the name's extension. True when the file was written.
bool SaveFileCommand(Session& session, Dialogs& dialogs);

}  // namespace corvane::app
