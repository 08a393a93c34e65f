/*
 * Keeps an append-only file of chip outcomes, one JSON object per line, that a results store has
 * not yet taken, and drains that file into the store. Append writes and syncs one line under an
 * exclusive flock. Pending reads the whole file under the same lock and drops every outcome that
 * has a later sent mark. Deliver sends the pending outcomes in order without holding the lock,
 * copies refused ones to a .refused file, then appends sent marks and empties the file once
 * nothing is pending. SpoolPathOf picks the file from the store's URI.
 */
#include "production/spool.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "production/store_common.h"

namespace corvane::production {

namespace {

using json = nlohmann::json;

// The spool is locked only for as long as a read or a write takes, never while the store is
// asked: another station's chip is never held up by this one's wait on the store.
class Locked {
 public:
  explicit Locked(int fd) : fd_(fd) {
    // The loop retries only a wait that a signal interrupted; it ends on success or on any other
    // error.
    while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~Locked() { flock(fd_, LOCK_UN); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  int fd_;
};

std::string SystemError(const std::string& path) {
  return "spool " + path + ": " + std::strerror(errno);
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    // A write of zero bytes ends the loop as a failure, so it cannot spin.
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

std::string ReadAll(int fd) {
  std::string bytes;
  char buffer[65536];
  for (off_t at = 0;;) {
    // pread reads from an explicit offset starting at 0, whatever the file position left by
    // appends, so the whole file is read.
    const ssize_t got = pread(fd, buffer, sizeof buffer, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
    at += got;
  }
  return bytes;
}

json EndJson(const ChipEnd& end) {
  json object = {{"passed", end.passed},
                 {"finished", end.finished},
                 {"failedStep", end.failedStep},
                 {"message", end.message},
                 {"stationFault", end.stationFault},
                 {"voided", end.voided},
                 {"failureKind", end.failureKind},
                 {"expected", end.expected},
                 {"found", end.found},
                 {"signature", end.signature},
                 {"chipCrc32", end.chipCrc32}};
  // The address is stored only when known; EndOf takes it back only as an unsigned number.
  if (end.failureAddress) object["failureAddress"] = *end.failureAddress;
  return object;
}

ChipEnd EndOf(const json& object) {
  ChipEnd end;
  end.passed = object.value("passed", false);
  end.finished = object.value("finished", "");
  end.failedStep = object.value("failedStep", "");
  end.message = object.value("message", "");
  end.stationFault = object.value("stationFault", false);
  end.voided = object.value("voided", false);
  end.failureKind = object.value("failureKind", "");
  end.expected = object.value("expected", "");
  end.found = object.value("found", "");
  end.signature = object.value("signature", "");
  end.chipCrc32 = object.value("chipCrc32", "");
  if (object.contains("failureAddress") && object.at("failureAddress").is_number_unsigned()) {
    end.failureAddress = object.at("failureAddress").get<std::uint32_t>();
  }
  return end;
}

using Key = std::pair<std::string, std::uint64_t>;

// The outcomes of the spool's lines not yet marked sent, in the order they were written. A line
// cut short by a crash mid-write is no outcome: its chip was never reported.
std::vector<SpooledOutcome> PendingOf(const std::string& bytes) {
  std::vector<SpooledOutcome> outcomes;
  // Sent marks are gathered over the whole file before the filter, so a mark written after its
  // outcome still removes it. seen keeps only the first outcome line for each job and serial.
  std::set<Key> sent;
  std::set<Key> seen;
  std::size_t from = 0;
  while (from < bytes.size()) {
    std::size_t end = bytes.find('\n', from);
    if (end == std::string::npos) end = bytes.size();
    // Parsing with exceptions off turns a torn line into a discarded value, which is not an object
    // and is skipped below.
    const json line = json::parse(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                  bytes.begin() + static_cast<std::ptrdiff_t>(end), nullptr, false);
    from = end + 1;
    if (!line.is_object() || !line.contains("job") || !line.contains("serial") ||
        !line.at("job").is_string() || !line.at("serial").is_number_unsigned()) {
      continue;
    }
    const Key key{line.at("job").get<std::string>(), line.at("serial").get<std::uint64_t>()};
    if (line.contains("sent")) {
      sent.insert(key);
    } else if (line.contains("end") && seen.insert(key).second) {
      outcomes.push_back(SpooledOutcome{key.first, key.second, EndOf(line.at("end"))});
    }
  }
  std::erase_if(outcomes, [&sent](const SpooledOutcome& outcome) {
    return sent.count(Key{outcome.job, outcome.serial}) > 0;
  });
  return outcomes;
}

std::string StateFolder() {
  // XDG_STATE_HOME is used only when it holds an absolute path.
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && *state == '/') {
    return std::string(state) + "/corvane";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::string(home) + "/.local/state/corvane";
  }
  return (std::filesystem::current_path() / ".corvane-state").string();
}

}  // namespace

Spool::Spool(std::string path) : path_(std::move(path)) {
  const std::filesystem::path file(path_);
  std::error_code ignored;
  // A failure here is ignored; open then fails and reports the reason.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
  // O_APPEND puts every write at the end of the file, even when other processes append to it too.
  fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd_ < 0) error_ = SystemError(path_);
}

Spool::~Spool() {
  if (fd_ >= 0) close(fd_);
}

std::string Spool::Append(const SpooledOutcome& outcome) {
  if (fd_ < 0) return error_;
  json line = {{"job", outcome.job}, {"serial", outcome.serial}, {"end", EndJson(outcome.end)}};
  std::string bytes = line.dump() + "\n";
  const Locked lock(fd_);
  // A line a crash cut short is ended first, so that this one is read whole.
  struct stat status {};
  if (fstat(fd_, &status) == 0 && status.st_size > 0) {
    char last = '\n';
    // Example: a crash left a line ending mid-object, so the last byte is not a newline. This line
    // then starts with one, and the fragment stays a line of its own that PendingOf skips.
    if (pread(fd_, &last, 1, status.st_size - 1) == 1 && last != '\n') bytes.insert(0, "\n");
  }
  // The data is synced before an empty reply, so the outcome is on disk before its chip is
  // reported.
  if (!WriteAll(fd_, bytes) || fdatasync(fd_) != 0) return SystemError(path_);
  return {};
}

std::vector<SpooledOutcome> Spool::Pending() {
  if (fd_ < 0) return {};
  const Locked lock(fd_);
  return PendingOf(ReadAll(fd_));
}

SpoolDelivery Spool::Deliver(ResultsStore& store) {
  SpoolDelivery delivery;
  // Pending releases its lock on return, so the store is asked with no lock held.
  const std::vector<SpooledOutcome> pending = Pending();
  std::string marks;
  for (std::size_t i = 0; i < pending.size(); ++i) {
    const SpooledOutcome& outcome = pending[i];
    const Written written = store.Write(outcome.job, outcome.serial, outcome.end);
    // The first error that is not a refusal stops the loop. That outcome and every one after it
    // stay pending, in order, for the next delivery.
    if (!written.error.empty() && !written.refused) {
      delivery.remaining = pending.size() - i;
      delivery.unreachable = written.error;
      break;
    }
    if (written.refused) {
      delivery.refused.push_back("job " + outcome.job + ": " + written.error);
      // Kept for the operator to look into; it is never sent again.
      const int kept =
          open((path_ + ".refused").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
      if (kept >= 0) {
        json line = {{"job", outcome.job},
                     {"serial", outcome.serial},
                     {"end", EndJson(outcome.end)},
                     {"refused", written.error}};
        if (WriteAll(kept, line.dump() + "\n")) fdatasync(kept);
        close(kept);
      }
    } else {
      ++delivery.sent;
    }
    // Refused outcomes are marked sent as well as delivered ones, so neither is ever sent again.
    marks += json{{"job", outcome.job}, {"serial", outcome.serial}, {"sent", true}}.dump() + "\n";
  }
  if (marks.empty() || fd_ < 0) return delivery;
  const Locked lock(fd_);
  // Marks need no sync: one lost to a crash only means a resend, which the store takes as done.
  WriteAll(fd_, marks);
  // The file is read again under the lock because other stations may have appended meanwhile. It
  // is truncated only when nothing is pending, so their lines survive.
  if (PendingOf(ReadAll(fd_)).empty() && ftruncate(fd_, 0) != 0) {
    // A spool that cannot be emptied still reads as nothing pending.
  }
  return delivery;
}

std::string SpoolPathOf(const std::string& uri) {
  const std::string chosen = uri.empty() ? DefaultStoreUri() : uri;
  constexpr std::string_view kSqlite = "sqlite:";
  if (chosen.rfind(kSqlite, 0) == 0) {
    std::string path = chosen.substr(kSqlite.size());
    if (path.rfind("~/", 0) == 0) {
      if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        // Example: sqlite:~/r.db becomes HOME followed by /r.db, and the spool is that path plus
        // .spool.
        path = std::string(home) + path.substr(1);
      }
    }
    return path + ".spool";
  }
  // The file is named by the first 16 hex digits of a SHA-256 of the URI without its password, so
  // the name holds no password.
  return StateFolder() + "/" + store_detail::Sha256Hex(StoreNameOf(chosen)).substr(0, 16) +
         ".spool";
}

std::size_t SpoolCount(const std::string& uri) {
  const std::string path = SpoolPathOf(uri);
  std::error_code ignored;
  // The existence check comes first because opening a Spool creates the file.
  if (!std::filesystem::exists(path, ignored)) return 0;
  Spool spool(path);
  return spool.Pending().size();
}

}  // namespace corvane::production
