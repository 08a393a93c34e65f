// The catalogue names a block size only where the device's programmer does not take the KRT520's
// frames; it must be the block that programmer's protocol really moves.
#include <gtest/gtest.h>

#include "devices/catalogue.h"
#include "isp/isp_records.h"
#include "protocol/frames.h"

namespace corvane::isp {
namespace {

TEST(CatalogueBlockSize, IsTheBootLoadersRecordAndNoneForTheProgrammersFrames) {
  for (const devices::DeviceRecord& row : devices::ProgrammerDevices()) {
    EXPECT_EQ(row.BlockSize, 0) << row.DeviceName << " moves in " << protocol::kBlockSize
                                << "-byte frames like every device of the programmer";
  }
  EXPECT_EQ(devices::P89C61X2Devices().front().BlockSize, kBlockBytes);
}

}  // namespace
}  // namespace corvane::isp
