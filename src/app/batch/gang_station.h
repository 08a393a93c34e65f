#pragma once

#include <string>

namespace corvane::app {

// One programmer of a gang: the port as --port takes it ("5" or a device path) and the name
// its output lines and summary carry ("Com5", or the path). Apart from the gang's runner so
// that the command line's options can hold a list of them.
struct GangStation {
  std::string port;
  std::string label;
  bool operator==(const GangStation&) const = default;
};

}  // namespace corvane::app
