#pragma once

#include <string>

#include "platform/settings_store.h"

namespace corvane::platform::qt {

// Per-user QSettings under the organisation "Corvane" and the given application name, the
// section as group and the key as key. Values are stored as the text given.
class QtSettingsStore : public SettingsStore {
 public:
  static constexpr const char* kOrganisation = "Corvane";

  std::optional<std::string> Get(const std::string& application, const std::string& section,
                                 const std::string& key) const override;
  void Set(const std::string& application, const std::string& section, const std::string& key,
           const std::string& value) override;
};

}  // namespace corvane::platform::qt
