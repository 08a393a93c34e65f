#pragma once

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "temp_dir.h"

namespace corvane::testing {

// A tmpfs of a few KiB mounted on a fresh folder, to fill the disk on purpose. Mounting needs
// root (or CAP_SYS_ADMIN); `reason` says why when it could not be mounted.
class SmallFilesystem {
 public:
  explicit SmallFilesystem(std::size_t bytes) {
    const std::string options = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", folder_.PathOf("").c_str(), "tmpfs", 0, options.c_str()) == 0) {
      mounted_ = true;
    } else {
      reason_ = std::string("cannot mount a tmpfs (") + std::strerror(errno) + ")";
    }
  }
  ~SmallFilesystem() {
    if (mounted_) ::umount2(folder_.PathOf("").c_str(), MNT_DETACH);
  }
  SmallFilesystem(const SmallFilesystem&) = delete;
  SmallFilesystem& operator=(const SmallFilesystem&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& reason() const { return reason_; }
  std::string PathOf(std::string_view name) const { return folder_.PathOf(name); }
  std::size_t FileCount() const {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(PathOf(""))) {
      ++count;
    }
    return count;
  }

 private:
  TempDir folder_;
  bool mounted_ = false;
  std::string reason_;
};

}  // namespace corvane::testing
