#include "production/job.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "data/checksum.h"
#include "data/program_file.h"

namespace corvane::production {

namespace {

using nlohmann::json;

constexpr std::string_view kSqlitePrefix = "sqlite:";

// A key's number: a JSON number, or a string in decimal or with 0x before hex digits.
std::optional<std::uint64_t> NumberOf(const json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (number < 0) return std::nullopt;
    return static_cast<std::uint64_t>(number);
  }
  if (!value.is_string()) return std::nullopt;
  std::string text = value.get<std::string>();
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text = text.substr(2);
    base = 16;
  }
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return number;
}

// Reads `key` of `object` when present; false (with `error` set) when it is not a number.
bool ReadNumber(const json& object, const char* key, std::uint64_t& into, std::string& error) {
  if (!object.contains(key)) return true;
  const auto number = NumberOf(object.at(key));
  if (!number) {
    error = std::string(key) + " is not a number (e.g. 4096 or \"0x1000\")";
    return false;
  }
  into = *number;
  return true;
}

JobRead Refuse(std::string error) {
  return JobRead{std::nullopt, std::move(error)};
}

std::string HexText(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%04llX", static_cast<unsigned long long>(value));
  return text;
}

std::optional<SerialSettings> ParseSerial(const json& object, std::string& error) {
  if (!object.is_object()) {
    error = "serial is not an object";
    return std::nullopt;
  }
  SerialSettings serial;
  std::uint64_t address = 0;
  std::uint64_t size = static_cast<std::uint64_t>(serial.size);
  std::uint64_t last = 0;
  if (!object.contains("address")) {
    error = "serial needs an address";
    return std::nullopt;
  }
  if (!ReadNumber(object, "address", address, error) || !ReadNumber(object, "size", size, error) ||
      !ReadNumber(object, "start", serial.start, error) ||
      !ReadNumber(object, "step", serial.step, error) || !ReadNumber(object, "last", last, error)) {
    return std::nullopt;
  }
  if (address > 0xFFFFFFFFu) {
    error = "serial address is too large";
    return std::nullopt;
  }
  serial.address = static_cast<std::uint32_t>(address);
  if (size < kSmallestSerialSize || size > kLargestSerialSize) {
    error = "serial size is 1 to 8 bytes";
    return std::nullopt;
  }
  serial.size = static_cast<int>(size);
  if (object.contains("format")) {
    const json& name = object.at("format");
    const auto format =
        name.is_string() ? SerialFormatNamed(name.get<std::string>()) : std::nullopt;
    if (!format) {
      error = "serial format is binary-le, binary-be, bcd or ascii";
      return std::nullopt;
    }
    serial.format = *format;
  }
  if (serial.step == 0) {
    error = "serial step is 0: every chip would get the same number";
    return std::nullopt;
  }
  const std::uint64_t largest = LargestSerial(serial.format, serial.size);
  if (object.contains("last")) serial.last = last;
  if (serial.start > largest || (serial.last && *serial.last > largest)) {
    error = "serial numbers above " + std::to_string(largest) + " do not fit " +
            std::to_string(serial.size) + " bytes of " + std::string(NameOf(serial.format));
    return std::nullopt;
  }
  // The stores keep numbers in signed 64-bit columns.
  constexpr std::uint64_t kStorable = std::numeric_limits<std::int64_t>::max() - 1;
  if (serial.start > kStorable || (serial.last && *serial.last > kStorable)) {
    error = "serial numbers above " + std::to_string(kStorable) + " cannot be stored";
    return std::nullopt;
  }
  if (serial.last && *serial.last < serial.start) {
    error = "serial last is below start";
    return std::nullopt;
  }
  return serial;
}

}  // namespace

std::optional<std::uint64_t> ParseJobNumber(const std::string& text) {
  return NumberOf(json(text));
}

std::filesystem::path Job::ImagePath() const {
  const std::filesystem::path path = data::PathFromUtf8(image);
  return path.is_absolute() ? path : folder / path;
}

std::string Job::ResultsUri() const {
  return AnchoredStoreUri(results, folder);
}

std::string AnchoredStoreUri(const std::string& uri, const std::filesystem::path& folder) {
  if (uri.rfind(kSqlitePrefix, 0) != 0) return uri;
  const std::string named = uri.substr(kSqlitePrefix.size());
  const std::filesystem::path path = data::PathFromUtf8(named);
  // ~/ is the home folder's, wherever the job lies.
  if (path.empty() || path.is_absolute() || named.rfind('~', 0) == 0) return uri;
  return std::string(kSqlitePrefix) + (folder / path).lexically_normal().string();
}

JobRead ParseJob(const std::string& text, const std::filesystem::path& folder) {
  const json root = json::parse(text, nullptr, false);
  if (root.is_discarded()) return Refuse("not JSON");
  if (!root.is_object()) return Refuse("not a JSON object");
  Job job;
  job.folder = folder;
  std::string error;
  const auto textOf = [&](const char* key, std::string& into, bool required) {
    if (!root.contains(key)) {
      if (required) error = std::string("the job needs ") + key;
      return !required;
    }
    if (!root.at(key).is_string() || root.at(key).get<std::string>().empty()) {
      error = std::string(key) + " is not a non-empty text";
      return false;
    }
    into = root.at(key).get<std::string>();
    return true;
  };
  std::string crc;
  if (!textOf("name", job.name, false) || !textOf("device", job.device, true) ||
      !textOf("image", job.image, true) || !textOf("imageCrc32", crc, true) ||
      !textOf("results", job.results, false) || !textOf("language", job.language, false)) {
    return Refuse(error);
  }
  if (!app::LanguageNamed(job.language)) return Refuse("language is \"zh_CN\" or \"en\"");
  std::uint32_t crcValue = 0;
  const auto [end, parseError] = std::from_chars(crc.data(), crc.data() + crc.size(), crcValue, 16);
  if (crc.size() != 8 || parseError != std::errc() || end != crc.data() + crc.size()) {
    return Refuse("imageCrc32 is not eight hex digits");
  }
  job.imageCrc32 = crcValue;
  if (!root.contains("steps") || !root.at("steps").is_array() || root.at("steps").empty()) {
    return Refuse("the job needs steps, a list of command words");
  }
  for (const json& step : root.at("steps")) {
    if (!step.is_string()) return Refuse("steps holds something that is not a command word");
    job.steps.push_back(step.get<std::string>());
  }
  if (root.contains("lockLevel")) {
    const auto level = NumberOf(root.at("lockLevel"));
    if (!level || *level > 3) return Refuse("lockLevel is 0 to 3");
    job.lockLevel = static_cast<int>(*level);
  }
  if (root.contains("sparse")) {
    if (!root.at("sparse").is_boolean()) return Refuse("sparse is true or false");
    job.sparse = root.at("sparse").get<bool>();
  }
  if (root.contains("serial")) {
    job.serial = ParseSerial(root.at("serial"), error);
    if (!job.serial) return Refuse(error);
  }
  return JobRead{std::move(job), {}};
}

app::Language RecordLanguageOf(const Job& job) {
  return app::LanguageNamed(job.language).value_or(app::Language::Chinese);
}

JobRead ReadJob(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Refuse("cannot read it");
  std::ostringstream text;
  text << in.rdbuf();
  JobRead read = ParseJob(text.str(), path.parent_path());
  if (read.job && read.job->name.empty()) read.job->name = path.stem().string();
  return read;
}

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
    root["serial"] = object;
  }
  if (!job.results.empty()) root["results"] = job.results;
  if (job.language != Job().language) root["language"] = job.language;
  return root.dump(2) + "\n";
}

std::string WriteJob(const Job& job, const std::filesystem::path& path) {
  std::filesystem::path partial = path;
  partial += ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << JobText(job);
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(partial, ignored);
      return "cannot write " + path.string();
    }
  }
  std::error_code error;
  std::filesystem::rename(partial, path, error);
  if (error) {
    std::filesystem::remove(partial, error);
    return "cannot write " + path.string();
  }
  return {};
}

std::string Crc32Text(std::uint32_t crc) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", crc);
  return text;
}

}  // namespace corvane::production
