/*
 * Reads the stream 64 KiB at a time into one reused chunk and cuts lines out of it, so a single
 * line may span several refills. Next keeps appending pieces until it meets a line end or the
 * stream ends. A CR that ends a line sets afterCr_, and the next call then swallows an LF at the
 * front. That way a CR LF pair counts as one line end even when the two bytes fall in different
 * chunks.
 */
#include "data/line_reader.h"

#include <algorithm>
#include <cstring>

namespace corvane::data {

LineReader::LineReader(std::istream& in) : in_(in), chunk_(kChunkBytes) {
  line_.reserve(kMaxLineChars);
}

bool LineReader::Next() {
  line_.clear();
  overlong_ = false;
  bool any = false;
  while (true) {
    if (position_ == end_ && !Fill()) {
      // An unterminated last line counts only if it has characters, so text ending in a line end
      // yields no extra empty line.
      if (!any) return false;
      ++number_;
      return true;
    }
    if (afterCr_) {
      afterCr_ = false;
      if (chunk_[position_] == '\n') {
        ++position_;
        continue;
      }
    }
    const char* begin = chunk_.data() + position_;
    const char* stop = chunk_.data() + end_;
    const char* lineEnd = FindLineEnd(begin, stop);
    Keep(begin, lineEnd);
    any = any || lineEnd != begin;
    position_ = static_cast<std::size_t>(lineEnd - chunk_.data());
    if (lineEnd != stop) {
      afterCr_ = *lineEnd == '\r';
      ++position_;
      ++number_;
      return true;
    }
  }
}

// Returns the earlier of the first LF and any CR before it, or stop when the piece holds neither.
const char* LineReader::FindLineEnd(const char* begin, const char* stop) {
  const void* lf = std::memchr(begin, '\n', static_cast<std::size_t>(stop - begin));
  const char* end = lf != nullptr ? static_cast<const char*>(lf) : stop;
  const void* cr = std::memchr(begin, '\r', static_cast<std::size_t>(end - begin));
  return cr != nullptr ? static_cast<const char*>(cr) : end;
}

void LineReader::Keep(const char* begin, const char* end) {
  const auto length = static_cast<std::size_t>(end - begin);
  const std::size_t kept = std::min(length, kMaxLineChars - line_.size());
  line_.append(begin, kept);
  if (std::any_of(begin + kept, end, [](char c) { return c != ' ' && c != '\t'; })) {
    overlong_ = true;
  }
}

bool LineReader::Fill() {
  if (!in_.good()) return false;
  in_.read(chunk_.data(), static_cast<std::streamsize>(chunk_.size()));
  position_ = 0;
  end_ = static_cast<std::size_t>(in_.gcount());
  return end_ > 0;
}

}  // namespace corvane::data
