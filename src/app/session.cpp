#include "app/session.h"

#include "platform/port_map.h"

namespace corvane::app {

Session::Session(const Edition& editionOfRun, Machine machineOfRun)
    : edition(editionOfRun),
      machine(machineOfRun),
      deviceTable(editionOfRun.buildDeviceTable()),
      commPort(machineOfRun.port, machineOfRun.view, editionOfRun.title, [this](int portNumber) {
        return platform::PortDevicePath(portNumber, machine.settings, edition.title);
      }) {}

Session::~Session() = default;

}  // namespace corvane::app
