#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_buff.h"

namespace corvane::data {

// Splits a stream into lines ended by LF, CR LF or CR, in fixed memory whatever the line
// lengths: a line keeps its first kMaxLineChars characters and notes whether anything but
// blanks followed. The record formats' readers share it.
class LineReader {
 public:
  static constexpr std::size_t kChunkBytes = 64 * 1024;
  // The longest HEX record is 521 characters and the longest S-record 514; room for blanks.
  static constexpr std::size_t kMaxLineChars = 1024;

  explicit LineReader(std::istream& in);

  // False at the end of the stream.
  bool Next();

  std::string_view line() const { return line_; }
  bool overlong() const { return overlong_; }
  std::size_t number() const { return number_; }
  bool failed() const { return in_.bad(); }

 private:
  static const char* FindLineEnd(const char* begin, const char* stop);
  void Keep(const char* begin, const char* end);
  bool Fill();

  std::istream& in_;
  std::vector<char> chunk_;
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  std::string line_;
  bool overlong_ = false;
  bool afterCr_ = false;
  std::size_t number_ = 0;
};

// A record file read twice: the first pass checks it whole and stores nothing; only a file that
// `loadable` accepts is read again, into the buffer's first `cells` over `background`. So a bad
// record anywhere leaves the buffer as it was. `scan(in, cells, buffer)` is one reading, storing
// only when given a buffer; `unreadable` is the result of a stream that cannot be read again.
template <typename Result, typename ScanFn, typename LoadableFn>
Result ReadInTwoPasses(std::istream& in, DataBuff& buffer, std::uint64_t cells,
                       std::uint8_t background, ScanFn scan, LoadableFn loadable,
                       const Result& unreadable) {
  const std::istream::pos_type start = in.tellg();
  Result result = scan(in, cells, nullptr);
  if (!loadable(result)) return result;
  in.clear();
  in.seekg(start);
  if (start == std::istream::pos_type(-1) || !in) return unreadable;
  std::fill(buffer.data(), buffer.data() + cells, background);
  return scan(in, cells, &buffer);
}

}  // namespace corvane::data
