#pragma once

#include <string>
#include <vector>

#include "platform/qt/port_locks.h"
#include "platform/qt/qt_texts.h"
#include "platform/serial_port_finder.h"

namespace corvane::platform::qt {

// Where the finder looks; tests point it at folders of their own.
struct FinderPlaces {
  // Where QSerialPort and lockdev leave their LCK..name files.
  std::vector<std::string> lockDirectories = DefaultLockDirectories();
  std::string byIdDirectory = "/dev/serial/by-id";
  // Where a USB adapter's latency timer is read.
  std::string sysRoot = "/sys";
};

// The machine's serial devices as QSerialPortInfo lists them, with the stable names udev makes
// under /dev/serial/by-id/; the state of a port from its node, its access rights and the lock
// files.
class QtSerialPortFinder : public SerialPortFinder {
 public:
  QtSerialPortFinder() = default;
  explicit QtSerialPortFinder(FinderPlaces places) : places_(std::move(places)) {}

  std::vector<SerialDevice> Devices() override;
  PortStatus StatusOf(const std::string& path) override;

  PortFacts FactsOf(const std::string& path) const;

 private:
  FinderPlaces places_;
};

// True for a /dev/ttyS node that no UART answers behind; the kernel makes such nodes whether or
// not the hardware is there.
bool IsSerialNodeWithoutUart(const std::string& devicePath);

}  // namespace corvane::platform::qt
