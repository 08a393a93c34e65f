#pragma once

#include <string>

#include "app/own_settings.h"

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

// Program and verify of the device's capacity, along CapacityPlan when the option is on and
// exactly as ever when it is off.
bool ProgramCapacity(Session& session);
bool VerifyCapacity(Session& session);

// `success` as it is, or with the reminder when the plan skipped blocks and no verify follows.
std::string ProgramSuccessText(const Session& session, const char* success, bool verifyFollows);

// The window's remembered choice: read at start-up, written whenever it changes.
void LoadSparseTransfer(Session& session);
void SetSparseTransfer(Session& session, bool on);

}  // namespace corvane::app
