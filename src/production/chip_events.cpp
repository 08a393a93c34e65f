/*
 * Turns one chip's outcome and its job into the chip-end event of --json. The result word is
 * picked from the outcome's kind and the end's stationFault flag, and the row is built as named
 * columns, with empty text carried as an empty Value.
 */
#include "production/chip_events.h"

namespace corvane::production {

app::ChipEnd ChipEventOf(const ChipOutcome& outcome, const Job& job) {
  app::ChipEnd chip;
  chip.serial = outcome.serial;
  // The result is pass, stopped, error when the end was a station fault, and fail otherwise; a
  // kind other than Passed or Stopped is sorted only by stationFault.
  chip.result = outcome.kind == ChipOutcome::Kind::Passed    ? "pass"
                : outcome.kind == ChipOutcome::Kind::Stopped ? "stopped"
                : outcome.end.stationFault                   ? "error"
                                                             : "fail";
  chip.failedStep = outcome.failedStep;
  chip.message = outcome.end.message;
  const auto text = [](const std::string& value) {
    return value.empty() ? app::ChipColumn::Value() : app::ChipColumn::Value(value);
  };
  // The result column never says stopped: a stopped chip's row is written as fail, while
  // chip.result keeps stopped for the event itself.
  chip.columns = {
      {"serial",
       outcome.serial ? app::ChipColumn::Value(*outcome.serial) : app::ChipColumn::Value()},
      {"result", chip.result == "stopped" ? "fail" : chip.result},
      {"job", job.name},
      {"station", text(outcome.start.station)},
      {"device", text(outcome.start.device)},
      {"image_crc32", text(outcome.start.imageCrc32)},
      {"started", text(outcome.start.started)},
      {"finished", text(outcome.end.finished)},
      {"failed_step", text(outcome.end.failedStep)},
      {"message", text(outcome.end.message)},
      {"job_sha256", text(outcome.start.jobSha256)},
      {"program", text(outcome.start.program)},
      {"version", text(outcome.start.version)},
      {"operator", text(outcome.start.operatorName)},
      {"simulated", outcome.start.simulated},
  };
  return chip;
}

}  // namespace corvane::production
