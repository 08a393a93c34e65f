#pragma once

#include <cstddef>
#include <string>

#include "data/checksum.h"

namespace corvane::app {

class Session;

// The device's part of the buffer (its capacity) and that part's figures.
std::size_t ChecksummedBytes(const Session& session);
data::BufferChecksum DeviceChecksum(const Session& session);
// "缓冲区校验和(32768字节):累加和 7F80,CRC-32 1A2B3C4D" over the device capacity.
std::string BufferChecksumText(const Session& session);
// Puts that text into the operation log and the system information line's tool tip: after a
// load or a read the engineer compares it with the figures of the file's source.
void ReportBufferChecksum(Session& session);
// The tool tip alone, after a fill or a device change: it never shows a figure gone stale.
void RefreshBufferChecksumTip(Session& session);

}  // namespace corvane::app
