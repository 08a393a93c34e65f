#pragma once

#include <optional>
#include <string>

namespace corvane::platform {

// A per-user text store keyed by application, section and key.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::optional<std::string> Get(const std::string& application, const std::string& section,
                                         const std::string& key) const = 0;
  virtual void Set(const std::string& application, const std::string& section,
                   const std::string& key, const std::string& value) = 0;
};

}  // namespace corvane::platform
