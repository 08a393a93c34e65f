/*
 * Reads, checks and saves production job files written in JSON. ParseJob parses the text twice:
 * first as a stream of events, where KeyLines, fed through LineCountingIterator, notes each key's
 * line and the first key given twice and catches syntax errors; then as a tree, which JobReader
 * checks key by key so that each refusal can name the key's line. JobText turns a Job back into
 * that JSON, and WriteJob saves it by writing a ".partial" file and renaming it over the target.
 * Numbers may be JSON numbers or strings in decimal or 0x-prefixed hex.
 */
#include "production/job.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <span>
#include <sstream>

#include "data/checksum.h"
#include "data/program_file.h"
#include "production/production_texts.h"

namespace corvane::production {

namespace {

using nlohmann::json;

// A results URI with this prefix names a SQLite file, whose relative path AnchoredStoreUri
// resolves against the job's folder.
constexpr std::string_view kSqlitePrefix = "sqlite:";

// A key's number: a JSON number, or a string in decimal or with 0x before hex digits.
std::optional<std::uint64_t> NumberOf(const json& value) {
  // Floats, booleans, null, arrays and objects match none of the branches and are refused, so 1.5
  // or true never becomes a number.
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (number < 0) return std::nullopt;
    return static_cast<std::uint64_t>(number);
  }
  if (!value.is_string()) return std::nullopt;
  std::string text = value.get<std::string>();
  int base = 10;
  // "0x1F" becomes "1F" in base 16, giving 31. A bare "0x" is too short to be stripped, so base 10
  // reads the "0", stops at 'x', and is refused because parsing did not reach the end.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text = text.substr(2);
    base = 16;
  }
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
  // An empty string, a sign ("-5" or "+5"), a value too large for 64 bits, or trailing characters
  // such as "12a" are all refused.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return number;
}

// Used where no line is known, so the shown refusal and the bare reason carry the same words; Fail
// fills the second with the line prefixed.
JobRead Refuse(std::string error) {
  std::string reason = error;
  return JobRead{std::nullopt, std::move(error), std::move(reason)};
}

// Writes at least four uppercase hex digits: 0x1F gives "0x001F" and 0x12345 gives "0x12345".
// NumberOf reads both forms back.
std::string HexText(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%04llX", static_cast<unsigned long long>(value));
  return text;
}

// The keys a job knows; any other is a misspelling that would run something else than it says.
constexpr std::string_view kJobKeys[] = {"name",    "device",    "image",  "imageCrc32",
                                         "steps",   "lockLevel", "sparse", "serial",
                                         "results", "language",  "lease"};
constexpr std::string_view kSerialKeys[] = {"address", "size", "format",   "start",
                                            "step",    "last", "overwrite"};

// Joins the names with ", ", for example "address, size, format".
std::string KeyList(std::span<const std::string_view> keys) {
  std::string list;
  for (const std::string_view key : keys) list += (list.empty() ? "" : ", ") + std::string(key);
  return list;
}

// A character pointer that counts the line feeds it steps over, so that the parser's events
// can be placed on their lines.
class LineCountingIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  // The counter sits behind a pointer, so the begin iterator, the end iterator and every copy the
  // parser makes all add to the same count.
  LineCountingIterator(const char* at, std::size_t* lineFeeds) : at_(at), lineFeeds_(lineFeeds) {}
  reference operator*() const { return *at_; }
  LineCountingIterator& operator++() {
    if (*at_ == '\n') ++*lineFeeds_;
    ++at_;
    return *this;
  }
  LineCountingIterator operator++(int) {
    LineCountingIterator before = *this;
    ++*this;
    return before;
  }
  // Only the position is compared, so two iterators that share a text but not a counter still
  // compare equal at the end.
  bool operator==(const LineCountingIterator& other) const { return at_ == other.at_; }

 private:
  const char* at_;
  std::size_t* lineFeeds_;
};

// What the tree of a parsed text forgets: the line of each key (as "serial.size" below the top)
// and the first key an object holds twice.
class KeyLines : public nlohmann::json_sax<json> {
 public:
  // This holds a reference to the counter that the iterators advance, so each event reads the line
  // the parser has reached at that moment.
  explicit KeyLines(const std::size_t& lineFeeds) : lineFeeds_(lineFeeds) {}

  std::map<std::string, std::size_t> lines;
  std::string repeated;  // the path of the first key given twice
  std::size_t repeatedLine = 0;
  std::string syntaxError;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  // Each object or array pushes a frame whose prefix is built from the parent's last key. In
  // {"serial":{"size":4}}, "size" is recorded as "serial.size".
  bool start_object(std::size_t) override {
    containers_.push_back(Container{PrefixBelow(), {}, {}});
    return true;
  }
  bool key(string_t& key) override {
    Container& container = containers_.back();
    container.lastKey = key;
    const std::string path = container.prefix + key;
    const std::size_t line = lineFeeds_ + 1;
    // Duplicates are found only within one object, since every frame has its own key set. emplace
    // keeps the line of the first occurrence, which ParseJob then reports as the earlier line.
    if (!container.keys.insert(key).second && repeated.empty()) {
      repeated = path;
      repeatedLine = line;
    }
    lines.emplace(path, line);
    return true;
  }
  bool end_object() override {
    containers_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    containers_.push_back(Container{PrefixBelow(), {}, {}});
    return true;
  }
  bool end_array() override {
    containers_.pop_back();
    return true;
  }
  // Returning false stops parsing, so the shared counter stays at the line where the error was
  // found.
  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& error) override {
    syntaxError = error.what();
    return false;
  }

 private:
  struct Container {
    std::string prefix;
    std::set<std::string> keys;
    std::string lastKey;
  };
  // Array frames never record keys, so an object inside an array gets a prefix ending in the
  // array's key and two dots.
  std::string PrefixBelow() const {
    if (containers_.empty()) return {};
    return containers_.back().prefix + containers_.back().lastKey + ".";
  }

  const std::size_t& lineFeeds_;
  std::vector<Container> containers_;
};

// One job text's reading: every refusal names the key and, where it is written, its line.
class JobReader {
 public:
  explicit JobReader(const KeyLines& keys) : keys_(keys) {}

  // A path with no recorded line, such as a missing key, gives a plain refusal with no line
  // number.
  JobRead Fail(const std::string& path, const std::string& error) const {
    const auto line = keys_.lines.find(path);
    if (line == keys_.lines.end()) return Refuse(error);
    return JobRead{std::nullopt, text::Format(kJobLineText, {std::to_string(line->second), error}),
                   error};
  }

  // The first key of `object` that is not one of `known`, as a refusal; none when all are.
  std::optional<JobRead> Unknown(const json& object, const std::string& prefix,
                                 std::span<const std::string_view> known,
                                 const text::Text& refusal) const {
    // The order is that of the object's keys, which nlohmann::json keeps sorted, so the first
    // unknown key is the one that sorts first.
    for (const auto& [key, value] : object.items()) {
      if (std::find(known.begin(), known.end(), key) != known.end()) continue;
      return Fail(prefix + key, text::Format(refusal, {prefix + key, KeyList(known)}));
    }
    return std::nullopt;
  }

  // Reads `key` of `object` when present; a refusal when it is not a number.
  std::optional<JobRead> Number(const json& object, const std::string& prefix, const char* key,
                                std::uint64_t& into) const {
    // A missing key leaves `into` untouched, so the caller's default stays.
    if (!object.contains(key)) return std::nullopt;
    const auto number = NumberOf(object.at(key));
    if (!number) {
      return Fail(prefix + key, text::Format(kJobNotANumberText, {key}));
    }
    into = *number;
    return std::nullopt;
  }

  // The checks run in a fixed order: unknown keys, the required address, the numbers, the 32-bit
  // address, size bounds, format, overwrite, a nonzero step, the fit within the format, signed
  // 64-bit storage, and last not below start.
  std::optional<JobRead> Serial(const json& object, SerialSettings& serial) const {
    if (!object.is_object()) return Fail("serial", text::Tr(kSerialNotObjectText));
    if (auto unknown = Unknown(object, "serial.", kSerialKeys, kSerialUnknownKeyText))
      return unknown;
    std::uint64_t address = 0;
    std::uint64_t size = static_cast<std::uint64_t>(serial.size);
    std::uint64_t last = 0;
    if (!object.contains("address")) return Fail("serial", text::Tr(kSerialNeedsAddressText));
    for (const auto& [key, into] : {std::pair<const char*, std::uint64_t*>{"address", &address},
                                    {"size", &size},
                                    {"start", &serial.start},
                                    {"step", &serial.step},
                                    {"last", &last}}) {
      if (auto refused = Number(object, "serial.", key, *into)) return refused;
    }
    // The address is read as 64 bits so that a value above 0xFFFFFFFF is refused here instead of
    // being cut down.
    if (address > 0xFFFFFFFFu) return Fail("serial.address", text::Tr(kSerialAddressText));
    serial.address = static_cast<std::uint32_t>(address);
    if (size < kSmallestSerialSize || size > kLargestSerialSize) {
      return Fail("serial.size", text::Tr(kSerialSizeText));
    }
    serial.size = static_cast<int>(size);
    if (object.contains("format")) {
      const json& name = object.at("format");
      const auto format =
          name.is_string() ? SerialFormatNamed(name.get<std::string>()) : std::nullopt;
      if (!format) {
        return Fail("serial.format", text::Tr(kSerialFormatText));
      }
      serial.format = *format;
    }
    if (object.contains("overwrite")) {
      if (!object.at("overwrite").is_boolean()) {
        return Fail("serial.overwrite", text::Tr(kSerialOverwriteText));
      }
      serial.overwrite = object.at("overwrite").get<bool>();
    }
    // Step zero would hand out the same number to every chip.
    if (serial.step == 0) {
      return Fail("serial.step", text::Tr(kSerialStepText));
    }
    // The refusal is placed on serial.last when last is the value too large, and on serial.start
    // otherwise.
    const std::uint64_t largest = LargestSerial(serial.format, serial.size);
    if (object.contains("last")) serial.last = last;
    const std::string beyond =
        serial.last && *serial.last > largest ? "serial.last" : "serial.start";
    if (serial.start > largest || (serial.last && *serial.last > largest)) {
      return Fail(beyond, text::Format(kSerialFitText,
                                       {std::to_string(largest), std::to_string(serial.size),
                                        NameOf(serial.format)}));
    }
    // The stores keep numbers in signed 64-bit columns.
    constexpr std::uint64_t kStorable = std::numeric_limits<std::int64_t>::max() - 1;
    // kStorable is 9223372036854775806, one below the signed 64-bit maximum.
    if (serial.start > kStorable || (serial.last && *serial.last > kStorable)) {
      return Fail(beyond, text::Format(kSerialStorableText, {std::to_string(kStorable)}));
    }
    // Last equal to start is allowed and gives a range of one number.
    if (serial.last && *serial.last < serial.start) {
      return Fail("serial.last", text::Tr(kSerialLastText));
    }
    return std::nullopt;
  }

 private:
  const KeyLines& keys_;
};

}  // namespace

// The text is wrapped as a JSON string, so it follows the same string rules: "0x10" gives 16 and
// "-1" gives nullopt.
std::optional<std::uint64_t> ParseJobNumber(const std::string& text) {
  return NumberOf(json(text));
}

// A relative image path is taken from the job file's folder, not from the working directory.
std::filesystem::path Job::ImagePath() const {
  const std::filesystem::path path = data::PathFromUtf8(image);
  return path.is_absolute() ? path : folder / path;
}

std::string Job::ResultsUri() const {
  return AnchoredStoreUri(results, folder);
}

// "sqlite:results.db" with folder /jobs/a becomes "sqlite:/jobs/a/results.db", and
// "sqlite:../r.db" becomes "sqlite:/jobs/r.db". Non-SQLite URIs, absolute paths, "~"-prefixed
// paths and an empty path are returned unchanged.
std::string AnchoredStoreUri(const std::string& uri, const std::filesystem::path& folder) {
  if (uri.rfind(kSqlitePrefix, 0) != 0) return uri;
  const std::string named = uri.substr(kSqlitePrefix.size());
  const std::filesystem::path path = data::PathFromUtf8(named);
  // ~/ is the home folder's, wherever the job lies.
  if (path.empty() || path.is_absolute() || named.rfind('~', 0) == 0) return uri;
  return std::string(kSqlitePrefix) + (folder / path).lexically_normal().string();
}

JobRead ParseJob(const std::string& text, const std::filesystem::path& folder) {
  std::size_t lineFeeds = 0;
  KeyLines keys(lineFeeds);
  // The first pass builds no tree; it only gathers key lines, repeated keys and any syntax error
  // for the messages below.
  json::sax_parse(LineCountingIterator(text.data(), &lineFeeds),
                  LineCountingIterator(text.data() + text.size(), &lineFeeds), &keys);
  if (!keys.syntaxError.empty()) {
    return Refuse(text::Format(kNotJsonLineText, {std::to_string(lineFeeds + 1)}));
  }
  // The message gives the line of the repeat, the key's path, and the line of its first
  // occurrence.
  if (!keys.repeated.empty()) {
    return Refuse(text::Format(kJobKeyTwiceText, {std::to_string(keys.repeatedLine), keys.repeated,
                                                  std::to_string(keys.lines.at(keys.repeated))}));
  }
  // With exceptions off, a bad text yields a discarded value instead of a throw. The first pass
  // has already rejected syntax errors, so this is a second guard.
  const json root = json::parse(text, nullptr, false);
  if (root.is_discarded()) return Refuse(text::Tr(kNotJsonText));
  if (!root.is_object()) return Refuse(text::Tr(kNotJsonObjectText));
  const JobReader reader(keys);
  if (auto unknown = reader.Unknown(root, "", kJobKeys, kJobUnknownKeyText)) return *unknown;
  Job job;
  job.folder = folder;
  std::optional<JobRead> refused;
  // Returns whether reading may go on. A missing optional key keeps the Job default. A missing
  // required key is refused without a line, because it was never written. A present value that is
  // not a non-empty string is refused at its line.
  const auto textOf = [&](const char* key, std::string& into, bool required) {
    if (!root.contains(key)) {
      if (required) refused = Refuse(text::Format(kJobNeedsKeyText, {key}));
      return !required;
    }
    if (!root.at(key).is_string() || root.at(key).get<std::string>().empty()) {
      refused = reader.Fail(key, text::Format(kJobNotATextText, {key}));
      return false;
    }
    into = root.at(key).get<std::string>();
    return true;
  };
  std::string crc;
  // The name keys the line's numbers: one taken from the file's name would start again at 1
  // once the file is copied or renamed.
  if (!textOf("name", job.name, true) || !textOf("device", job.device, true) ||
      !textOf("image", job.image, true) || !textOf("imageCrc32", crc, true) ||
      !textOf("results", job.results, false) || !textOf("language", job.language, false)) {
    // The || chain stops at the first false, and each false return has set `refused`, so it always
    // holds a value here.
    return *refused;
  }
  if (!app::LanguageNamed(job.language)) return reader.Fail("language", text::Tr(kJobLanguageText));
  std::uint32_t crcValue = 0;
  // Exactly eight hex digits in either case are accepted, such as "1a2b3c4d". A "0x" prefix, a
  // seven-digit value or a sign is refused.
  const auto [end, parseError] = std::from_chars(crc.data(), crc.data() + crc.size(), crcValue, 16);
  if (crc.size() != 8 || parseError != std::errc() || end != crc.data() + crc.size()) {
    return reader.Fail("imageCrc32", text::Tr(kJobCrcText));
  }
  job.imageCrc32 = crcValue;
  // Only the shape is checked here: a non-empty array of strings. Whether each word is a known
  // step is not checked here.
  if (!root.contains("steps") || !root.at("steps").is_array() || root.at("steps").empty()) {
    return reader.Fail("steps", text::Tr(kJobStepsText));
  }
  for (const json& step : root.at("steps")) {
    if (!step.is_string()) {
      return reader.Fail("steps", text::Tr(kJobStepNotWordText));
    }
    job.steps.push_back(step.get<std::string>());
  }
  if (root.contains("lockLevel")) {
    const auto level = NumberOf(root.at("lockLevel"));
    // Lock levels 0 to 3 are accepted; 4 or a negative value is refused.
    if (!level || *level > 3) return reader.Fail("lockLevel", text::Tr(kJobLockLevelText));
    job.lockLevel = static_cast<int>(*level);
  }
  if (root.contains("sparse")) {
    if (!root.at("sparse").is_boolean()) return reader.Fail("sparse", text::Tr(kJobSparseText));
    job.sparse = root.at("sparse").get<bool>();
  }
  if (root.contains("lease")) {
    const auto lease = NumberOf(root.at("lease"));
    if (!lease || *lease < 1 || *lease > kLargestLease) {
      return reader.Fail("lease", text::Format(kJobLeaseText, {std::to_string(kLargestLease)}));
    }
    job.lease = static_cast<int>(*lease);
  }
  if (root.contains("serial")) {
    SerialSettings serial;
    // Serial settings start from SerialSettings' defaults, which any absent optional key leaves in
    // place.
    if (auto refusal = reader.Serial(root.at("serial"), serial)) return *refusal;
    job.serial = serial;
  }
  return JobRead{std::move(job), {}, {}};
}

// An unknown language name falls back to Chinese.
app::Language RecordLanguageOf(const Job& job) {
  return app::LanguageNamed(job.language).value_or(app::Language::Chinese);
}

// The whole file is read in binary mode, so line feeds stay as written and the reported line
// numbers match the file.
JobRead ReadJob(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Refuse(text::Tr(kJobUnreadableText));
  std::ostringstream text;
  text << in.rdbuf();
  return ParseJob(text.str(), path.parent_path());
}

// The output reads back through ParseJob: the CRC as eight lowercase hex digits and the address as
// a hex string. sparse is always written, overwrite only when true, and language only when it
// differs from a default Job's.
std::string JobText(const Job& job) {
  json root = json::object();
  root["name"] = job.name;
  root["device"] = job.device;
  root["image"] = job.image;
  root["imageCrc32"] = Crc32Text(job.imageCrc32);
  root["steps"] = job.steps;
  if (job.lockLevel) root["lockLevel"] = *job.lockLevel;
  root["sparse"] = job.sparse;
  if (job.serial) {
    const SerialSettings& serial = *job.serial;
    json object = json::object();
    object["address"] = HexText(serial.address);
    object["size"] = serial.size;
    object["format"] = std::string(NameOf(serial.format));
    object["start"] = serial.start;
    object["step"] = serial.step;
    if (serial.last) object["last"] = *serial.last;
    if (serial.overwrite) object["overwrite"] = true;
    root["serial"] = object;
  }
  if (!job.results.empty()) root["results"] = job.results;
  if (job.lease) root["lease"] = *job.lease;
  if (job.language != Job().language) root["language"] = job.language;
  return root.dump(2) + "\n";
}

// Readers of `path` see either the old file or the whole new one, never half a write. An empty
// return means saved; otherwise the words for the operator.
std::string WriteJob(const Job& job, const std::filesystem::path& path) {
  std::filesystem::path partial = path;
  partial += ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << JobText(job);
    out.close();
    // close() flushes the file, so checking the stream after it also catches errors that occur
    // while writing out the buffer.
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(partial, ignored);
      return text::Format(kJobUnwritableText, {path.string()});
    }
  }
  std::error_code error;
  std::filesystem::rename(partial, path, error);
  if (error) {
    std::filesystem::remove(partial, error);
    return text::Format(kJobUnwritableText, {path.string()});
  }
  return {};
}

// The value is zero-padded to eight lowercase digits: 0x1F gives "0000001f", which is the form
// ParseJob requires.
std::string Crc32Text(std::uint32_t crc) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", crc);
  return text;
}

}  // namespace corvane::production
