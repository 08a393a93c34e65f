/*
 * Builds a session for one edition on one machine. It wires the reporter, the serial port and a
 * single protocol chosen by the edition's family, all sharing the session's buffer, device and
 * stop flag. The programmer family gets the frame protocol; every other family gets the
 * boot-loader protocol, which is also reachable through bootLoader.
 */
#include "app/session.h"

#include "app/device_commands.h"
#include "isp/isp_protocol.h"
#include "platform/port_map.h"
#include "protocol/frame_protocol.h"

namespace corvane::app {

Session::Session(const Edition& editionOfRun, Machine machineOfRun)
    : edition(editionOfRun),
      machine(machineOfRun),
      deviceTable(editionOfRun.buildDeviceTable()),
      reporter(machineOfRun.view, editionOfRun.title, &lastFailure),
      commPort(
          machineOfRun.port, reporter,
          [this](int portNumber) {
            // The lambda reads portPathOverrides each time a port is opened, so an override added
            // after construction still takes effect ahead of the settings and environment mapping.
            if (auto it = portPathOverrides.find(portNumber); it != portPathOverrides.end()) {
              return it->second;
            }
            return platform::PortDevicePath(portNumber, machine.settings, edition.title,
                                            machine.environment);
          },
          machineOfRun.log) {
  // Every successful open forgets the inserted device, so a device confirmed on an earlier
  // connection is never assumed.
  commPort.SetOnOpened([this] { ForgetInsertedDevice(*this); });
  if (edition.family == ProtocolFamily::Programmer) {
    protocol = std::make_unique<protocol::FrameProtocol>(commPort, machine.timing, reporter, device,
                                                         buffer, edition.headerWaitMs, stop);
    return;
  }
  auto loader =
      std::make_unique<isp::IspProtocol>(commPort, machine.timing, reporter, buffer, stop);
  // protocol owns the loader; bootLoader keeps a typed pointer to it and is set only for the
  // boot-loader family.
  bootLoader = loader.get();
  protocol = std::move(loader);
}

Session::~Session() = default;

}  // namespace corvane::app
