#include "production/results_store.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <set>

#include "data/program_file.h"
#include "data/save_file.h"
#include "production/store_common.h"

namespace corvane::production {

namespace {

constexpr std::string_view kSqlitePrefix = "sqlite:";
using store_detail::kLargestStored;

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

// A failure address as engineers read it.
std::string AddressText(const std::optional<std::uint32_t>& address) {
  if (!address) return {};
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(*address));
  return text;
}

// ~/ at the start means the home folder, as a shell would have it.
std::string HomeExpanded(const std::string& path) {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0' || (path != "~" && path.rfind("~/", 0) != 0)) return path;
  return std::string(home) + path.substr(1);
}

}  // namespace

ChainVerdict VerifyChain(const std::vector<ChainRow>& rows) {
  ChainVerdict verdict;
  std::map<std::string, std::string> last;
  std::map<std::string, std::set<std::string>> seen;
  std::vector<std::string> order;
  const auto name = [](const ChainRow& row) {
    return "job " + row.chip.job + ", serial " + std::to_string(row.chip.serial) + " (outcome " +
           std::to_string(row.id) + ")";
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ChainRow& row = rows[i];
    ++verdict.outcomes;
    if (!last.count(row.chip.job)) order.push_back(row.chip.job);
    const std::string expected = last[row.chip.job];
    const bool sound = store_detail::ChainHash(row.previous, row.chip) == row.hash;
    if (verdict.whole) {
      if (row.previous == expected && !sound) {
        // The next outcome of the job links past this one: it was put in by hand.
        // The last of its job can have been either.
        const char* what = ": changed or inserted by hand";
        for (std::size_t j = i + 1; j < rows.size(); ++j) {
          if (rows[j].chip.job != row.chip.job) continue;
          what = rows[j].previous == expected ? ": inserted out of order" : ": changed";
          break;
        }
        verdict.whole = false;
        verdict.firstBreak = name(row) + what;
      } else if (row.previous != expected) {
        verdict.whole = false;
        verdict.firstBreak = name(row) + (sound && !seen[row.chip.job].count(row.previous)
                                              ? ": the outcome before it was deleted"
                                              : ": inserted out of order");
      }
    }
    seen[row.chip.job].insert(row.hash);
    last[row.chip.job] = row.hash;
  }
  for (const std::string& job : order) verdict.lastHashes.emplace_back(job, last[job]);
  return verdict;
}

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
  return MaskSecrets(uri);
}

std::string MaskSecrets(const std::string& text) {
  std::string masked = text;
  // scheme://user:secret@host/db: the user stays, the password goes.
  for (std::size_t scheme = masked.find("://"); scheme != std::string::npos;
       scheme = masked.find("://", scheme + 3)) {
    const std::size_t from = scheme + 3;
    const std::size_t authorityEnd =
        std::min(masked.find_first_of("/?# \t\n'\"", from), masked.size());
    const std::size_t at = masked.rfind('@', authorityEnd - 1);
    if (at == std::string::npos || at < from || authorityEnd == from) continue;
    const std::size_t colon = masked.find(':', from);
    if (colon == std::string::npos || colon > at) continue;
    masked.erase(colon, at - colon);
  }
  // password=secret in a query (?password=, &password=) or a keyword list, quoted or not;
  // sslpassword= too.
  std::string lower = masked;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  constexpr std::string_view kKey = "password=";
  for (std::size_t key = lower.find(kKey); key != std::string::npos;
       key = lower.find(kKey, key + 1)) {
    const std::size_t from = key + kKey.size();
    std::size_t end = from;
    if (from < masked.size() && masked[from] == '\'') {
      end = from + 1;
      while (end < masked.size() && masked[end] != '\'') end += masked[end] == '\\' ? 2 : 1;
      end = std::min(end + 1, masked.size());
    } else {
      end = std::min(masked.find_first_of("& \t\n;,\"", from), masked.size());
    }
    if (end == from) continue;
    masked.replace(from, end - from, "***");
    lower.replace(from, end - from, "***");
  }
  return masked;
}

StoreOpening OpenResultsStore(const std::string& uri, StoreOptions options) {
  const std::string chosen = uri.empty() ? DefaultStoreUri() : uri;
  const std::string name = StoreNameOf(chosen);
  if (StartsWith(chosen, kSqlitePrefix)) {
    const std::string path = HomeExpanded(chosen.substr(kSqlitePrefix.size()));
    if (path.empty()) return {nullptr, "results store " + name + ": no file named", {}};
    return store_detail::OpenSqliteStore(path, name, options);
  }
  if (StartsWith(chosen, "postgresql://") || StartsWith(chosen, "postgres://")) {
    StoreOpening opening = store_detail::OpenPostgresStore(chosen, name, options);
    opening.error = MaskSecrets(opening.error);
    return opening;
  }
  return {nullptr,
          "results store " + name + ": not sqlite:PATH, postgresql://... or postgres://...",
          {}};
}

std::string CsvText(const std::vector<ChipRow>& rows) {
  std::string text =
      "serial,result,job,station,device,image_crc32,started,finished,failed_step,message,"
      "job_sha256,program,version,operator,simulated,failure_kind,failure_address,expected,"
      "found,signature,chip_crc32\n";
  for (const ChipRow& row : rows) {
    const std::string simulated = row.simulated ? "1" : "0";
    const std::string address = AddressText(row.failureAddress);
    text += std::to_string(row.serial);
    for (const std::string* field :
         {&row.result,  &row.job,      &row.station,      &row.device,    &row.imageCrc32,
          &row.started, &row.finished, &row.failedStep,   &row.message,   &row.jobSha256,
          &row.program, &row.version,  &row.operatorName, &simulated,     &row.failureKind,
          &address,     &row.expected, &row.found,        &row.signature, &row.chipCrc32}) {
      text += ',' + CsvField(MaskSecrets(*field));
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
