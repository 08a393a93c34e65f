/*
 * Saves a chosen address range of the buffer to a file. The user is asked for START:LENGTH, which
 * defaults to the whole device, and the range is parsed. The user then picks a file, and
 * SaveProgramFile does the writing. The outcome is shown on the operation line.
 */
#include "gui/windows/save_range.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <cstdio>
#include <string>

#include "app/commands/file_commands.h"
#include "app/session/session.h"
#include "app/texts/file_texts.h"
#include "data/file_formats.h"
#include "gui/common/gui_texts.h"
#include "gui/common/qt_text.h"
#include "gui/windows/frm_job.h"
#include "text/text.h"

namespace corvane::gui {

void SaveRangeFromWindow(QWidget* parent, app::Session& session) {
  char whole[32];
  // The default covers the whole device: a capacity of 0x8000 gives "0x0000:0x8000". A negative
  // capacity is clamped to 0.
  std::snprintf(whole, sizeof whole, "0x0000:0x%04X",
                static_cast<unsigned>(std::max(session.device.DeviceCapacity, 0)));
  bool ok = false;
  const QString asked =
      QInputDialog::getText(parent, Caption(kSaveRangeCaption), Caption(kSaveRangePrompt),
                            QLineEdit::Normal, QString::fromLatin1(whole), &ok);
  if (!ok) return;
  const std::string range = asked.trimmed().toStdString();
  // Without a colon the whole text is parsed as the start and the length stays empty, so such
  // input is rejected below.
  const std::size_t colon = range.find(':');
  const auto start = data::ParseAddress(range.substr(0, colon));
  const auto length =
      colon == std::string::npos ? std::nullopt : data::ParseAddress(range.substr(colon + 1));
  // A zero length is refused too: "0x100:0" is reported as a bad range.
  if (!start || !length || *length == 0) {
    ShowError(session, text::Format(kSaveRangeBad, {range}));
    return;
  }
  const QString path =
      QFileDialog::getSaveFileName(parent, Caption(kSaveRangeCaption), QStringLiteral("part.hex"),
                                   Caption(data::SaveDialogFilter()));
  // An empty path means the file dialog was cancelled.
  if (path.isEmpty()) return;
  const std::string target = path.toStdString();
  // The checks and the writer batch mode's --save uses; each tells its own failure.
  if (!app::SaveProgramFile(session, target, *start, *length)) {
    session.view().SetOperationLine(text::Tr(app::kSaveFailedText));
    return;
  }
  session.view().SetOperationLine(text::Format(app::kSavedText, {std::to_string(*length), target}));
}

}  // namespace corvane::gui
