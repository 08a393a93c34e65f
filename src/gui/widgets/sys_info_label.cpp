/*
 * Label whose first line is elided in its middle to fit the width, while the other lines stay as
 * given. SetLines, SetNote and every resize call Fit, which recomputes both the shown text and the
 * tool tip.
 */
#include "gui/widgets/sys_info_label.h"

#include <QFontMetrics>
#include <QResizeEvent>

namespace corvane::gui {

SysInfoLabel::SysInfoLabel(QWidget* parent) : QLabel(parent) {}

void SysInfoLabel::SetLines(const QString& text) {
  // Unchanged text skips the refit.
  if (text == lines_) return;
  lines_ = text;
  Fit();
}

void SysInfoLabel::SetNote(const QString& note) {
  if (note == note_) return;
  note_ = note;
  Fit();
}

void SysInfoLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Fit();
}

void SysInfoLabel::Fit() {
  const qsizetype lineEnd = lines_.indexOf(QLatin1Char('\n'));
  const QString path = lineEnd < 0 ? lines_ : lines_.left(lineEnd);
  // rest keeps its leading line feed, so shown + rest joins the lines back together.
  const QString rest = lineEnd < 0 ? QString() : lines_.mid(lineEnd);
  // A framed label indents its text by half an "x" when no indent is set.
  int textIndent = indent();
  if (textIndent < 0) {
    textIndent = frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
  }
  // Before layout gives the label a width, room can be 0 or less; the path is then shown whole.
  const int room = contentsRect().width() - 2 * margin() - textIndent;
  const QString shown = room > 0 ? fontMetrics().elidedText(path, Qt::ElideMiddle, room) : path;
  // The tool tip is the path alone, the note alone when the path is empty, or the path and the
  // note on two lines.
  setToolTip(note_.isEmpty() ? path : path.isEmpty() ? note_ : path + QLatin1Char('\n') + note_);
  // Calling setText only when the text differs avoids needless relayouts during resizes.
  if (text() != shown + rest) setText(shown + rest);
}

}  // namespace corvane::gui
