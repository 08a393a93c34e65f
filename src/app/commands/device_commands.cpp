#include "app/commands/device_commands.h"

#include <cstdio>
#include <string>

#include "app/commands/sparse_transfer.h"
#include "app/reports/buffer_report.h"
#include "app/session/device_setup.h"
#include "app/session/session.h"
#include "data/dump.h"

namespace corvane::app {

namespace {

using platform::DeviceLabelColour;
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

constexpr const char* kMismatchQuestion = "读取到的设备特征字与编程器件不符，是否退出？";

platform::MainView& View(Session& session) {
  return session.view();
}

void Say(Session& session, const std::string& text) {
  View(session).SetOperationLine(text);
}

bool AskToQuit(Session& session, const std::string& question) {
  return View(session).ShowMessage({question, kQuestionTitle, MessageIcon::Question,
                                    MessageButtons::YesNo}) == MessageAnswer::Yes;
}

}  // namespace

void MarkSignatureMatched(Session& session) {
  session.device.SignatureChecked = true;
  View(session).SetDeviceLabel(session.deviceLabel, DeviceLabelColour::Blue);
}

SignatureRead ReadSignature(Session& session) {
  SignatureRead read;
  read.read = session.protocol->ReadDeviceSignature(read.text);
  if (!read.read) read.text.clear();
  read.matches = read.read && read.text == session.device.ExpectedSignature;
  return read;
}

std::string SignaturesText(const Session& session, const std::string& read) {
  return std::string(kExpectedSignaturePrefix) + session.device.ExpectedSignature +
         kReadSignaturePrefix + read;
}

std::string StoppedAtText(TransferKind kind, std::int32_t address) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%06X", static_cast<unsigned>(address));
  switch (kind) {
    case TransferKind::Program:
      return std::string("编程已停止，停在地址 ") + hex + "。器件保持现状，可能只编程了一部分。";
    case TransferKind::Verify:
      return std::string("校验已停止，停在地址 ") + hex + "。器件保持现状。";
    case TransferKind::Read:
      return std::string("读取已停止，停在地址 ") + hex + "。缓冲区保留已读出的部分。";
  }
  return kStoppedText;
}

bool EndedByStop(Session& session) {
  if (!session.stop.Requested()) return false;
  Say(session, kStoppedText);
  return true;
}

bool EndedByFault(const Session& session) {
  return session.faultShown && session.faultShown();
}

bool TransferStopped(Session& session, TransferKind kind) {
  if (!session.stop.Requested()) return false;
  Say(session, StoppedAtText(kind, session.protocol->TransferEnd()));
  return true;
}

namespace {

void ResetAfterProgramming(Session& session) {
  if (session.bootLoader != nullptr) session.bootLoader->ResetMachine();
  // The chip now runs its user program: the next command must hand-shake again.
  ForgetDeviceSync(session);
  session.device.SignatureChecked = false;
  View(session).SetDeviceLabel(session.deviceLabel, DeviceLabelColour::Yellow);
}

bool WriteLockLevels(Session& session) {
  bool allLocked = true;
  for (int level = 1; level <= 3; ++level) {
    if (EndedByStop(session) || EndedByFault(session)) return false;
    const std::string n = std::to_string(level);
    Say(session, "开始写加密位" + n);
    const bool ok = session.protocol->WriteLockBits(static_cast<std::uint8_t>(level));
    Say(session, ok ? "写加密位" + n + "操作成功。" : "写加密位" + n + "操作失败!");
    allLocked = allLocked && ok;
  }
  return allLocked;
}

}  // namespace

bool SignatureCheck(Session& session) {
  if (session.device.SignatureChecked) return true;
  const SignatureRead signature = ReadSignature(session);
  if (EndedByStop(session)) return false;
  // A select answered for another device is no selected device, whatever the read says.
  if (EndedByFault(session)) return false;
  // No answer is no signature to ask about: the link has said what went wrong.
  if (!signature.read) return false;
  if (signature.matches) {
    MarkSignatureMatched(session);
    return true;
  }
  return !AskToQuit(
      session, std::string(kMismatchQuestion) + "\r\n" + SignaturesText(session, signature.text));
}

bool ReadSignatureCommand(Session& session) {
  Say(session, "开始读取设备特征字...");
  std::string signature;
  if (!session.protocol->ReadDeviceSignature(signature)) {
    EndedByStop(session);
    return false;
  }
  Say(session, kSignatureReadPrefix + signature);
  if (signature != session.device.ExpectedSignature) {
    session.machine.beeper.Beep(1000, 10);
    View(session).ShowMessage(
        {"读取到的设备特征字与所选编程器件不符\r\n" + SignaturesText(session, signature), "请注意",
         MessageIcon::Question, MessageButtons::CancelTryAgainContinue});
    return false;
  }
  MarkSignatureMatched(session);
  return true;
}

bool EraseCommand(Session& session) {
  Say(session, "开始擦除芯片");
  if (!SignatureCheck(session)) return false;
  const bool erased = session.protocol->EraseChip();
  if (!erased && EndedByStop(session)) return false;
  NoteErase(session, erased);
  Say(session, erased ? "擦除操作成功。" : "擦除操作失败!");
  return erased;
}

bool CheckBlankCommand(Session& session) {
  Say(session, "开始查空操作");
  if (!SignatureCheck(session)) return false;
  // A device that is not blank is reported in the protocol's own box.
  const bool blank = session.protocol->CheckBlank(0, session.device.DeviceCapacity);
  if (!blank && EndedByStop(session)) return false;
  NoteBlankCheck(session, blank);
  Say(session, "完成查空操作");
  return blank;
}

bool ProgramCommand(Session& session) {
  Say(session,
      data::DataBuffHeadText("开始进行编程操作...编程数据缓冲区的起始6单元为:", session.buffer));
  const bool confirmedBefore = session.device.SignatureChecked;
  if (!SignatureCheck(session)) return false;
  const bool programmed = ProgramCapacity(session);
  if (!programmed && TransferStopped(session, TransferKind::Program)) return false;
  // The boot loader hands the chip back to its program only when nothing was asked this time.
  if (programmed && confirmedBefore && session.edition.resetAfterProgramming) {
    ResetAfterProgramming(session);
  }
  Say(session, programmed ? ProgramSuccessText(session, "编程操作成功。", false) : "编程操作失败!");
  return programmed;
}

bool VerifyCommand(Session& session) {
  Say(session, "开始进行编程数据的校验操作......");
  if (!SignatureCheck(session)) return false;
  const bool verified = VerifyCapacity(session);
  if (!verified && TransferStopped(session, TransferKind::Verify)) return false;
  Say(session, verified ? "校验通过。" : "校验失败!");
  return verified;
}

std::string PartialReadText(std::int32_t end) {
  char range[32];
  std::snprintf(range, sizeof range, "0x000000-0x%06X", static_cast<unsigned>(end - 1));
  return std::string(kPartialReadPrefix) + range + kPartialReadSuffix;
}

void ShowPartialRead(Session& session, std::int32_t end) {
  if (end <= 0) return;  // nothing was read: the buffer is as it was
  session.sysInfo.SysInfoFileName = PartialReadText(end);
  RefreshPGMSysInfo(session);
  View(session).SetDumpText(data::DisplayDataBuff(session.buffer, session.device.DeviceCapacity,
                                                  session.edition.dumpLayout, View(session)));
  RefreshBufferChecksumTip(session);
}

bool ReadCommand(Session& session) {
  Say(session, "开始执行读取芯片数据操作");
  if (!SignatureCheck(session)) return false;
  if (!session.protocol->ReadProgramCode(session.device.DeviceCapacity)) {
    const bool stopped = TransferStopped(session, TransferKind::Read);
    if (!stopped) Say(session, "读取芯片数据操作失败!");
    // The blocks read so far are in the buffer: what 保存 and 编程 take is what the dump shows.
    ShowPartialRead(session, session.protocol->TransferEnd());
    return false;
  }
  Say(session, data::DataBuffHeadText("读取数据操作成功,读取到的数据区前6单元为:", session.buffer));
  View(session).SetDumpText(data::DisplayDataBuff(session.buffer, session.device.DeviceCapacity,
                                                  session.edition.dumpLayout, View(session)));
  return true;
}

bool LockCommand(Session& session) {
  if (!session.device.SignatureChecked) {
    const SignatureRead signature = ReadSignature(session);
    if (EndedByStop(session)) return false;
    if (!signature.read) return false;
    if (!signature.matches) {
      const std::string question =
          std::string(kMismatchQuestion) + "\r\n" + SignaturesText(session, signature.text);
      if (!AskToQuit(session, question)) Say(session, "加密操作终止");
      return false;  // a mismatch never leads to writing lock bits
    }
    MarkSignatureMatched(session);
  }
  return WriteLockLevels(session);
}

bool RunCommand(Session& session) {
  Say(session, "执行编程的相关功能......");
  return true;
}

bool OnLineTestCommand(Session& session) {
  Say(session, "正在测试联机操作");
  const bool onLine = session.protocol->OnLineTest();
  Say(session, onLine ? "联机测试成功" : "联机测试失败");
  return onLine;
}

bool ResetMachineCommand(Session& session) {
  Say(session, "正在进行复位机器操作");
  if (session.bootLoader == nullptr || !session.bootLoader->ResetMachine()) {
    Say(session, "复位机器失败");
    return false;
  }
  Say(session, "复位机器成功");
  ForgetDeviceSync(session);
  session.device.SignatureChecked = false;
  View(session).SetDeviceLabel(session.deviceLabel, DeviceLabelColour::Yellow);
  return true;
}

}  // namespace corvane::app
