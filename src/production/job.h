#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/session/language.h"
#include "data/checksum.h"
#include "production/serial_number.h"

namespace corvane::production {

// Where and how each chip gets its number, and the range a line may hand out.
struct SerialSettings {
  std::uint32_t address = 0;
  int size = 4;
  SerialFormat format = SerialFormat::BinaryLe;
  std::uint64_t start = 1;
  std::uint64_t step = 1;
  std::optional<std::uint64_t> last;  // none: up to what the format holds
  bool overwrite = false;             // the field may cover image bytes other than 0xFF
};

// What a production line runs, as saved in a job file.
struct Job {
  std::string name;    // keys the line's range of numbers in the store; never empty
  std::string device;  // a catalogue name
  std::string image;   // as written in the file: relative to the job's folder
  std::uint32_t imageCrc32 = 0;
  std::vector<std::string> steps;  // batch command words, in order
  std::optional<int> lockLevel;    // the automatic sequence's, for an "auto" step
  bool sparse = false;
  std::optional<SerialSettings> serial;  // none: numbered in the store, nothing written
  std::string results;                   // a store URI; empty: the default SQLite file
  // Numbers a station reserves at once and programs from while the store cannot be reached;
  // those it leaves unused are recorded void. None: one number a chip.
  std::optional<int> lease;
  // The language of the record's messages, the same for every station of the line: "zh_CN" or
  // "en".
  std::string language = "zh_CN";
  std::filesystem::path folder;  // the job file's folder

  std::filesystem::path ImagePath() const;
  // The store as a URI whose SQLite path, if any, no longer depends on the working folder.
  std::string ResultsUri() const;
};

inline constexpr int kLargestLease = 10000;

struct JobRead {
  std::optional<Job> job;
  std::string error;   // one line, when job is empty: the key's line first, where it has one
  std::string reason;  // the same without the line, for a job text no one wrote by hand
};

JobRead ParseJob(const std::string& text, const std::filesystem::path& folder);
JobRead ReadJob(const std::filesystem::path& path);
// The job as JSON; paths are written as they are held.
std::string JobText(const Job& job);
// Writes the job, replacing an old file only once the new one is complete. An error line, or
// empty.
std::string WriteJob(const Job& job, const std::filesystem::path& path);

// The job's record language; the job was read only with a known one.
app::Language RecordLanguageOf(const Job& job);

// A number as a job writes it: decimal, or 0x before hex digits.
std::optional<std::uint64_t> ParseJobNumber(const std::string& text);

// The CRC-32 of a file's bytes, as a job records it and a --json run reports it.
using data::FileCrc32;
// Eight lower-case hex digits.
std::string Crc32Text(std::uint32_t crc);

// A SQLite URI relative to `folder` made absolute; other URIs unchanged.
std::string AnchoredStoreUri(const std::string& uri, const std::filesystem::path& folder);

}  // namespace corvane::production
