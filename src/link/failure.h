#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// What went wrong in one step, as a value: the link, the protocols and the commands return it to
// their callers, batch mode reads it, and one place in app turns it into the words the user sees.
namespace corvane::link {

enum class FailureKind {
  None,
  PortNotReady,     // the port is not open, or could not be opened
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
  Stopped,          // the user, or a signal, stopped the step
  Other,            // anything else a step refuses (a file, a choice)
};

struct Failure {
  FailureKind kind = FailureKind::None;
  // Where and what, when the failure concerns one byte or one reply.
  std::optional<std::uint32_t> address;
  std::optional<std::uint32_t> expected;
  std::optional<std::uint32_t> found;

  explicit operator bool() const { return kind != FailureKind::None; }
};

// The kind's stable English name for machine-readable output: "header_timeout", ...
constexpr std::string_view KindName(FailureKind kind) {
  switch (kind) {
    case FailureKind::None: return "none";
    case FailureKind::PortNotReady: return "port_not_ready";
    case FailureKind::HeaderTimeout: return "header_timeout";
    case FailureKind::BodyTimeout: return "body_timeout";
    case FailureKind::BadHead: return "bad_head";
    case FailureKind::WrongDeviceCode: return "wrong_device_code";
    case FailureKind::BadChecksum: return "bad_checksum";
    case FailureKind::DeviceError: return "device_error";
    case FailureKind::StrayReply: return "stray_reply";
    case FailureKind::BusyTooLong: return "busy_too_long";
    case FailureKind::WrongSignature: return "wrong_signature";
    case FailureKind::NotBlank: return "not_blank";
    case FailureKind::VerifyMismatch: return "verify_mismatch";
    case FailureKind::Stopped: return "stopped";
    case FailureKind::Other: return "other";
  }
  return "other";
}

}  // namespace corvane::link
