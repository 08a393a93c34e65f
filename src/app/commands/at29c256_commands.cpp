/*
 * Holds the two commands the corvane_prog_at29c256 program has of its own. One runs the fixed
 * automatic sequence through the shared runner. The other repeats the verify command, stopping
 * early on a stop request or a fault.
 */
#include "app/commands/at29c256_commands.h"

#include <string>

#include "app/commands/auto_sequence.h"
#include "app/commands/device_commands.h"
#include "app/session/session.h"
#include "app/texts/device_command_texts.h"
#include "text/text.h"

namespace corvane::app {

bool FixedAutoSequence(app::Session& session) {
  return RunAutoSequence(session, StepsOf(AutoSequence::Fixed));
}

bool VerifyMuchTimes(app::Session& session, std::optional<std::uint8_t> count) {
  platform::MainView& view = session.view();
  if (!count) {
    view.ShowMessage({text::Tr(kBadVerifyCountText), text::Tr(session.edition.title),
                      platform::MessageIcon::Warning});
    return false;
  }
  bool allVerified = true;
  // Passes are numbered from 0 and include count itself, so a count of 2 runs three verifies.
  // Because pass is an int, a count of 255 gives 256 passes without wrapping.
  for (int pass = 0; pass <= *count; ++pass) {
    if (app::EndedByStop(session)) {
      allVerified = false;
      break;
    }
    view.SetPassNumber(std::to_string(pass));  // the spinner shares this label
    const bool verified = app::VerifyCommand(session);
    allVerified = verified && allVerified;             // a failed pass does not stop the loop
    if (!verified && session.stop.Requested()) break;  // the pass has said where it stopped
    if (app::EndedByFault(session)) break;
  }
  view.SetPassNumber({});
  return allVerified;
}

}  // namespace corvane::app
