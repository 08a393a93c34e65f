/*
 * Returns a new BootLoaderEmulator when bootLoader is set, else a new Krt520Emulator, each with
 * default settings.
 */
#include "emulator/built_in.h"

#include "emulator/boot_loader_emulator.h"
#include "emulator/krt520_emulator.h"

namespace corvane::emulator {

std::unique_ptr<Peer> MakeBuiltInEmulator(bool bootLoader) {
  if (bootLoader) return std::make_unique<BootLoaderEmulator>();
  return std::make_unique<Krt520Emulator>();
}

}  // namespace corvane::emulator
