#include "platform/qt/qt_beeper.h"

#include <QApplication>

namespace corvane::platform::qt {

void QtBeeper::Beep(int /*frequencyHz*/, int /*durationMs*/) {
  QApplication::beep();
}

}  // namespace corvane::platform::qt
