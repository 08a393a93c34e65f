#pragma once

#include <string>

#include "app/session/own_settings.h"

#include "protocol/transfer_plan.h"

namespace corvane::app {

class Session;

// The window's item in 选项 and the automatic options dialog's check box.
inline constexpr const char* kSparseTransferCaption = "跳过空白数据块";
inline constexpr const char* kSparseTransferKey = "SparseTransfer";
// Follows a successful program's text when no verify has proved the skipped blocks blank.
inline constexpr const char* kSkippedNotCheckedText = "（跳过的空白数据块未经检查）";

// The plan the program and verify commands hand to the protocol: the whole capacity, or with
// the option on, the blocks of the buffer that hold data.
protocol::TransferPlan CapacityPlan(const Session& session);

// A sparse program's box when a run it would skip is not blank: nobody erased the chip first.
std::string SkippedRunNotErasedText(const protocol::AddressRange& run);

// Program and verify of the device's capacity, along CapacityPlan when the option is on and
// exactly as ever when it is off. A sparse program that this run has not seen preceded by an
// erase and a passed blank check proves each run it skips blank first, and programs nothing
// when one is not.
bool ProgramCapacity(Session& session);
bool VerifyCapacity(Session& session);

// `success` as it is, or with the reminder when the plan skipped blocks and no verify follows.
std::string ProgramSuccessText(const Session& session, const char* success, bool verifyFollows);

// What the chip is known to hold, after an erase and after a blank check of the whole device.
void NoteErase(Session& session, bool erased);
void NoteBlankCheck(Session& session, bool blank);

// The window's remembered choice: read at start-up, written whenever it changes.
void LoadSparseTransfer(Session& session);
void SetSparseTransfer(Session& session, bool on);

}  // namespace corvane::app
