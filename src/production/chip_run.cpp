#include "production/chip_run.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <utility>

#include "app/batch/batch.h"
#include "app/commands/commands.h"
#include "app/commands/device_commands.h"
#include "app/session/session.h"
#include "production/production_texts.h"
#include "text/text.h"

namespace corvane::production {

namespace {

// A job's step is a batch word that takes no count: a job has none to give.
const app::CommandRow* StepRow(const std::string& name, const app::Edition& edition) {
  const app::CommandRow* row = app::BatchWordRow(name, edition);
  return row != nullptr && row->batchArgument.empty() ? row : nullptr;
}

// Puts `image` in the session's buffer for as long as it lives; the user's buffer comes back
// whatever the steps did.
class BufferSwap {
 public:
  BufferSwap(data::DataBuff& buffer, data::DataBuff& image) : buffer_(buffer), image_(image) {
    std::swap(buffer_, image_);
  }
  ~BufferSwap() { std::swap(buffer_, image_); }
  BufferSwap(const BufferSwap&) = delete;
  BufferSwap& operator=(const BufferSwap&) = delete;

 private:
  data::DataBuff& buffer_;
  data::DataBuff& image_;
};

}  // namespace

std::string UtcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(millis));
  return text;
}

std::string StationOf(const app::Session& session) {
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  return std::string(host) + ":" + session.commPort.PathOf(session.commPort.CurrentCommPort());
}

std::string CheckSteps(const Job& job, const app::Edition& edition) {
  for (const std::string& step : job.steps) {
    if (StepRow(step, edition) == nullptr) return text::Format(kBadStepText, {step});
  }
  return {};
}

std::string CheckImage(const Job& job) {
  const std::filesystem::path image = job.ImagePath();
  const auto crc = FileCrc32(image);
  if (!crc) return text::Format(kImageUnreadableText, {image.string()});
  if (*crc != job.imageCrc32) {
    return text::Format(kImageChangedText, {Crc32Text(job.imageCrc32), Crc32Text(*crc)});
  }
  return {};
}

ChipRunner::ChipRunner(app::Session& session, Job job, ResultsStore& store, std::string station)
    : now(&UtcNow),
      session_(session),
      job_(std::move(job)),
      store_(store),
      station_(std::move(station)),
      crcText_(Crc32Text(job_.imageCrc32)) {}

SerialRange ChipRunner::Range() const {
  SerialRange range;
  range.job = job_.name;
  if (job_.serial) {
    range.start = job_.serial->start;
    range.step = job_.serial->step;
    // Without `last` the range still ends at the largest number the format holds in its size.
    const std::uint64_t largest = LargestSerial(job_.serial->format, job_.serial->size);
    range.last = std::min(job_.serial->last.value_or(largest), largest);
  }
  return range;
}

std::string ChipRunner::Check() const {
  const auto* device =
      devices::FindDeviceByIndex(session_.deviceTable, session_.device.SelectedDeviceIndex);
  const std::string current = device != nullptr ? device->DeviceName : std::string();
  if (current != job_.device) return text::Format(kWrongDeviceText, {job_.device, current});
  if (std::string error = CheckSteps(job_, session_.edition); !error.empty()) return error;
  if (std::string error = CheckImage(job_); !error.empty()) return error;
  if (job_.serial && static_cast<std::uint64_t>(job_.serial->address) + job_.serial->size >
                         static_cast<std::uint64_t>(session_.device.DeviceCapacity)) {
    return text::Tr(kSerialOutsideText);
  }
  return {};
}

std::optional<std::uint64_t> ChipRunner::NextSerial(std::string& error) {
  return store_.Peek(Range(), error);
}

ChipOutcome ChipRunner::Refuse(std::string message) const {
  ChipOutcome outcome;
  outcome.kind = ChipOutcome::Kind::Refused;
  outcome.message = std::move(message);
  return outcome;
}

ChipOutcome ChipRunner::RunNextChip(const StepWatch& watch) {
  const std::string started = now();
  ChipStart start;
  start.station = station_;
  start.device = job_.device;
  start.imageCrc32 = crcText_;
  start.started = started;
  const Reservation reservation = store_.Reserve(Range(), start);
  if (reservation.exhausted) return Refuse(text::Tr(kRangeUsedUpText));
  if (!reservation.serial) {
    return Refuse(text::Format(kStoreUnusableText, {store_.Name() + ": " + reservation.error}));
  }
  ChipOutcome outcome;
  outcome.serial = reservation.serial;
  outcome.start = start;
  watch.chipStarted(*reservation.serial);
  outcome.kind = ChipOutcome::Kind::Passed;

  chipImage_ = session_.buffer;
  if (job_.serial) {
    // The range was checked against the format when the job was read.
    const auto bytes = EncodeSerial(*reservation.serial, job_.serial->format, job_.serial->size);
    if (bytes) std::copy(bytes->begin(), bytes->end(), chipImage_.data() + job_.serial->address);
  }
  {
    const BufferSwap swap(session_.buffer, chipImage_);
    watch.forgetFault();
    for (const std::string& step : job_.steps) {
      if (app::EndedByStop(session_)) {
        outcome.kind = ChipOutcome::Kind::Stopped;
        outcome.failedStep = step;
        outcome.message = watch.lastSaid();
        break;
      }
      const app::CommandRow* word = StepRow(step, session_.edition);
      if (session_.innerStepStarted) session_.innerStepStarted(step);
      const bool done = word != nullptr && app::RunBatchWord(session_, *word, 0);
      const std::string fault = watch.fault();
      if (session_.innerStepEnded) session_.innerStepEnded(done && fault.empty());
      if (!done || !fault.empty()) {
        outcome.kind =
            session_.stop.Requested() ? ChipOutcome::Kind::Stopped : ChipOutcome::Kind::Failed;
        outcome.failedStep = step;
        // The box says why (an error number, an address); the line what failed.
        const std::string said =
            word != nullptr ? watch.lastSaid() : text::Format(kBadStepText, {step});
        outcome.message = fault.empty() || fault == said ? said : fault + " " + said;
        break;
      }
    }
  }
  return Finish(std::move(outcome));
}

ChipOutcome ChipRunner::Finish(ChipOutcome outcome) {
  const bool passed = outcome.kind == ChipOutcome::Kind::Passed;
  if (passed) {
    ++passed_;
  } else {
    ++failed_;
  }
  ChipEnd end;
  end.passed = passed;
  end.finished = now();
  end.failedStep = outcome.failedStep;
  end.message = outcome.message;
  if (outcome.kind == ChipOutcome::Kind::Stopped && end.message.empty()) {
    end.message = text::Tr(kStoppedStepText);
  }
  outcome.end = end;
  if (std::string error = store_.Record(job_.name, *outcome.serial, end); !error.empty()) {
    outcome.storeError = text::Format(kNotRecordedText, {store_.Name() + ": " + error});
  }
  return outcome;
}

}  // namespace corvane::production
