#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace corvane::data
