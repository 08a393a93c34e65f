#pragma once

#include "link/failure.h"

namespace corvane::isp {

// What only the boot-loader program can ask of its chip, beside the device procedures.
class BootLoaderControl {
 public:
  virtual ~BootLoaderControl() = default;
  // Resets the chip into its user program through the port's lines.
  virtual link::Result ResetMachine() = 0;
  // Forgets the handshake: the next record is preceded by a new one.
  virtual void ClearBootLoaderSynced() = 0;
};

}  // namespace corvane::isp
