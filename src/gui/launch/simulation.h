#pragma once

#include <memory>
#include <string>

#include "app/session/edition.h"
#include "emulator/emulated_port.h"
#include "emulator/peer.h"
#include "platform/overlay_settings.h"
#include "platform/timing.h"

namespace corvane::gui {

// The serial line of --simulate: the edition's hardware emulated in the program itself, the
// KRT520 programmer or the P89C61X2 boot loader. Every port number opens it.
class SimulatedLine {
 public:
  SimulatedLine(const app::Edition& edition, platform::Clock& clock, platform::EventPump& pump);
  ~SimulatedLine();

  platform::SerialPort& port() { return port_; }

 private:
  std::unique_ptr<emulator::Peer> peer_;
  emulator::EmulatedPort port_;
};

// The settings of a simulated run: read from the user's store, written only to memory, so that
// trying the program changes nothing the real one starts with. With no port stored it reads
// port 1, and with no device stored the edition's first device, so that a first simulated run
// comes up on line with a device set up.
class SimulatedSettings : public platform::OverlaySettings {
 public:
  SimulatedSettings(const platform::SettingsStore& stored, const app::Edition& edition);

  std::optional<std::string> Get(const std::string& application, const std::string& section,
                                 const std::string& key) const override;

 private:
  std::string programTitle_;
  std::string firstDevice_;
};

}  // namespace corvane::gui
