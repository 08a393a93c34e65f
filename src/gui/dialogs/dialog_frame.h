#pragma once

#include <QBoxLayout>
#include <QDialog>
#include <QLayout>
#include <QPushButton>

#include "gui/common/gui_texts.h"
#include "gui/common/language.h"

namespace corvane::gui {

// The frame every dialog of the program has: a title and a close box, no minimise or maximise
// button, its size fixed by its contents.
inline void FixDialogFrame(QDialog& dialog) {
  dialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowCloseButtonHint);
  if (dialog.layout() != nullptr) dialog.layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// The 确定 and 取消 row under a dialog's controls, centred or, with `apart`, at the two
// sides. OK is the default button and is returned for the caller's handler; Cancel rejects.
inline QPushButton* AddOkCancelRow(QDialog& dialog, QBoxLayout& layout, const char* okName,
                                   const char* cancelName, bool apart = false) {
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(&dialog);
  SetTextFollowing(ok, kOkCaption);
  ok->setObjectName(okName);
  ok->setDefault(true);
  auto* cancel = new QPushButton(&dialog);
  SetTextFollowing(cancel, kCancelCaption);
  cancel->setObjectName(cancelName);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  if (!apart) buttons->addStretch(1);
  buttons->addWidget(ok);
  if (apart) buttons->addStretch(1);
  buttons->addWidget(cancel);
  if (!apart) buttons->addStretch(1);
  layout.addLayout(buttons);
  return ok;
}

}  // namespace corvane::gui
