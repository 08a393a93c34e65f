#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/batch/batch.h"
#include "app/session/device_setup.h"
#include "app/session/edition.h"
#include "app/session/session.h"
#include "devices/catalogue.h"
#include "emulator/emulated_port.h"
#include "emulator/krt520_emulator.h"
#include "platform/beeper.h"
#include "platform/fakes/counting_beeper.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/memory_settings.h"
#include "platform/fakes/recording_view.h"

namespace corvane::app {

// The in-process programmer on virtual time and the fakes a run needs beside it: the machine a
// test's batch runs and sessions see. The programmer lives from run to run, as corvane_emu does.
struct EmulatedMachine {
  // Parses `args` for `edition` and runs them in batch mode on this machine, ringing `ring`
  // (the machine's beeper when null); a line that does not parse is a usage error, as in the
  // program, and leaves its parse in `parse`.
  int RunBatchLine(const std::vector<std::string>& args, const Edition& edition, BatchIo io,
                   platform::Beeper* ring = nullptr) {
    parse = ParseBatchArguments(args, edition);
    if (!parse.options) return kBatchUsageError;
    return RunBatch(*parse.options, edition, port, timing.timing(), settings,
                    ring != nullptr ? *ring : beeper, io);
  }
  // How many frames with this command code have reached the programmer.
  std::size_t FramesOf(std::uint8_t command) const {
    const auto& frames = programmer.ReceivedFrames();
    return static_cast<std::size_t>(std::count_if(
        frames.begin(), frames.end(), [&](const auto& frame) { return frame[2] == command; }));
  }

  platform::fakes::FakeTiming timing;
  emulator::Krt520Emulator programmer;
  emulator::EmulatedPort port{programmer, timing.clock, timing.clock};
  platform::fakes::MemorySettings settings;
  platform::fakes::CountingBeeper beeper;
  BatchParse parse;
};

// A session of `edition` on the emulated machine, as the window holds one.
struct EmulatedSession : EmulatedMachine {
  explicit EmulatedSession(const Edition& edition = ProgrammerEdition())
      : session(edition, Machine{view, port, timing.timing(), settings, beeper}) {}

  // Opens port 1 and sets `device` up, as the window does after its device dialog; false when
  // the port did not open or the device is not the edition's.
  bool OpenWithDevice(const char* device = "AT89C2051") {
    if (!session.commPort.InitCommPort(1)) return false;
    const devices::DeviceRecord* row = devices::FindDeviceByName(session.deviceTable, device);
    if (row == nullptr) return false;
    session.device.SelectedDeviceIndex = static_cast<std::int16_t>(row->DeviceIndex);
    InitSysForNewDevice(session);
    return true;
  }

  platform::fakes::RecordingView view;
  Session session;
};

}  // namespace corvane::app
