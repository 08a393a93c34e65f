#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "production/results_store.h"

namespace corvane::production {

// One chip's outcome on its way to the store.
struct SpooledOutcome {
  std::string job;
  std::uint64_t serial = 0;
  ChipEnd end;
};

// What one delivery of a spool came to.
struct SpoolDelivery {
  std::size_t sent = 0;       // taken by the store now (or found there, the same, from before)
  std::size_t remaining = 0;  // still in the spool: the store could not be reached
  std::string unreachable;    // the store's reason, when some remain
  // Outcomes the store refused for good (another outcome for the number, a number never
  // reserved): each one line for the operator. They are kept in the spool's .refused file.
  std::vector<std::string> refused;
};

// A local file of outcomes not yet in the store, one for each store, shared by every station of
// the machine that writes to it. An outcome is written here and made durable before its chip is
// reported, then sent to the store in order; the store's key on job and number makes a resend
// after a crash harmless.
class Spool {
 public:
  // Opens (or makes, mode 0600) the spool at `path`; error() says why it could not.
  explicit Spool(std::string path);
  ~Spool();
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;

  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }

  // The outcome written and synced to disk; an error line, or empty.
  std::string Append(const SpooledOutcome& outcome);
  // Sends what the spool holds to `store`, oldest first, until the store cannot be reached.
  SpoolDelivery Deliver(ResultsStore& store);
  // The outcomes still to be sent.
  std::vector<SpooledOutcome> Pending();

 private:
  std::string path_;
  std::string error_;
  int fd_ = -1;
};

// Where the spool of the store `uri` lives: beside a SQLite file (its name and .spool), or for a
// server in $XDG_STATE_HOME/corvane/ (~/.local/state/corvane/), named by a hash of the URI
// without its password.
std::string SpoolPathOf(const std::string& uri);
// How many outcomes the spool of `uri` still holds (none when there is no spool).
std::size_t SpoolCount(const std::string& uri);

}  // namespace corvane::production
