#include "ui/qt/decimal_separator.h"

#include <QCoreApplication>
#include <QEvent>

#include "conversion/text_rules.h"

namespace tavrinok::ui {
namespace {

void ReadSystemSeparator() {
  SetDecimalSeparator(LocaleDecimalSeparator(QLocale::system()));
}

}  // namespace

char LocaleDecimalSeparator(const QLocale& locale) {
  const QByteArray point = locale.decimalPoint().toUtf8();
  return point.isEmpty() ? '.' : point.front();
}

DecimalSeparatorWatcher::DecimalSeparatorWatcher() {
  ReadSystemSeparator();
  QCoreApplication::instance()->installEventFilter(this);
}

bool DecimalSeparatorWatcher::eventFilter(QObject* watched, QEvent* event) {
  if (watched == QCoreApplication::instance() && event->type() == QEvent::LocaleChange)
    ReadSystemSeparator();
  return false;
}

}  // namespace tavrinok::ui
