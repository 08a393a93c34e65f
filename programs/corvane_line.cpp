// corvane_line: a line of stations run from elsewhere, through an HTTP API, metrics and a
// dashboard.
#include <QCoreApplication>
#include <string>
#include <vector>

#include "line/server/line_server.h"

int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  std::vector<std::string> args(argv + 1, argv + argc);
  return corvane::line::RunLineServer(args);
}
