#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::production {

// How a serial number is laid into the chip's bytes.
enum class SerialFormat {
  BinaryLe,  // little-endian binary
  BinaryBe,  // big-endian binary
  Bcd,       // packed BCD, two digits a byte, most significant first
  Ascii,     // decimal digits, zero-padded, most significant first
};

std::optional<SerialFormat> SerialFormatNamed(std::string_view name);
std::string_view NameOf(SerialFormat format);

inline constexpr int kSmallestSerialSize = 1;
inline constexpr int kLargestSerialSize = 8;

// The largest number `size` bytes hold in `format`.
std::uint64_t LargestSerial(SerialFormat format, int size);

// The `size` bytes of `value`; nullopt when it does not fit.
std::optional<std::vector<std::uint8_t>> EncodeSerial(std::uint64_t value, SerialFormat format,
                                                      int size);

// Where a job's number goes unless the user says otherwise: the highest `size` blank (0xFF) bytes
// of `device`, the cells the image fills; the device's last bytes when no such run is left.
// Never the reset vector at 0, where an image begins.
std::uint32_t ProposedSerialAddress(std::span<const std::uint8_t> device, int size);

}  // namespace corvane::production
