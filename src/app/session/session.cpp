/*
 * Builds the one Session of a run and the helpers that reset what the link knows about the chip.
 * The constructor wires the reporter to lastFailure and the comm port to a resolver for port
 * numbers. It then creates either the programmer's frame protocol or the boot-loader protocol, by
 * the edition's family. For the boot loader it also keeps a non-owning pointer that
 * ForgetDeviceSync uses. Each time the port opens, ForgetInsertedDevice runs, so device set-up and
 * a signature check are needed again.
 */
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
            // A path given outright for a number takes precedence over the mapping kept in
            // settings and the environment.
            if (auto it = machine.portPaths.find(portNumber); it != machine.portPaths.end()) {
              return it->second;
            }
            return platform::PortDevicePath(portNumber, machine.settings,
                                            edition.settingsApplication, machine.environment);
          },
          machineOfRun.log) {
  commPort.SetOnOpened([this] { ForgetInsertedDevice(*this); });
  if (edition.family == ProtocolFamily::Programmer) {
    protocol = std::make_unique<protocol::FrameProtocol>(
        commPort, machine.timing, reporter, device, buffer,
        TestShortenedWaitMs(machine.environment, kTestReplyWaitVariable, edition.headerWaitMs),
        stop);
    return;
  }
  auto loader =
      std::make_unique<isp::IspProtocol>(commPort, machine.timing, reporter, buffer, stop);
  // Boot-loader only: the erase pause can be shortened by its test variable, like the programmer's
  // header wait.
  loader->SetErasePauseMs(
      TestShortenedWaitMs(machine.environment, kTestErasePauseVariable, isp::kErasePauseMs));
  // Taken before the move empties loader; protocol owns the object and bootLoader only points at
  // it.
  bootLoader = loader.get();
  protocol = std::move(loader);
}

Session::~Session() = default;

std::string DeviceLabel(const Session& session) {
  const std::string& name = session.sysInfo.SysInfoDeviceName;
  return name.empty() ? "AT89SXX" : name;
}

int TestShortenedWaitMs(const platform::EnvironmentLookup& environment, const char* variable,
                        int ms) {
  const std::optional<std::string> value = environment ? environment(variable) : std::nullopt;
  // More than nine characters is refused before parsing, so shorter cannot overflow an int:
  // 999999999 still fits.
  if (!value || value->empty() || value->size() > 9) return ms;
  int shorter = 0;
  for (const char digit : *value) {
    if (digit < '0' || digit > '9') return ms;
    shorter = shorter * 10 + (digit - '0');
  }
  // With ms 3000, the value "50" gives 50, while "0", "5000" or "5x" give 3000.
  return shorter >= 1 && shorter < ms ? shorter : ms;
}

void ForgetDeviceSync(Session& session) {
  session.device.DeviceSelected = false;
  session.chipBlankness = Session::ChipBlankness::Unknown;
  session.programmedOntoProvenBlank = false;
  if (session.bootLoader != nullptr) session.bootLoader->ClearBootLoaderSynced();
}

void ForgetInsertedDevice(Session& session) {
  ForgetDeviceSync(session);
  // The label is repainted yellow only when a checked signature is being forgotten, so repeated
  // opens leave it alone.
  if (!session.device.SignatureChecked) return;
  session.device.SignatureChecked = false;
  session.view().SetDeviceLabel(DeviceLabel(session), platform::DeviceLabelColour::Yellow);
}

}  // namespace corvane::app
