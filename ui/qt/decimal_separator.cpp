/*
 * Reads the decimal separator from the system locale into a char the caller owns, once at
 * construction and again whenever the application receives a LocaleChange event.
 */
#include "ui/qt/decimal_separator.h"

#include <QCoreApplication>
#include <QEvent>

namespace tavrinok::ui {

char LocaleDecimalSeparator(const QLocale& locale) {
  const QByteArray point = locale.decimalPoint().toUtf8();
  return point.isEmpty() ? '.' : point.front();
}

DecimalSeparatorWatcher::DecimalSeparatorWatcher(char& separator) : separator_(separator) {
  ReadSystemSeparator();
  QCoreApplication::instance()->installEventFilter(this);
}

void DecimalSeparatorWatcher::ReadSystemSeparator() {
  separator_ = LocaleDecimalSeparator(QLocale::system());
}

bool DecimalSeparatorWatcher::eventFilter(QObject* watched, QEvent* event) {
  if (watched == QCoreApplication::instance() && event->type() == QEvent::LocaleChange)
    ReadSystemSeparator();
  // Returning false lets the event go on to the application and any other filter.
  return false;
}

}  // namespace tavrinok::ui
