#pragma once

#include <QString>
#include <string>

namespace corvane::gui {

// A step's stable name ("erase", "blank_check", the --json events' and the job's) in the
// interface's language: its command's caption where a command word has that step, else the
// name as it stands.
QString StepCaption(const std::string& step);

}  // namespace corvane::gui
