/*
 * Scans the command table for the first row whose batch word, or that word's step name, equals the
 * step; rows with no batch word are skipped, and no match shows the step unchanged.
 */
#include "gui/common/step_names.h"

#include "app/batch/json_events.h"
#include "app/commands/commands.h"
#include "gui/common/qt_text.h"
#include "text/text.h"

namespace corvane::gui {

QString StepCaption(const std::string& step) {
  for (const app::CommandRow& row : app::CommandTable()) {
    if (row.batchWord.empty()) continue;
    if (row.batchWord == step || app::StepNameOf(row.batchWord) == step) {
      return Caption(text::Tr(row.caption));
    }
  }
  return Caption(step);
}

}  // namespace corvane::gui
