#pragma once

#include <memory>

#include "emulator/peer.h"

namespace corvane::emulator {

// The emulator that --simulate puts at the far end of the line: the KRT520 programmer, or the
// P89C61X2's boot loader for the boot-loader program.
std::unique_ptr<Peer> MakeBuiltInEmulator(bool bootLoader);

}  // namespace corvane::emulator
