#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace corvane::isp {

// Boot-loader command records: Intel HEX record syntax, upper-case digits, no line end.
//
//   characters  field  content
//   1           start  ":"
//   2-3         LL     number of data bytes
//   4-7         AAAA   address, high byte first
//   8-9         TT     00 program data, 03 write function, 04 display or blank check,
//                      05 read function
//   10..9+2LL   DD     the data bytes
//   last two    CC     HexRecordChecksum of everything before it
inline constexpr const char* kEraseRecord = ":0100000307F5";
inline constexpr std::array<const char*, 3> kSignatureRecords = {
    ":020000050000F9", ":020000050001F8", ":020000050002F7"};
inline constexpr const char* kStatusByteRecord = ":020000030400F7";
// Lock levels 1, 2 and 3; level 0 sends nothing.
inline constexpr std::array<const char*, 3> kLockRecords = {":020000030500F6", ":020000030501F5",
                                                            ":020000030502F4"};
// The blank check always covers 0000-FFFF.
inline constexpr const char* kBlankCheckRecord = ":050000040000FFFF01F8";
// The autobaud character; sent alone after a display or blank-check record it also releases
// that record's answer, which the boot loader holds until then.
inline constexpr const char* kUCharacter = "U";

inline constexpr int kBlockBytes = 16;

// Characters each command waits for: its echo, any data, the acknowledgement and two more.
inline constexpr int kEraseReplyLength = 16;
inline constexpr int kSignatureReplyLength = 20;
inline constexpr int kWriteFunctionReplyLength = 18;
inline constexpr int kBlankCheckReplyLength = 24;
inline constexpr int kDataRecordReplyLength = 46;
inline constexpr int kDisplayReplyLength = 62;

// Two upper-case digits: the two's complement of the byte sum of LL, AAAA, TT and the data of
// `record`, a record without its checksum. Characters missing or not hexadecimal count as 0.
std::string HexRecordChecksum(std::string_view record);

// The display request for the 16 bytes from buffer index `index` (device address index mod 64K):
//   1-9 ":05000004", 10-13 start, 14-17 end = start + 15 (mod 64K), 18-19 "00", 20-21 CC
std::string DisplayRequest(std::int32_t index);

// The blank-check record over device addresses `first` to `last` (each mod 64K):
//   1-9 ":05000004", 10-13 first, 14-17 last, 18-19 "01", 20-21 CC
// Over 0 to 0xFFFF it is kBlankCheckRecord.
std::string BlankCheckRecord(std::int32_t first, std::int32_t last);

// The data record for the 16 bytes from buffer index `index`:
//   1-3 ":10", 4-7 address (index mod 64K), 8-9 "00", 10-41 the bytes, 42-43 CC
std::string DataRecord(std::int32_t index, std::span<const std::uint8_t, kBlockBytes> bytes);

// The "." test: the third character from the end is the acknowledgement.
bool Acknowledged(std::string_view reply);
// The reply has ended before its full length: a refusal character (anything but "." that no
// echo, address or data digit can be) and the line end. The boot loader sends no data then.
bool EndsInRefusal(std::string_view reply);

// The two data digits of a signature reply, just before its last three characters.
std::string SignatureDigits(std::string_view reply);

// The 16 bytes of a display reply, characters 29 to 60; nullopt when the reply is shorter or
// holds anything but hexadecimal digits there.
std::optional<std::array<std::uint8_t, kBlockBytes>> DisplayedBytes(std::string_view reply);

}  // namespace corvane::isp
