#pragma once

#include <QDialog>
#include <QLayout>

namespace corvane::gui {

// The frame every dialog of the program has: a title and a close box, no minimise or maximise
// button, its size fixed by its contents.
inline void FixDialogFrame(QDialog& dialog) {
  dialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowCloseButtonHint);
  if (dialog.layout() != nullptr) dialog.layout()->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace corvane::gui
