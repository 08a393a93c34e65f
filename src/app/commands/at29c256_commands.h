#pragma once

#include <cstdint>
#include <optional>

namespace corvane::app {
class Session;
}

namespace corvane::app {

// corvane_prog_at29c256's automatic sequence: every step, in order; a failed step does not stop
// the later ones. True when every step succeeded.
bool FixedAutoSequence(app::Session& session);

// Runs the verify command count + 1 times, showing the pass number first. With no count (not a
// number, or outside 0 to 255) no pass runs and the user is told why. True when every pass
// verified.
bool VerifyMuchTimes(app::Session& session, std::optional<std::uint8_t> count);

}  // namespace corvane::app
