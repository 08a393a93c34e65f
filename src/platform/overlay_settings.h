#pragma once

#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "platform/settings_store.h"

namespace corvane::platform {

// Reads through to the user's own store, keeps every write to itself: a run that must not change
// the saved settings (the batch mode, the built-in emulator) still sees them.
class OverlaySettings : public SettingsStore {
 public:
  explicit OverlaySettings(const SettingsStore* base) : base_(base) {}

  std::optional<std::string> Get(const std::string& application, const std::string& section,
                                 const std::string& key) const override {
    if (auto it = written_.find({application, section, key}); it != written_.end()) {
      return it->second;
    }
    return base_ != nullptr ? base_->Get(application, section, key) : std::nullopt;
  }
  void Set(const std::string& application, const std::string& section, const std::string& key,
           const std::string& value) override {
    written_[{application, section, key}] = value;
  }

 private:
  const SettingsStore* base_;
  std::map<std::tuple<std::string, std::string, std::string>, std::string> written_;
};

}  // namespace corvane::platform
