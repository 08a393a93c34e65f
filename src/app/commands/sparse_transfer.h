#pragma once

#include <string>

#include "link/failure.h"
#include "protocol/transfer_plan.h"
#include "text/text.h"

namespace corvane::app {

class Session;

// The plan the program and verify commands hand to the protocol: the whole capacity, or with
// the option on, the blocks of the buffer that hold data.
protocol::TransferPlan CapacityPlan(const Session& session);

// Program and verify of the device's capacity, along CapacityPlan when the option is on and
// exactly as ever when it is off. A sparse program that this run has not seen preceded by an
// erase and a passed blank check proves each run it skips blank first, and programs nothing
// when one is not. Either records its failure in the session.
bool ProgramCapacity(Session& session);
bool VerifyCapacity(Session& session);

// `success` as it is, or with the reminder when the plan skipped blocks and no verify follows.
std::string ProgramSuccessText(const Session& session, const text::Text& success,
                               bool verifyFollows);

// What the chip is known to hold, after an erase and after a blank check of the whole device.
void NoteErase(Session& session, bool erased);
void NoteBlankCheck(Session& session, bool blank);

}  // namespace corvane::app
