#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "link/failure.h"
#include "platform/main_view.h"

namespace corvane::app {

class Session;

// What the operation line says when the user stopped a command: at a block boundary with the
// address of the first byte not handled, elsewhere without one (kStoppedText).
enum class TransferKind { Program, Verify, Read };
std::string StoppedAtText(TransferKind kind, std::int32_t address);

// The system information line's first line after a read that ended early, in place of the
// file name: "缓冲区为部分读出的数据：0x000000-0x00017F 读自器件，其余为原有内容".
std::string PartialReadText(std::int32_t end);
// After a read that ended before `end` reached the capacity: the dump, the information line and
// the checksum tip show the buffer as it now is. Nothing happens when no block was read.
void ShowPartialRead(Session& session, std::int32_t end);

// True when the user asked the running command to stop; the operation line then says so, and
// the session records the stop as the command's failure.
bool EndedByStop(Session& session);
// Batch mode: true when a failure has been found, so the command ends before its next step.
bool EndedByFault(const Session& session);
// After a block transfer that failed: true when a stop ended it, said with its address.
bool TransferStopped(Session& session, TransferKind kind);

// The device menu's single commands, each run to its end. Each returns whether it did what it
// was asked: a signature that matched, a blank device, every lock level written, a sequence
// with no failed step.
bool ReadSignatureCommand(Session& session);
bool EraseCommand(Session& session);
bool CheckBlankCommand(Session& session);
bool ProgramCommand(Session& session);
bool VerifyCommand(Session& session);
bool ReadCommand(Session& session);
bool LockCommand(Session& session);
bool RunCommand(Session& session);
// The on-line test from the menu.
bool OnLineTestCommand(Session& session);
// Boot-loader program: resets the chip into its user program.
bool ResetMachineCommand(Session& session);

struct SignatureRead {
  std::string text;   // empty after a failed read
  bool read = false;  // the programmer answered
  bool matches = false;
};
// A read that failed never matches, not even a device whose signature nobody knows.
SignatureRead ReadSignature(Session& session);
// The signature's bytes packed big-endian ("1E 21 FF" is 0x1E21FF); none when it is not hex.
std::optional<std::uint32_t> PackedSignature(const std::string& text);
// A signature that did not match ended the command: the session records both signatures.
void RecordWrongSignature(Session& session, const std::string& read);
// The device in the socket is the selected one: single commands skip the read from now on.
void MarkSignatureMatched(Session& session);

// Checks that the device in the socket is the selected one, asking the user on a mismatch.
// False when the command must end.
bool SignatureCheck(Session& session);
// The question whether to quit on a signature that does not match, with batch mode's answer
// (--continue answers no) where it gave one.
platform::MessageRequest SignatureQuestion(const Session& session, const std::string& question);

}  // namespace corvane::app
