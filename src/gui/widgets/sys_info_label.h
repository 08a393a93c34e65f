#pragma once

#include <QLabel>
#include <QString>

namespace corvane::gui {

// lblSysInformationDisp: three lines, the first the full path of the file opened. A path too
// long for the label loses its middle, so folder and file name both stay in sight; the tool
// tip holds the whole path, then a note of its own (the buffer's checksum).
class SysInfoLabel : public QLabel {
  Q_OBJECT

 public:
  explicit SysInfoLabel(QWidget* parent = nullptr);

  // Lines separated by line feeds.
  void SetLines(const QString& text);
  // Shown in the tool tip below the path.
  void SetNote(const QString& note);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Fit();

  QString lines_;
  QString note_;
};

}  // namespace corvane::gui
