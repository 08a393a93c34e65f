#include "app/session/session.h"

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
            if (auto it = machine.portPaths.find(portNumber); it != machine.portPaths.end()) {
              return it->second;
            }
            return platform::PortDevicePath(portNumber, machine.settings,
                                            edition.settingsApplication, machine.environment);
          },
          machineOfRun.log) {
  commPort.SetOnOpened([this] { ForgetInsertedDevice(*this); });
  if (edition.family == ProtocolFamily::Programmer) {
    protocol = std::make_unique<protocol::FrameProtocol>(commPort, machine.timing, reporter, device,
                                                         buffer, edition.headerWaitMs, stop);
    return;
  }
  auto loader =
      std::make_unique<isp::IspProtocol>(commPort, machine.timing, reporter, buffer, stop);
  bootLoader = loader.get();
  protocol = std::move(loader);
}

Session::~Session() = default;

std::string DeviceLabel(const Session& session) {
  const std::string& name = session.sysInfo.SysInfoDeviceName;
  return name.empty() ? "AT89SXX" : name;
}

void ForgetDeviceSync(Session& session) {
  session.device.DeviceSelected = false;
  session.chipBlankness = Session::ChipBlankness::Unknown;
  session.programmedOntoProvenBlank = false;
  if (session.bootLoader != nullptr) session.bootLoader->ClearBootLoaderSynced();
}

void ForgetInsertedDevice(Session& session) {
  ForgetDeviceSync(session);
  if (!session.device.SignatureChecked) return;
  session.device.SignatureChecked = false;
  session.view().SetDeviceLabel(DeviceLabel(session), platform::DeviceLabelColour::Yellow);
}

}  // namespace corvane::app
