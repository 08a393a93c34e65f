/*
 * Runs one production job a chip at a time: it checks the job against the session and its image,
 * reserves a serial number from the results store, writes it into a copy of the image, runs the
 * job's batch steps on that copy and records the outcome. ChipRunner keeps serials leased ahead in
 * leased_, counts passed and failed chips, and marks the link lost after a station fault, so that
 * the next RunNextChip can reconnect first when reconnectLostLink is set. With a spool, each
 * outcome is appended there before the store is tried, and EndRun voids unused leases and drains
 * the spool. The free Check functions return an empty string when the job passes and a message
 * otherwise.
 */
#include "production/chip_run.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <utility>

#include "app/batch/batch.h"
#include "app/commands/auto_sequence.h"
#include "app/commands/commands.h"
#include "app/commands/device_commands.h"
#include "app/failure/failure_report.h"
#include "app/reports/buffer_report.h"
#include "app/session/edition.h"
#include "app/session/session.h"
#include "data/file_formats.h"
#include "data/program_file.h"
#include "devices/catalogue.h"
#include "platform/timing.h"
#include "production/job_station.h"
#include "production/production_texts.h"
#include "text/text.h"

namespace corvane::production {

namespace {

// A job's step is a batch word that takes no count: a job has none to give.
const app::CommandRow* StepRow(const std::string& name, const app::Edition& edition) {
  // A word that takes a count is rejected, since RunStepsInSequence always runs a word with a
  // count of 0.
  const app::CommandRow* row = app::BatchWordRow(name, edition);
  return row != nullptr && row->batchArgument.empty() ? row : nullptr;
}

// Puts `image` in the session's buffer for as long as it lives; the user's buffer comes back
// whatever the steps did.
class BufferSwap {
 public:
  // Swapping rather than copying leaves the chip image in the session's buffer during the steps
  // and the user's buffer in chipImage_; the destructor swaps them back on every way out,
  // exceptions included.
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

// Prints at least two uppercase hex digits after 0x (10 gives 0x0A; larger values print more
// digits); no value gives an empty string.
std::string HexByte(const std::optional<std::uint32_t>& value) {
  if (!value) return {};
  char text[16];
  std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(*value));
  return text;
}

// A stop request outranks the failure's own kind, so a failure seen during a stop is charged to
// neither the chip nor the station.
ChipOutcome::Kind KindOf(const link::Failure& failure, bool stopAsked) {
  if (!failure) return ChipOutcome::Kind::Passed;
  if (stopAsked || failure.kind == link::FailureKind::Stopped) return ChipOutcome::Kind::Stopped;
  return app::IsStationFault(failure) ? ChipOutcome::Kind::StationFailed
                                      : ChipOutcome::Kind::Failed;
}

}  // namespace

// A store error outranks the chip's own result: even a passed chip exits as a station failure when
// its outcome went unrecorded. Refused shares the plain failure status.
int ExitStatusOf(const ChipOutcome& outcome) {
  if (!outcome.storeError.empty()) return app::kBatchStationFailed;
  switch (outcome.kind) {
    case ChipOutcome::Kind::Passed:
      return app::kBatchSucceeded;
    case ChipOutcome::Kind::Stopped:
      return app::kBatchStopped;
    case ChipOutcome::Kind::StationFailed:
      return app::kBatchStationFailed;
    case ChipOutcome::Kind::Failed:
    case ChipOutcome::Kind::Refused:
      return app::kBatchFailed;
  }
  return app::kBatchFailed;
}

// Year-month-day, T, hours, minutes, seconds, three millisecond digits and Z, all in UTC; the
// milliseconds come from the same clock reading as the seconds, so the two agree.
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
  // The last byte stays zero, so a truncated host name is still terminated; a failed gethostname
  // leaves only the port path after the colon.
  if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  return std::string(host) + ":" + session.commPort.PathOf(session.commPort.CurrentCommPort());
}

std::string CheckDevice(const Job& job, const app::Edition& edition) {
  const devices::DeviceTable table = edition.buildDeviceTable();
  if (devices::FindDeviceByName(table, job.device) != nullptr) return {};
  return text::Format(kUnknownDeviceText, {job.device, edition.programName});
}

// A default AutoExecOptions stands for an auto with every optional step on.
std::string CheckSteps(const Job& job, const app::Edition& edition) {
  // Batch mode refuses --no-... beside a job: its auto runs every step.
  return CheckSteps(job, edition, app::AutoExecOptions{});
}

std::string CheckSteps(const Job& job, const app::Edition& edition,
                       const app::AutoExecOptions& automatic) {
  bool autoPrograms = false;
  bool autoVerifies = false;
  // Each Program or Verify step overwrites its flag, so the last such step in the sequence
  // decides; a step with no option always counts as on.
  for (const app::AutoStep& step : app::StepsOf(edition.autoSequence).steps) {
    const bool on = step.option == nullptr || automatic.*step.option;
    if (step.kind == app::AutoStepKind::Program) autoPrograms = on;
    // A verify before the program proves nothing of what it wrote.
    if (step.kind == app::AutoStepKind::Verify) autoVerifies = on && autoPrograms;
  }
  // The last step that wrote the chip and is not yet proven by a later one.
  std::string unproven;
  // Example: program, verify, program leaves unproven set to program and is refused; program
  // followed by an auto whose verify runs after its program is accepted, and compare proves as
  // verify does.
  for (const std::string& step : job.steps) {
    // It would replace the image with whatever the chip holds: a later verify passes any chip.
    if (step == "read") return text::Tr(kReadStepText);
    // The first step that is not a count-free batch word refuses the whole job, in job order.
    if (StepRow(step, edition) == nullptr) return text::Format(kBadStepText, {step});
    if (step == "program" || (step == "auto" && autoPrograms && !autoVerifies)) {
      unproven = step;
    } else if (step == "verify" || step == "compare" || (step == "auto" && autoVerifies)) {
      unproven.clear();
    }
  }
  if (!unproven.empty()) return text::Format(kUnprovenStepText, {unproven});
  return {};
}

std::string CheckImageFile(const Job& job, const app::Edition& edition) {
  const std::filesystem::path image = job.ImagePath();
  const data::InputFileState state = data::InputFileStateOf(image.string());
  // A missing or unreadable image is CheckImage's to tell.
  if (state == data::InputFileState::Missing) return {};
  if (state != data::InputFileState::Regular) {
    return text::Format(kImageNotAFileText, {image.string()});
  }
  const devices::DeviceTable table = edition.buildDeviceTable();
  const devices::DeviceRecord* device = devices::FindDeviceByName(table, job.device);
  // An unknown device is reported in CheckDevice's words.
  if (device == nullptr) return CheckDevice(job, edition);
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(image, error);
  // When the size cannot be read, the size limit is not checked.
  if (error) return {};
  const auto capacity = static_cast<std::uintmax_t>(device->Capacity);
  const data::FileFormat* format = data::FormatByName(image.string());
  const bool binary = format != nullptr && format->id == data::FileFormatId::Binary;
  // A text image spells each byte in two digits among its records' addresses and checksums; a
  // record of one byte a line takes some fifteen characters, so 32 bounds any sensible one.
  constexpr std::uintmax_t kTextPerByte = 32;
  // Example: a 32768-byte device allows a binary image of up to 32768 bytes and a text image of up
  // to 1048576.
  const std::uintmax_t largest = binary ? capacity : capacity * kTextPerByte;
  if (size > largest) {
    return text::Format(kImageTooLargeText, {image.string(), std::to_string(size), job.device,
                                             std::to_string(largest)});
  }
  return {};
}

std::string CheckImage(const Job& job) {
  const std::filesystem::path image = job.ImagePath();
  // A FIFO would be waited on and a device read for ever: only a regular file is opened.
  switch (data::InputFileStateOf(image.string())) {
    case data::InputFileState::Regular:
      break;
    case data::InputFileState::Missing:
      return text::Format(kImageUnreadableText, {image.string()});
    case data::InputFileState::Folder:
    case data::InputFileState::Special:
      return text::Format(kImageNotAFileText, {image.string()});
  }
  const auto crc = FileCrc32(image);
  if (!crc) return text::Format(kImageUnreadableText, {image.string()});
  // The image's CRC-32 must equal the one the job recorded; a difference reports both values.
  if (*crc != job.imageCrc32) {
    return text::Format(kImageChangedText, {Crc32Text(job.imageCrc32), Crc32Text(*crc)});
  }
  return {};
}

std::string CheckSerialField(const Job& job, const data::DataBuff& image) {
  // With no serial field, or with overwrite set, the image's bytes there do not matter. Otherwise
  // every byte the serial will cover must be 0xFF, and the first other byte is reported with its
  // address; the scan stops at the image's end.
  if (!job.serial || job.serial->overwrite) return {};
  const std::uint64_t from = job.serial->address;
  const std::uint64_t to = std::min<std::uint64_t>(from + job.serial->size, image.size());
  for (std::uint64_t address = from; address < to; ++address) {
    if (image[static_cast<std::size_t>(address)] == 0xFF) continue;
    char where[24];
    std::snprintf(where, sizeof where, "0x%04llX", static_cast<unsigned long long>(address));
    char value[8];
    std::snprintf(value, sizeof value, "0x%02X", image[static_cast<std::size_t>(address)]);
    return text::Format(kSerialOverImageText, {where, value});
  }
  return {};
}

// now is a public callable that starts as UtcNow; the job's CRC text is formatted once here for
// every chip.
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
    // Example: a last of 99999 with a format whose largest value in the field's size is 65535
    // gives a range ending at 65535.
    range.last = std::min(job_.serial->last.value_or(largest), largest);
  }
  return range;
}

// The checks run in order and the first message wins: selected device, steps, image file and CRC,
// serial field inside the device, then blank serial bytes in the session's buffer.
std::string ChipRunner::Check() const {
  const auto* device =
      devices::FindDeviceByIndex(session_.deviceTable, session_.device.SelectedDeviceIndex);
  const std::string current = device != nullptr ? device->DeviceName : std::string();
  if (current != job_.device) return text::Format(kWrongDeviceText, {job_.device, current});
  if (std::string error = CheckSteps(job_, session_.edition, session_.autoExec); !error.empty()) {
    return error;
  }
  if (std::string error = CheckImage(job_); !error.empty()) return error;
  // The sum is taken in 64 bits, so address plus size cannot wrap before the comparison.
  if (job_.serial && static_cast<std::uint64_t>(job_.serial->address) + job_.serial->size >
                         static_cast<std::uint64_t>(session_.device.DeviceCapacity)) {
    return text::Tr(kSerialOutsideText);
  }
  return CheckSerialField(job_, session_.buffer);
}

std::optional<std::uint64_t> ChipRunner::NextSerial(std::string& error) {
  // A serial leased ahead is shown before the store is asked, and Peek only looks: nothing is
  // reserved here.
  if (!leased_.empty()) return leased_.front();
  return store_.Peek(Range(), error);
}

Reservation ChipRunner::ReserveWaiting(const ChipStart& start) {
  // More than one number is leased only with both a spool and a lease size in the job; otherwise
  // one.
  const int count = spool != nullptr && job_.lease ? *job_.lease : 1;
  // told makes the wait message appear once per wait, and the store-back message only after it was
  // shown.
  bool told = false;
  for (;;) {
    const Reservation reservation = store_.Lease(Range(), start, count);
    // Returns at once on a serial, on a failure other than an unreachable store, without a spool,
    // or on a stop; only an unreachable store with a spool is waited on.
    if (reservation.serial || !reservation.unreachable || spool == nullptr ||
        session_.stop.Requested()) {
      if (told && reservation.serial) said(text::Tr(kStoreBackText));
      return reservation;
    }
    // The chip before is in the spool; no new one is taken until the store answers.
    if (!told) said(text::Format(kStoreWaitText, {store_.Name() + ": " + reservation.error}));
    told = true;
    // The wait is not cut short by a stop; the stop is looked at once it ends.
    platform::DelayMs(session_.machine.timing, storeRetryMs);
    if (session_.stop.Requested()) return reservation;
    // Between tries the spooled outcomes are offered to the store again, so they go in as soon as
    // it answers.
    spool->Deliver(store_);
  }
}

void ChipRunner::Record(ChipOutcome& outcome, const ChipEnd& end) {
  if (spool != nullptr) {
    // Durable here before the chip is reported; the store may follow later.
    if (std::string error = spool->Append(SpooledOutcome{job_.name, *outcome.serial, end});
        !error.empty()) {
      outcome.storeError = text::Format(kNotRecordedText, {error});
      return;
    }
    // Delivery is tried right after each append. Refused lines are joined with semicolons and
    // point to the spool's .refused file; outcomes merely left waiting are reported as spooled,
    // not as errors.
    const SpoolDelivery delivery = spool->Deliver(store_);
    if (!delivery.refused.empty()) {
      std::string refused;
      for (const std::string& line : delivery.refused)
        refused += (refused.empty() ? "" : "; ") + line;
      outcome.storeError = text::Format(
          kOutcomeRefusedText, {store_.Name() + ": " + refused, spool->path() + ".refused"});
    } else if (delivery.remaining > 0) {
      outcome.spooled = text::Format(
          kOutcomeSpooledText,
          {std::to_string(*outcome.serial), store_.Name() + ": " + delivery.unreachable});
    }
    return;
  }
  std::string error = store_.Record(job_.name, *outcome.serial, end);
  // A store held for a moment by another station's write gets a few more tries, a short wait
  // apart, before the chip is reported unrecorded.
  constexpr int kRecordRetries = 3;
  constexpr int kRecordRetryMs = 200;
  // Without a spool: one try and up to three retries a little over 200 ms apart, so a little over
  // 600 ms of waiting at most before the outcome is reported unrecorded.
  for (int retry = 0; !error.empty() && retry < kRecordRetries; ++retry) {
    platform::DelayMs(session_.machine.timing, kRecordRetryMs);
    error = store_.Record(job_.name, *outcome.serial, end);
  }
  if (!error.empty()) {
    outcome.storeError = text::Format(kNotRecordedText, {store_.Name() + ": " + error});
  }
}

std::string ChipRunner::EndRun(bool waitForStore) {
  // Without a spool nothing is held back, so there is nothing to void or deliver.
  if (spool == nullptr) return {};
  std::string left;
  const auto add = [&left](const std::string& line) { left += (left.empty() ? "" : "\n") + line; };
  // Each leased number no chip used is appended with voided set and the current time; the first
  // failing append ends the loop and is reported.
  for (const std::uint64_t serial : leased_) {
    ChipEnd end;
    end.voided = true;
    end.finished = now();
    if (std::string error = spool->Append(SpooledOutcome{job_.name, serial, end}); !error.empty()) {
      add(text::Format(kNotRecordedText, {error}));
      break;
    }
  }
  // The leases are dropped even after a failed append.
  leased_.clear();
  bool told = false;
  std::vector<std::string> refused;
  // What this station could not send; another's outcome appended meanwhile is that one's.
  std::size_t count = 0;
  for (;;) {
    SpoolDelivery delivery = spool->Deliver(store_);
    refused.insert(refused.end(), delivery.refused.begin(), delivery.refused.end());
    count = delivery.remaining;
    // Without waitForStore one delivery is tried; with it the loop retries every storeRetryMs
    // until nothing remains or a stop is asked.
    if (delivery.remaining == 0 || !waitForStore || session_.stop.Requested()) break;
    if (!told) said(text::Format(kStoreWaitText, {store_.Name() + ": " + delivery.unreachable}));
    told = true;
    platform::DelayMs(session_.machine.timing, storeRetryMs);
    if (session_.stop.Requested()) break;
  }
  if (told && count == 0) said(text::Tr(kStoreBackText));
  if (!refused.empty()) {
    std::string lines;
    for (const std::string& line : refused) lines += (lines.empty() ? "" : "; ") + line;
    add(text::Format(kOutcomeRefusedText,
                     {store_.Name() + ": " + lines, spool->path() + ".refused"}));
  }
  // A nonzero count names the command line that flushes the spool later.
  if (count > 0) {
    add(text::Format(kSpoolLeftText,
                     {std::to_string(count), session_.edition.programName + " --batch --results " +
                                                 store_.Name() + " --flush-results"}));
  }
  // The messages are joined one per line; an empty result means nothing was refused and nothing is
  // left.
  return left;
}

ChipOutcome ChipRunner::Refuse(std::string message) const {
  ChipOutcome outcome;
  outcome.kind = ChipOutcome::Kind::Refused;
  outcome.message = std::move(message);
  return outcome;
}

// The port is named both as Com plus its number and by its device path.
std::string ChipRunner::LinkLostWords() const {
  const std::uint8_t port = session_.commPort.CurrentCommPort();
  return text::Format(kLinkLostText,
                      {"Com" + std::to_string(port), session_.commPort.PathOf(port)});
}

// linkLost_ stays true while reconnecting fails, so each following RunNextChip tries again.
bool ChipRunner::Reconnect() {
  linkLost_ = !ReconnectLink(session_);
  return !linkLost_;
}

ChipOutcome ChipRunner::RunNextChip() {
  // A reconnect is tried only when it is enabled and an earlier chip left the link lost.
  if (reconnectLostLink && linkLost_ && !Reconnect()) {
    // The station is down, not the chip: nothing is reserved or charged.
    ChipOutcome outcome = Refuse(app::FailureWords(session_.lastFailure));
    outcome.kind = ChipOutcome::Kind::StationFailed;
    outcome.failure = session_.lastFailure;
    outcome.failedStep = "online";
    outcome.linkLost = LinkLostWords();
    return outcome;
  }
  const std::string started = now();
  // The caller's trace supplies the other start fields; station, device, image CRC and start time
  // are filled in here.
  ChipStart start = trace;
  start.station = station_;
  start.device = job_.device;
  start.imageCrc32 = crcText_;
  start.started = started;
  std::uint64_t serial = 0;
  // A leased number is used without asking the store.
  if (!leased_.empty()) {
    serial = leased_.front();
    leased_.pop_front();
  } else {
    const Reservation reservation = ReserveWaiting(start);
    // An exhausted range gives a Refused outcome, which ExitStatusOf maps to a plain failure.
    if (reservation.exhausted) return Refuse(text::Tr(kRangeUsedUpText));
    if (!reservation.serial) {
      // The store is the station's: no chip is charged with it.
      ChipOutcome outcome =
          Refuse(text::Format(kStoreUnusableText, {store_.Name() + ": " + reservation.error}));
      outcome.kind = ChipOutcome::Kind::StationFailed;
      return outcome;
    }
    serial = *reservation.serial;
    if (!reservation.serials.empty()) {
      // All but the first of the reserved serials wait in leased_ for the chips that follow.
      leased_.assign(reservation.serials.begin() + 1, reservation.serials.end());
    }
  }
  ChipOutcome outcome;
  outcome.serial = serial;
  outcome.start = start;
  // Watchers hear the serial before any step runs, so a chip that fails still shows its number.
  chipStarted(serial);

  // Each chip starts from a fresh copy of the session's buffer, so one chip's serial never carries
  // into the next chip's image.
  chipImage_ = session_.buffer;
  if (job_.serial) {
    // The range was checked against the format when the job was read.
    const auto bytes = EncodeSerial(serial, job_.serial->format, job_.serial->size);
    // No encoding leaves the field as the image has it; otherwise the bytes land at the field's
    // address, which Check() kept inside the device's capacity.
    if (bytes) std::copy(bytes->begin(), bytes->end(), chipImage_.data() + job_.serial->address);
  }
  StepsRun run;
  {
    const BufferSwap swap(session_.buffer, chipImage_);
    run = RunSteps();
  }
  // A failure seen while a stop is asked counts as Stopped; a run with no failure stays Passed
  // even then.
  outcome.kind = KindOf(run.failure, session_.stop.Requested());
  outcome.failedStep = run.failedStep;
  outcome.failure = run.failure;
  if (run.failure) outcome.message = app::FailureWords(run.failure);
  // A station fault marks the link lost so that the next chip can reconnect first, and the
  // reporter's port label is refreshed.
  if (outcome.kind == ChipOutcome::Kind::StationFailed) {
    linkLost_ = true;
    outcome.linkLost = LinkLostWords();
    session_.reporter.SetPortLabel(PortLabelOf(session_));
  }
  return Finish(std::move(outcome), run);
}

ChipRunner::StepsRun ChipRunner::RunSteps() {
  // The chip's steps follow one another with nothing owed between them: the line is waited on
  // for quiet once, after the last.
  protocol::DeviceProtocol* protocol = session_.protocol.get();
  // BeginSequence and EndSequence bracket all the steps. EndSequence's quiet-line check runs even
  // after a failed step, but its failure counts only when the steps passed, and it is then charged
  // to the last step.
  if (protocol != nullptr) protocol->BeginSequence();
  StepsRun run = RunStepsInSequence();
  if (protocol == nullptr) return run;
  link::Result quiet = protocol->EndSequence();
  if (!run.failure && !quiet) {
    run.failure = quiet.failure();
    run.failedStep = job_.steps.empty() ? std::string() : job_.steps.back();
  }
  return run;
}

ChipRunner::StepsRun ChipRunner::RunStepsInSequence() {
  StepsRun run;
  // Cleared so that a signature read on the last chip is not reported for this one.
  session_.chipSignature.clear();
  for (const std::string& step : job_.steps) {
    // A stop seen before a step charges that step with the session's last failure cause.
    if (app::EndedByStop(session_)) {
      run.failure = session_.lastFailure.cause();
      run.failedStep = step;
      return run;
    }
    const app::CommandRow* word = StepRow(step, session_.edition);
    if (session_.innerStepStarted) session_.innerStepStarted(step);
    // Check() refused a job whose steps are not all words.
    const link::Result result = word != nullptr ? app::RunBatchWord(session_, *word, 0)
                                                : link::Result(link::FailureKind::Other);
    if (session_.innerStepEnded) session_.innerStepEnded(static_cast<bool>(result));
    if (!result) {
      run.failure = result.failure();
      run.failedStep = step;
      return run;
    }
    // A later write voids an earlier proof, and a proving word stores the device checksum's
    // CRC-32; a word that both writes and proves keeps its own checksum.
    if (word->writesTheData) run.provenCrc32.reset();
    if (app::ProvesTheChip(session_, *word)) run.provenCrc32 = app::DeviceChecksum(session_).crc32;
  }
  return run;
}

ChipOutcome ChipRunner::Finish(ChipOutcome outcome, const StepsRun& run) {
  // Station faults count neither as passed nor as failed; a stopped chip counts as failed.
  const bool passed = outcome.kind == ChipOutcome::Kind::Passed;
  if (passed) {
    ++passed_;
  } else if (outcome.kind != ChipOutcome::Kind::StationFailed) {
    ++failed_;  // the yield counts chips, not the station's faults
  }
  const link::Failure& failure = outcome.failure;
  ChipEnd end;
  end.passed = passed;
  end.finished = now();
  end.failedStep = outcome.failedStep;
  end.stationFault = outcome.kind == ChipOutcome::Kind::StationFailed;
  if (failure) {
    // One language for the whole record, whatever each station speaks.
    const text::TranslatorScope language(recordLanguage);
    end.message = app::FailureWords(failure);
    end.failureKind = std::string(link::KindName(failure.kind));
    end.failureAddress = failure.address;
    // A wrong signature records the expected and read signature strings; any other failure records
    // its expected and found bytes in 0xNN form, or nothing.
    if (failure.kind == link::FailureKind::WrongSignature) {
      end.expected = session_.device.ExpectedSignature;
      end.found = session_.chipSignature;
    } else {
      end.expected = HexByte(failure.expected);
      end.found = HexByte(failure.found);
    }
  }
  // A signature checked on this chip earlier in the run is the selected device's.
  end.signature = !session_.chipSignature.empty()    ? session_.chipSignature
                  : session_.device.SignatureChecked ? session_.device.ExpectedSignature
                                                     : std::string();
  // The chip's CRC is recorded only for a passed chip whose last write was followed by a proof.
  if (passed && run.provenCrc32) end.chipCrc32 = Crc32Text(*run.provenCrc32);
  outcome.end = end;
  // Record may set storeError or spooled on the outcome before it is returned.
  Record(outcome, end);
  return outcome;
}

}  // namespace corvane::production
