#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace corvane::data {

// The one image of the device contents: 1,048,577 cells, zero at start, never resized or
// cleared. Cell i is device address i; only cells below the device capacity carry meaning.
class DataBuff {
 public:
  static constexpr std::size_t kCells = 1048577;

  DataBuff() : cells_(kCells, 0) {}

  std::uint8_t& operator[](std::size_t i) { return cells_[i]; }
  std::uint8_t operator[](std::size_t i) const { return cells_[i]; }
  std::size_t size() const { return kCells; }
  std::uint8_t* data() { return cells_.data(); }
  const std::uint8_t* data() const { return cells_.data(); }
  // The first `count` cells (clamped to the buffer).
  std::span<const std::uint8_t> Head(std::size_t count) const {
    return {cells_.data(), count < kCells ? count : kCells};
  }

 private:
  std::vector<std::uint8_t> cells_;
};

}  // namespace corvane::data
