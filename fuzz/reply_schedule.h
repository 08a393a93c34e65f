#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/fakes/fake_clock.h"
#include "platform/fakes/scripted_port.h"

namespace corvane::fuzz {

// Turns the tail of a fuzz input into bytes that reach a scripted port at chosen virtual times,
// whatever the program sends, as a device that answers late, early, in pieces or not at all.
//
//   per chunk  bytes   content
//   0          1       delay d after the previous chunk: d × 10 ms below 128, (d - 128) × 200 ms
//                      from 128 on
//   1          1       length L
//   2          L       the bytes (fewer when the input ends)
inline void ScheduleReplies(std::span<const std::uint8_t> input, platform::fakes::FakeClock& clock,
                            platform::fakes::ScriptedPort& port) {
  std::int64_t atMs = 0;
  std::size_t i = 0;
  while (i < input.size()) {
    const std::uint8_t delay = input[i++];
    atMs += delay < 128 ? delay * 10 : (delay - 128) * 200;
    if (i >= input.size()) break;
    const std::size_t length = input[i++];
    const std::size_t taken = length < input.size() - i ? length : input.size() - i;
    std::vector<std::uint8_t> bytes(input.begin() + static_cast<std::ptrdiff_t>(i),
                                    input.begin() + static_cast<std::ptrdiff_t>(i + taken));
    i += taken;
    clock.Schedule(atMs, [&port, bytes = std::move(bytes)] { port.Feed(bytes); });
  }
}

}  // namespace corvane::fuzz
