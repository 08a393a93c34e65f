#pragma once

#include <cstdint>
#include <string>

namespace corvane::app {

// Elapsed and remaining time of a block transfer, for the text beside its percentage.
class TransferTime {
 public:
  // A transfer shorter than this shows no times: the dump's progress among them.
  static constexpr std::int64_t kShowAfterMs = 1000;

  void Start(std::int64_t nowMs, int maximum);
  // "已用 0:12，剩余 0:34"; empty until kShowAfterMs has passed and a step is done.
  std::string Text(std::int64_t nowMs, int value) const;

 private:
  std::int64_t startMs_ = 0;
  int maximum_ = 0;
};

// "0:05", "12:34", "1:02:03": minutes and seconds, hours only when there are any.
std::string DurationText(std::int64_t ms);

}  // namespace corvane::app
