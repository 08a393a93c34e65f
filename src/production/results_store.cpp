#include "production/results_store.h"

#include <cstdlib>
#include <filesystem>
#include <limits>

#include "data/program_file.h"
#include "data/save_file.h"
#include "production/store_common.h"

namespace corvane::production {

namespace {

constexpr std::string_view kSqlitePrefix = "sqlite:";
constexpr std::uint64_t kLargestStored = std::numeric_limits<std::int64_t>::max();

bool StartsWith(const std::string& text, std::string_view prefix) {
  return text.rfind(prefix, 0) == 0;
}

// A CSV field, quoted when it holds a separator, a quote or a line break.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// ~/ at the start means the home folder, as a shell would have it.
std::string HomeExpanded(const std::string& path) {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0' || (path != "~" && path.rfind("~/", 0) != 0)) return path;
  return std::string(home) + path.substr(1);
}

}  // namespace

namespace store_detail {

std::uint64_t FirstFree(const SerialRange& range, std::optional<std::uint64_t> stored) {
  return stored && *stored > range.start ? *stored : range.start;
}

std::int64_t StoredNext(const SerialRange& range, std::uint64_t serial) {
  const std::uint64_t next =
      serial > kLargestStored - range.step ? kLargestStored : serial + range.step;
  return static_cast<std::int64_t>(next);
}

bool PastLast(const SerialRange& range, std::uint64_t serial) {
  return (range.last && serial > *range.last) || serial >= kLargestStored;
}

}  // namespace store_detail

std::optional<std::uint64_t> NextInRange(const SerialRange& range, std::uint64_t current) {
  if (current > kLargestStored - range.step) return std::nullopt;
  const std::uint64_t next = current + range.step;
  if (store_detail::PastLast(range, next)) return std::nullopt;
  return next;
}

std::string DefaultStoreUri() {
  std::filesystem::path folder;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/') {
    folder = data;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    folder = std::filesystem::path(home) / ".local" / "share";
  } else {
    folder = std::filesystem::current_path();
  }
  return std::string(kSqlitePrefix) + (folder / "Corvane" / "results.sqlite").string();
}

std::string StoreNameOf(const std::string& uri) {
  // postgresql://user:secret@host/db: the user stays, the password goes.
  const auto scheme = uri.find("://");
  if (scheme == std::string::npos) return uri;
  const auto authorityEnd = uri.find_first_of("/?", scheme + 3);
  const auto at = uri.rfind('@', authorityEnd);
  if (at == std::string::npos || at < scheme + 3) return uri;
  const auto colon = uri.find(':', scheme + 3);
  if (colon == std::string::npos || colon > at) return uri;
  return uri.substr(0, colon) + uri.substr(at);
}

StoreOpening OpenResultsStore(const std::string& uri, StoreOptions options) {
  const std::string chosen = uri.empty() ? DefaultStoreUri() : uri;
  const std::string name = StoreNameOf(chosen);
  if (StartsWith(chosen, kSqlitePrefix)) {
    const std::string path = HomeExpanded(chosen.substr(kSqlitePrefix.size()));
    if (path.empty()) return {nullptr, "results store " + name + ": no file named"};
    return store_detail::OpenSqliteStore(path, name, options);
  }
  if (StartsWith(chosen, "postgresql://") || StartsWith(chosen, "postgres://")) {
    return store_detail::OpenPostgresStore(chosen, name);
  }
  return {nullptr,
          "results store " + name + ": not sqlite:PATH, postgresql://... or postgres://..."};
}

std::string CsvText(const std::vector<ChipRow>& rows) {
  std::string text =
      "serial,result,job,station,device,image_crc32,started,finished,failed_step,message\n";
  for (const ChipRow& row : rows) {
    text += std::to_string(row.serial);
    for (const std::string* field :
         {&row.result, &row.job, &row.station, &row.device, &row.imageCrc32, &row.started,
          &row.finished, &row.failedStep, &row.message}) {
      text += ',' + CsvField(*field);
    }
    text += '\n';
  }
  return text;
}

std::string ExportCsv(ResultsStore& store, const std::string& path) {
  std::string error;
  const auto rows = store.Rows(error);
  if (!rows) return "results store " + store.Name() + ": " + error;
  // Written beside and renamed over: an export that fails half-way keeps the previous one whole.
  const std::string text = CsvText(*rows);
  const data::SaveResult saved = data::WriteFileAtomically(path, [&](std::ostream& out) {
    out << text;
    return out.good();
  });
  if (!saved.ok) return "cannot write " + path;
  return {};
}

}  // namespace corvane::production
