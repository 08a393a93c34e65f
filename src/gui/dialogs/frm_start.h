#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace corvane::app {
class Session;
class Dialogs;
}  // namespace corvane::app

namespace corvane::gui {

// FrmStart after a failed start-up test: go on, configure the port, or retry.
class FrmStart : public QDialog {
  Q_OBJECT

 public:
  FrmStart(app::Session& session, app::Dialogs& dialogs, QWidget* parent);

  // The close box and Escape; ignored while a retry or the port set-up runs.
  void reject() override;

 private:
  void Retry();
  void Setup();
  void SetBusy(bool busy);

  app::Session& session_;
  app::Dialogs& dialogs_;
  bool busy_ = false;
  QPushButton* cmdOnLineOK_;
  QPushButton* cmdSetup_;
  QPushButton* cmdOnLineRetry_;
};

// corvane_prog_at29c256's FrmStart: "testing" until ShowFailure, then the red notice and "确定".
class FrmStartNotice : public QDialog {
  Q_OBJECT

 public:
  explicit FrmStartNotice(QWidget* parent);
  void ShowFailure();

 private:
  QLabel* lblSysInfo_;
  QLabel* lblErrDisp_;
  QPushButton* cmdCheckErr_;
};

}  // namespace corvane::gui
