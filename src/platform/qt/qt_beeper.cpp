#include "platform/qt/qt_beeper.h"

#include <QApplication>

namespace corvane::platform::qt {

void QtBeeper::Beep(int /*frequencyHz*/, int /*durationMs*/) {
  // The desktop's bell needs a widget application; under a console one it would crash.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) QApplication::beep();
}

}  // namespace corvane::platform::qt
