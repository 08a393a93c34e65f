#pragma once

namespace corvane::app {

class Session;

inline constexpr const char* kSparseTransferKey = "SparseTransfer";

// Whether program and verify send only the blocks that hold data: the window's remembered
// choice, read at start-up and written whenever it changes.
void LoadSparseTransfer(Session& session);
void SetSparseTransfer(Session& session, bool on);

}  // namespace corvane::app
