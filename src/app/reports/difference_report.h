#pragma once

#include <cstddef>
#include <string>

#include "data/compare.h"

namespace corvane::app {

class Session;

// One difference as the log lists it: "地址 000010：应为 FF，读出 00".
std::string DifferenceLine(const data::ByteDifference& difference);

// The cells of the buffer a comparison covers: the device's capacity, within the buffer.
std::size_t UsedCells(const Session& session);

// After a verify that found a difference: the differing bytes of that block, into the log.
void ReportMismatchedBlock(Session& session);

}  // namespace corvane::app
