#pragma once

#include <QMessageBox>
#include <memory>
#include <utility>
#include <vector>

#include "platform/main_view.h"

namespace corvane::gui {

// A message box exactly as asked for: text, title (trailing blanks kept), icon and buttons in
// the order asked, captioned in the program's language, the first one the default.
class MessageBox {
 public:
  MessageBox(const platform::MessageRequest& request, QWidget* parent);

  QMessageBox& box() { return *box_; }
  // The buttons in order with the answer each gives.
  const std::vector<std::pair<QAbstractButton*, platform::MessageAnswer>>& buttons() const {
    return buttons_;
  }
  // The answer for a clicked button; a box closed without one gives its escape button's answer.
  platform::MessageAnswer AnswerFor(const QAbstractButton* clicked) const;
  // Runs the box modally.
  platform::MessageAnswer Run();

 private:
  std::unique_ptr<QMessageBox> box_;
  std::vector<std::pair<QAbstractButton*, platform::MessageAnswer>> buttons_;
};

// Builds, runs and answers one box.
platform::MessageAnswer RunMessageBox(const platform::MessageRequest& request, QWidget* parent);

}  // namespace corvane::gui
