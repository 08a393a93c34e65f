#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What went wrong in one step, as a value: the link, the protocols and the commands return it to
// their callers, batch mode reads it, and one place in app turns it into the words the user sees.
namespace corvane::link {

enum class FailureKind {
  None,
  PortNotReady,     // the port is not open, or could not be opened
  PortMissing,      // the port's device does not exist
  PortBusy,         // another program holds the port
  HeaderTimeout,    // no reply head within the reply wait
  BodyTimeout,      // the reply began but its body did not come
  BadHead,          // a reply with a wrong head
  WrongDeviceCode,  // a reply naming another device than the one selected
  BadChecksum,      // a reply whose checksum does not add up
  DeviceError,      // the programmer or boot loader reported an error
  StrayReply,       // bytes nobody asked for: replies and commands no longer pair
  BusyTooLong,      // busy frames past the longest wait
  WrongSignature,   // the chip's signature is not the selected device's
  NotBlank,         // blank check found a programmed byte
  VerifyMismatch,   // read-back differs from the buffer
  NoHandshake,      // the boot loader did not answer the autobaud characters as it should
  GarbledReply,     // a reply whose data characters are not hexadecimal digits
  Stopped,          // the user, or a signal, stopped the step
  Other,            // anything else a step refuses (a file, a choice)
};

// Which of the user's messages a failure is told in: one per message, since the same kind reads
// differently by the step it ended (an erase refused, a lock refused) and the family that saw it.
enum class Notice {
  None,  // told by no message of its own (a stop, a refusal the caller words)
  PortNotReady,
  PortMissing,
  PortBusy,
  HeaderTimeout,
  BodyTimeout,
  BusyTooLong,
  BadHead,
  WrongDeviceCode,
  BadChecksum,
  StrayReply,
  // The programmer's error replies, each with its error number.
  OnLineError,
  SelectError,
  SignatureError,
  EraseError,
  BlankCheckError,
  LockError,
  ReadError,
  WriteError,  // with the block's address too
  SelectMismatch,
  NotBlank,
  VerifyMismatch,
  SkippedRunNotBlank,   // a run a sparse verify skipped: address to last
  SkippedRunNotErased,  // a run a sparse program would skip: address to last
  // The boot loader's.
  NoReply,
  WrongBaud,
  ReopenFailed,
  ResetReopenFailed,
  EraseFailed,
  SignatureFailed,
  StatusRefused,
  StatusNoReply,
  LockRefused,
  LockNoReply,
  BlankTimeout,
  ProgramRefused,
  DisplayRefused,  // a display record (read, verify) refused: the block's address, the answer
  GarbledData,
};

struct Failure {
  FailureKind kind = FailureKind::None;
  // Where and what, when the failure concerns one byte or one reply.
  std::optional<std::uint32_t> address;
  std::optional<std::uint32_t> expected;
  std::optional<std::uint32_t> found;
  // The last address of a run that failed as a whole (a skipped run that is not blank).
  std::optional<std::uint32_t> last;
  // The error number the programmer replied with, or the port number that would not open.
  std::optional<std::uint32_t> number;
  Notice notice = Notice::None;
  // The device path of a port that would not open.
  std::string path;

  explicit operator bool() const { return kind != FailureKind::None; }
};

// A failure of `kind`, told in `notice`; what it concerns is filled in where it is known.
inline Failure MakeFailure(FailureKind kind, Notice notice = Notice::None) {
  Failure failure;
  failure.kind = kind;
  failure.notice = notice;
  return failure;
}

// A step's outcome: success, or the failure that ended it. Tested as a bool, true on success.
class Result {
 public:
  Result() = default;
  Result(Failure failure) : failure_(failure) {}             // NOLINT: a failure is a failed result
  Result(FailureKind kind) : failure_(MakeFailure(kind)) {}  // NOLINT: so is a bare kind

  bool ok() const { return !failure_; }
  explicit operator bool() const { return ok(); }
  const Failure& failure() const { return failure_; }
  FailureKind kind() const { return failure_.kind; }

 private:
  Failure failure_;
};

// The same failure told in another message: a step that saw its link fail says so in its words.
inline Failure Told(Failure failure, Notice notice) {
  failure.notice = notice;
  return failure;
}

// The kind's stable English name for machine-readable output: "header_timeout", ...
constexpr std::string_view KindName(FailureKind kind) {
  switch (kind) {
    case FailureKind::None:
      return "none";
    case FailureKind::PortNotReady:
      return "port_not_ready";
    case FailureKind::PortMissing:
      return "port_missing";
    case FailureKind::PortBusy:
      return "port_busy";
    case FailureKind::HeaderTimeout:
      return "header_timeout";
    case FailureKind::BodyTimeout:
      return "body_timeout";
    case FailureKind::BadHead:
      return "bad_head";
    case FailureKind::WrongDeviceCode:
      return "wrong_device_code";
    case FailureKind::BadChecksum:
      return "bad_checksum";
    case FailureKind::DeviceError:
      return "device_error";
    case FailureKind::StrayReply:
      return "stray_reply";
    case FailureKind::BusyTooLong:
      return "busy_too_long";
    case FailureKind::WrongSignature:
      return "wrong_signature";
    case FailureKind::NotBlank:
      return "not_blank";
    case FailureKind::VerifyMismatch:
      return "verify_mismatch";
    case FailureKind::NoHandshake:
      return "no_handshake";
    case FailureKind::GarbledReply:
      return "garbled_reply";
    case FailureKind::Stopped:
      return "stopped";
    case FailureKind::Other:
      return "other";
  }
  return "other";
}

}  // namespace corvane::link
