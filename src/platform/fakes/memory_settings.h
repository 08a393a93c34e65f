/*
 * In-memory settings for tests, one entry per (application, section, key): Set overwrites any
 * earlier value for that triple, and Get answers nullopt for a triple never set.
 */
#pragma once

#include <map>
#include <string>
#include <tuple>

#include "platform/settings_store.h"

namespace corvane::platform::fakes {

class MemorySettings : public SettingsStore {
 public:
  std::optional<std::string> Get(const std::string& application, const std::string& section,
                                 const std::string& key) const override {
    // All three strings form the key, so the same key name under another section or application is
    // a separate entry.
    auto it = values.find({application, section, key});
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  void Set(const std::string& application, const std::string& section, const std::string& key,
           const std::string& value) override {
    values[{application, section, key}] = value;
  }

  std::map<std::tuple<std::string, std::string, std::string>, std::string> values;
};

}  // namespace corvane::platform::fakes
