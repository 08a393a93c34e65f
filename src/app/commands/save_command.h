#pragma once

namespace corvane::app {

class Session;
class Dialogs;

// 保存文件 / 保存: asks for a file name and writes the buffer for the device capacity, in the
// format the name's extension names (the formats' table). True when the file was written.
bool SaveFileCommand(Session& session, Dialogs& dialogs);

}  // namespace corvane::app
