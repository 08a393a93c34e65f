/*
 * Runs the fixed automatic sequence and repeated verification, writing progress to the view's
 * operation line. The sequence reads the signature, asks whether to quit on a mismatch, then
 * erases, programs, verifies and writes lock levels 1 to 3 in that order. A failed step is
 * reported and remembered while the next step still runs; a stop request ends the sequence with
 * false, checked before each step and again after any failed one. VerifyMuchTimes repeats
 * VerifyCommand with the pass number shown and clears that label when it ends.
 */
#include "app/at29c256_commands.h"

#include <string>

#include "app/device_commands.h"
#include "app/session.h"
#include "app/sparse_transfer.h"
#include "data/dump.h"

namespace corvane::app {

namespace {

void Say(app::Session& session, const std::string& text) {
  // Every progress text of the sequence goes through here to the view's operation line.
  session.view().SetOperationLine(text);
}

}  // namespace

bool FixedAutoSequence(app::Session& session) {
  protocol::DeviceProtocol& protocol = *session.protocol;

  Say(session, "开始执行自动编程操作......");
  Say(session, "开始读取设备特征字......");
  std::string signature;
  // A read that failed never matches, not even a device whose signature nobody knows.
  const bool read = protocol.ReadDeviceSignature(signature);
  // Drops any partial text so a failed read shows an empty signature and cannot match the expected
  // one.
  if (!read) signature.clear();
  if (app::EndedByStop(session)) return false;
  // The question comes only on a mismatch or failed read; answering No carries on with the
  // remaining steps.
  if ((!read || signature != session.device.ExpectedSignature) &&
      session.view().ShowMessage(
          {"特征字与编程器件不符，是否退出？", "请选择", platform::MessageIcon::Question,
           platform::MessageButtons::YesNo}) == platform::MessageAnswer::Yes) {
    return false;
  }
  Say(session, "读取到的设备特征字为:" + signature);

  // A failed step does not end the sequence; a stop does, before the next step.
  bool allDone = true;
  // Shows the step's result text and folds the result into allDone, which the sequence returns.
  auto outcome = [&](bool ok, const char* success, const char* failure) {
    Say(session, ok ? success : failure);
    allDone = allDone && ok;
  };
  if (app::EndedByStop(session)) return false;
  Say(session, "开始进行芯片擦除操作......");
  const bool erased = protocol.EraseChip();
  // A failed erase is checked for a stop first, so a stopped erase returns instead of being
  // reported as a failure.
  if (!erased && app::EndedByStop(session)) return false;
  outcome(erased, "芯片擦除操作成功。", "芯片擦除操作失败!");

  if (app::EndedByStop(session)) return false;
  Say(session,
      data::DataBuffHeadText("开始进行编程操作...编程缓冲区的起始6单元为:", session.buffer));
  const bool programmed = app::ProgramCapacity(session);
  // TransferStopped is told which transfer ran, so a stopped program counts as a stop rather than
  // a failed step.
  if (!programmed && app::TransferStopped(session, app::TransferKind::Program)) return false;
  outcome(programmed, "编程操作成功.", "编程操作失败!");

  if (app::EndedByStop(session)) return false;
  Say(session, "开始进行编程数据的校验操作......");
  const bool verified = app::VerifyCapacity(session);
  if (!verified && app::TransferStopped(session, app::TransferKind::Verify)) return false;
  outcome(verified, "校验通过。", "校验失败!");

  struct LockTexts {
    const char* success;
    const char* failure;
  };
  // Indexed by level - 1, so level 1 uses the first pair.
  constexpr LockTexts kLockTexts[] = {{"写加密位1操作成功.", "写加密位1操作失败!"},
                                      {"写加密位2操作成功", "写加密位2操作失败!"},
                                      {"写加密位3操作成功。", "写加密位3操作失败!"}};
  for (int level = 1; level <= 3; ++level) {
    if (app::EndedByStop(session)) return false;
    Say(session, "开始写加密位" + std::to_string(level));
    // A failed level does not skip the higher ones; all three are tried unless a stop intervenes.
    const bool locked = protocol.WriteLockBits(static_cast<std::uint8_t>(level));
    if (!locked && app::EndedByStop(session)) return false;
    outcome(locked, kLockTexts[level - 1].success, kLockTexts[level - 1].failure);
  }
  return allDone;
}

bool VerifyMuchTimes(app::Session& session, std::optional<std::uint8_t> count) {
  platform::MainView& view = session.view();
  // An absent count means the input was not a valid byte: warn and run no pass.
  if (!count) {
    view.ShowMessage({kBadVerifyCountText, session.edition.title, platform::MessageIcon::Warning});
    return false;
  }
  bool allVerified = true;
  // Passes are numbered 0 through count, so a count of 2 gives three verifications.
  for (int pass = 0; pass <= *count; ++pass) {
    if (app::EndedByStop(session)) {
      allVerified = false;
      break;
    }
    view.SetPassNumber(std::to_string(pass));  // the spinner shares this label
    const bool verified = app::VerifyCommand(session);
    allVerified = verified && allVerified;             // a failed pass does not stop the loop
    // Only a failure that came with a stop request ends the loop early; other failures go on to
    // the next pass.
    if (!verified && session.stop.Requested()) break;  // the pass has said where it stopped
  }
  // The pass label is cleared however the loop ended: finished, failed or stopped.
  view.SetPassNumber({});
  return allVerified;
}

}  // namespace corvane::app
