#pragma once

#include <string>

namespace corvane::app {

class Session;
class Dialogs;

// Every command a menu item, tool button or batch word can start.
enum class Command {
  OpenFile,       // 装入文件 / 打开
  SaveFile,       // 保存文件 / 保存
  Edit,           // 编辑
  FillBuffer,     // 填充缓冲区
  Find,           // 查找 (no action)
  SelectDevice,   // 选择器件 / 选器件
  ReadSignature,  // 读特征字 / 特征字
  AutoExec,       // 自动操作 / 自动
  Run,            // 运行操作
  Program,        // 编程
  Read,           // 读入 / 读出
  Verify,         // 校验
  Compare,        // 比较
  Lock,           // 加密
  Erase,          // 擦除
  CheckBlank,     // 查空
  SetCommPort,    // 设置通讯端口 (AT29C256: 设置)
  MapPorts,       // 端口映射...
  SetAutoExecOption,
  SetLockLevel,     // P89C61X2
  OnLineTest,       // 联机测试
  ResetMachine,     // P89C61X2: 复位机器
  VerifyMuchTimes,  // AT29C256: 多次校验
  ContactUs,        // 联系我们
  About,            // 关于编程器
};

// Runs one command to its end, or to its next frame or record boundary once session.stop is
// requested. Returns false, and runs nothing, while another command is still running (its waits
// pump events, so a second click can arrive meanwhile).
bool Execute(Session& session, Dialogs& dialogs, Command command);
// Loads the file at `path` as the open command does after its dialog: a file dropped on the
// window or chosen among the recent files. Refused, as Execute, while a command runs.
bool ExecuteLoad(Session& session, const std::string& path);

}  // namespace corvane::app
