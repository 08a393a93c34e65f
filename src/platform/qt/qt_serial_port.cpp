#include "platform/qt/qt_serial_port.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace corvane::platform::qt {

bool MeansNoHardware(int error) {
  return error == ENXIO || error == ENODEV || error == EIO;
}

namespace {

OpenFailureFacts GatherFacts(const QSerialPort& port, const std::string& devicePath) {
  OpenFailureFacts facts;
  facts.error = port.error();
  facts.devicePath = devicePath;
  facts.systemReason = port.errorString().toStdString();
  struct stat info {};
  facts.exists = ::stat(devicePath.c_str(), &info) == 0;
  facts.accessible = facts.exists && ::access(devicePath.c_str(), R_OK | W_OK) == 0;
  if (facts.exists && facts.accessible && facts.error != QSerialPort::PermissionError) {
    const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) {
      ::close(fd);
    } else {
      facts.probeErrno = errno;
    }
  }
  return facts;
}

}  // namespace

OpenResult ClassifyOpenFailure(const OpenFailureFacts& facts) {
  const std::string& path = facts.devicePath;
  if (facts.error == QSerialPort::DeviceNotFoundError || !facts.exists) {
    return {OpenFailure::Missing, path + ": no such device"};
  }
  if (!facts.accessible) {
    return {OpenFailure::Other,
            path +
                ": permission denied; the user needs read and write access to the device"
#ifdef __linux__
                " (membership of the dialout group)"
#endif
    };
  }
  if (facts.error == QSerialPort::PermissionError || facts.probeErrno == EBUSY) {
    return {OpenFailure::Busy, path + ": in use by another program"};
  }
  if (MeansNoHardware(facts.probeErrno)) {
    return {OpenFailure::Missing,
            path + ": no hardware behind the device (" + std::strerror(facts.probeErrno) + ")"};
  }
  return {OpenFailure::Other, path + ": " + facts.systemReason};
}

QtSerialPort::QtSerialPort(std::vector<std::string> lockDirectories)
    : lockDirectories_(std::move(lockDirectories)) {
  QObject::connect(&port_, &QSerialPort::errorOccurred, &port_,
                   [this](QSerialPort::SerialPortError error) { OnError(error); });
}

QtSerialPort::~QtSerialPort() {
  Close();
}

OpenResult QtSerialPort::Open(const std::string& devicePath, const LineSettings& settings) {
  Close();
  lostDevice_ = false;
  if (devicePath.empty()) return {OpenFailure::Missing, "no device path"};
  // QSerialPort names its lock file after the path it is given: through the node a link leads
  // to, /dev/serial/by-id/... and /dev/ttyUSB0 take the same lock, the one other programs take.
  std::error_code error;
  const std::filesystem::path node = std::filesystem::canonical(devicePath, error);
  // QSerialPort would take a lock it cannot read (a UUCP "pid name user", a padded pid) for a
  // stale one and delete it: a live holder's lock is honoured here first, and left as it is.
  if (!error) {
    if (std::optional<OpenResult> refusal = RefusedByLock(node.string(), devicePath)) {
      return *refusal;
    }
  }
  port_.setPortName(QString::fromStdString(error ? devicePath : node.string()));
  port_.setBaudRate(settings.baudRate);
  port_.setDataBits(QSerialPort::Data8);
  port_.setParity(QSerialPort::NoParity);
  port_.setStopBits(QSerialPort::OneStop);
  port_.setFlowControl(QSerialPort::NoFlowControl);
  lowLatency_ = {};
  if (port_.open(QIODevice::ReadWrite)) {
    // A reply is at most 149 bytes: a small ceiling keeps Qt reading into one kept block instead
    // of reserving, and freeing, a 32 KiB one at every read notification.
    port_.setReadBufferSize(kReadBufferBytes);
    // A USB adapter would otherwise hold each reply for its latency timer, 16 ms by default.
    const std::string tty = std::filesystem::path(error ? devicePath : node.string()).filename();
    lowLatency_ = RequestLowLatency(static_cast<int>(port_.handle()), tty, sysRoot_, ioctl_);
    return {};
  }
  const OpenResult result = ClassifyOpenFailure(GatherFacts(port_, devicePath));
  port_.clearError();
  lostDevice_ = false;
  return result;
}

std::optional<OpenResult> QtSerialPort::RefusedByLock(const std::string& node,
                                                      const std::string& devicePath) {
  const long ownPid = ::getpid();
  const std::vector<PortLock> locks = PortLocksOf(node, lockDirectories_);
  for (const PortLock& lock : locks) {
    if (lock.pid == ownPid) continue;
    // A lock naming no process cannot be judged stale: it stands.
    if (lock.pid == 0 || lock.holderAlive) {
      std::string reason = devicePath + ": in use by another program";
      if (lock.pid != 0) reason += " (process " + std::to_string(lock.pid) + ")";
      return OpenResult{OpenFailure::Busy, reason + ", locked by " + lock.file};
    }
  }
  for (const PortLock& lock : locks) {
    if (lock.pid == ownPid) continue;
    std::error_code ignored;
    std::filesystem::remove(lock.file, ignored);  // its holder is gone
  }
  return std::nullopt;
}

void QtSerialPort::Close() {
  if (port_.isOpen()) port_.close();
  port_.clearError();
}

bool QtSerialPort::IsOpen() const {
  return port_.isOpen();
}

std::size_t QtSerialPort::BytesAvailable() {
  if (!port_.isOpen()) return 0;
  return static_cast<std::size_t>(port_.bytesAvailable());
}

std::size_t QtSerialPort::HeldByDriver() {
  if (!port_.isOpen()) return 0;
  int held = 0;
  if (::ioctl(static_cast<int>(port_.handle()), FIONREAD, &held) != 0 || held < 0) return 0;
  return static_cast<std::size_t>(held);
}

std::vector<std::uint8_t> QtSerialPort::Read(std::size_t maxBytes) {
  if (!port_.isOpen() || maxBytes == 0) return {};
  const auto held = static_cast<std::size_t>(port_.bytesAvailable());
  std::vector<std::uint8_t> data(std::min(maxBytes, held));
  if (data.empty()) return data;
  const qint64 got =
      port_.read(reinterpret_cast<char*>(data.data()), static_cast<qint64>(data.size()));
  data.resize(static_cast<std::size_t>(std::max<qint64>(got, 0)));
  return data;
}

bool QtSerialPort::Write(std::span<const std::uint8_t> bytes) {
  if (!port_.isOpen()) return false;
  std::size_t sent = 0;
  // With nothing queued in Qt, a frame goes straight to the driver: Qt's own write would turn
  // its write notifier on and off again, waking the event loop twice per frame.
  if (port_.bytesToWrite() == 0) {
    ssize_t n = 0;
    do {
      n = ::write(static_cast<int>(port_.handle()), bytes.data(), bytes.size());
    } while (n < 0 && errno == EINTR);
    if (n > 0) sent = static_cast<std::size_t>(n);
  }
  if (sent == bytes.size()) return true;
  // The driver's queue is full, or the write failed: Qt queues the rest and writes it when the
  // driver can take it, or reports the failure. Never flushed here: Qt takes a full queue's
  // EAGAIN for a lost device.
  const std::span<const std::uint8_t> rest = bytes.subspan(sent);
  const auto size = static_cast<qint64>(rest.size());
  const qint64 written = port_.write(reinterpret_cast<const char*>(rest.data()), size);
  return written == size;
}

void QtSerialPort::DiscardInput() {
  if (!port_.isOpen()) return;
  if (const qint64 held = port_.bytesAvailable(); held > 0) port_.skip(held);
  // The driver's buffer too: bytes that arrived since the last turn of the event loop are not in
  // Qt's buffer yet. A device that cannot flush (some adapters) keeps the error set until cleared.
  if (!port_.clear(QSerialPort::Input)) port_.clearError();
}

bool QtSerialPort::SetDtr(bool on) {
  if (!port_.isOpen()) return false;
  // A pseudo-terminal has no modem lines: the failure stays set until cleared, data still flows.
  const bool done = port_.setDataTerminalReady(on);
  if (!done) port_.clearError();
  return done;
}

bool QtSerialPort::SetRts(bool on) {
  if (!port_.isOpen()) return false;
  const bool done = port_.setRequestToSend(on);
  if (!done) port_.clearError();
  return done;
}

void QtSerialPort::OnError(QSerialPort::SerialPortError error) {
  // A vanished device (adapter unplugged, pty master closed) reports a read error on every turn
  // of the event loop while the port stays open: close it at the first one.
  if (error == QSerialPort::ReadError || error == QSerialPort::ResourceError) {
    lostDevice_ = true;
    if (port_.isOpen()) port_.close();
  }
}

}  // namespace corvane::platform::qt
