#pragma once

#include <QSerialPort>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/port_locks.h"

#include "platform/low_latency.h"
#include "platform/serial_port.h"

namespace corvane::platform::qt {

// What is known about a failed open, gathered so that the failure can be named.
struct OpenFailureFacts {
  QSerialPort::SerialPortError error = QSerialPort::NoError;
  std::string devicePath;
  std::string systemReason;  // QSerialPort's errorString()
  bool exists = true;        // the device node is there
  bool accessible = true;    // this user may read and write it (access(2))
  int probeErrno = 0;        // errno of a plain open(2) of the node; 0 when that worked
};

// Errors of open(2) that mean no hardware answers behind the node (a /dev/ttyS without a UART).
bool MeansNoHardware(int error);

// Missing, Busy or Other with words the user can act on. QSerialPort reports a port that another
// program holds (its lock file, or TIOCEXCL/EBUSY) and one this user may not open alike, as
// PermissionError; the access rights tell them apart.
OpenResult ClassifyOpenFailure(const OpenFailureFacts& facts);

// What Qt may hold of received bytes: far more than any reply (149 bytes), and no more than the
// block Qt keeps between reads.
inline constexpr qint64 kReadBufferBytes = 16384;

// The serial port over QSerialPort: 8N1, no flow control, raw bytes. Lives on the thread of the
// event loop that Pump() runs, which delivers its bytes.
class QtSerialPort : public SerialPort {
 public:
  // `lockDirectories`: where other programs' lock files are honoured; tests point it elsewhere.
  explicit QtSerialPort(std::vector<std::string> lockDirectories = DefaultLockDirectories());
  ~QtSerialPort() override;
  QtSerialPort(const QtSerialPort&) = delete;
  QtSerialPort& operator=(const QtSerialPort&) = delete;

  OpenResult Open(const std::string& devicePath, const LineSettings& settings) override;
  void Close() override;
  bool IsOpen() const override;
  std::size_t BytesAvailable() override;
  // FIONREAD on the open device.
  std::size_t HeldByDriver() override;
  std::vector<std::uint8_t> Read(std::size_t maxBytes) override;
  bool Write(std::span<const std::uint8_t> bytes) override;
  void DiscardInput() override;
  bool SetDtr(bool on) override;
  bool SetRts(bool on) override;

  // True when the port was closed because its device went away (read or resource error).
  bool LostDevice() const { return lostDevice_; }
  // What the driver was asked for at the last open: low latency, the adapter's timer lowered.
  const LowLatencyOutcome& LowLatency() const { return lowLatency_; }
  // Where that request goes; tests give a folder for /sys and an ioctl a pseudo-terminal lacks.
  void SetLatencySeams(std::string sysRoot, SerialIoctl ioctl) {
    sysRoot_ = std::move(sysRoot);
    ioctl_ = std::move(ioctl);
  }

 private:
  void OnError(QSerialPort::SerialPortError error);
  // Another program's lock on `node`: its refusal. A lock whose holder is gone is removed here,
  // since QSerialPort cannot read every form of lock file to judge it.
  std::optional<OpenResult> RefusedByLock(const std::string& node, const std::string& devicePath);

  QSerialPort port_;
  std::vector<std::string> lockDirectories_;
  bool lostDevice_ = false;
  std::string sysRoot_ = "/sys";
  SerialIoctl ioctl_ = SystemIoctl();
  LowLatencyOutcome lowLatency_;
};

}  // namespace corvane::platform::qt
