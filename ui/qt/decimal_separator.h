// Keeps the window's decimal separator in step with the user's locale.
#pragma once

#include <QLocale>
#include <QObject>

namespace tavrinok::ui {

// The first byte of the locale's decimal point; a point when it has none.
char LocaleDecimalSeparator(const QLocale& locale);

// Sets `separator` from the system locale now and on every locale change
// the application is told about.
class DecimalSeparatorWatcher : public QObject {
 public:
  explicit DecimalSeparatorWatcher(char& separator);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ReadSystemSeparator();

  char& separator_;
};

}  // namespace tavrinok::ui
