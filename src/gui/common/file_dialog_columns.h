#pragma once

class QFileDialog;

namespace corvane::gui {

// Qt's own file dialog writes sizes and dates in the system's locale, whatever the interface
// speaks, and sizes its date column for a short American date. This gives `dialog` columns in the
// interface's locale (QLocale's default, which the language switch sets) wide enough for their
// words. Does nothing to a desktop's native dialog, nor twice to the same one.
void FitFileDialogColumns(QFileDialog& dialog);

}  // namespace corvane::gui
