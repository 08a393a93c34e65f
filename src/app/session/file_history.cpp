/*
 * Keeps a newest-first list of program files, and the folder of the last one, in the settings
 * store under the session's settings application and the own section. The list lives in numbered
 * keys RecentFile1 to RecentFile6, since RecentKey turns index 0 into RecentFile1. RecentFiles
 * reads the list back. RememberFile and ForgetRecentFile edit a copy of it and rewrite every slot
 * through WriteRecent. Read turns an absent key into an empty string, so empty means both "none"
 * and "never set".
 */
#include "app/session/file_history.h"

#include <algorithm>

#include "app/session/session.h"
#include "data/program_file.h"

namespace corvane::app {

namespace {

constexpr const char* kLastFolderKey = "LastFolder";

std::string RecentKey(std::size_t i) {
  return "RecentFile" + std::to_string(i + 1);
}

std::string Read(const Session& session, const std::string& key) {
  return session.machine.settings.Get(session.edition.settingsApplication, kOwnSettingsSection, key)
      .value_or(std::string());
}

void Write(Session& session, const std::string& key, const std::string& value) {
  session.machine.settings.Set(session.edition.settingsApplication, kOwnSettingsSection, key,
                               value);
}

std::string FolderOf(const std::string& path) {
  const std::u8string text = data::PathFromUtf8(path).parent_path().u8string();
  return std::string(text.begin(), text.end());
}

void WriteRecent(Session& session, const std::vector<std::string>& files) {
  for (std::size_t i = 0; i < kRecentFileCount; ++i) {
    const std::string value = i < files.size() ? files[i] : std::string();
    // Keys never used stay absent.
    if (value.empty() && Read(session, RecentKey(i)).empty()) continue;
    Write(session, RecentKey(i), value);
  }
}

}  // namespace

std::string LastFolder(const Session& session) {
  return Read(session, kLastFolderKey);
}

std::vector<std::string> RecentFiles(const Session& session) {
  std::vector<std::string> files;
  for (std::size_t i = 0; i < kRecentFileCount; ++i) {
    std::string path = Read(session, RecentKey(i));
    // Empty slots and paths already taken from an earlier key are skipped, so a gap or a repeat in
    // the settings never shows; the earlier key's position wins.
    if (!path.empty() && std::find(files.begin(), files.end(), path) == files.end()) {
      files.push_back(std::move(path));
    }
  }
  return files;
}

void RememberFile(Session& session, const std::string& path) {
  std::vector<std::string> files = RecentFiles(session);
  // Erasing first moves a path that is already listed to the front instead of listing it twice;
  // with six files and a new seventh, the oldest falls off at the resize.
  std::erase(files, path);
  files.insert(files.begin(), path);
  if (files.size() > kRecentFileCount) files.resize(kRecentFileCount);
  WriteRecent(session, files);
  const std::string folder = FolderOf(path);
  // A bare file name has an empty parent path and would otherwise wipe the saved folder.
  if (!folder.empty()) Write(session, kLastFolderKey, folder);
}

void ForgetRecentFile(Session& session, const std::string& path) {
  std::vector<std::string> files = RecentFiles(session);
  std::erase(files, path);
  WriteRecent(session, files);
}

}  // namespace corvane::app
