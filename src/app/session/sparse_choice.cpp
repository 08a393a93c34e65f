/*
 * Reads and writes the sparse-transfer choice in the own settings section under the edition's
 * settings application, keeping session.sparseTransfer in step with it.
 */
#include "app/session/sparse_choice.h"

#include "app/session/own_settings.h"
#include "app/session/session.h"
#include "app/session/setting_number.h"

namespace corvane::app {

void LoadSparseTransfer(Session& session) {
  const auto text = session.machine.settings.Get(session.edition.settingsApplication,
                                                 kOwnSettingsSection, kSparseTransferKey);
  // An absent key or text such as "abc" parses as 0 and leaves the option off; " 1", as
  // SetSparseTransfer writes it, turns it on.
  session.sparseTransfer = text && ParseSettingNumber(*text) != 0;
}

void SetSparseTransfer(Session& session, bool on) {
  session.sparseTransfer = on;
  session.machine.settings.Set(session.edition.settingsApplication, kOwnSettingsSection,
                               kSparseTransferKey, FormatSettingNumber(on ? 1 : 0));
}

}  // namespace corvane::app
