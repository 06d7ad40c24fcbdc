// The fonts both windows ask for. Where "MS Sans Serif" is missing, Liberation
// Sans stands in: it has Arial's metrics, close to MS Sans Serif's, where the
// system's default sans font is about an eighth wider.
#pragma once

#include <QFont>

namespace tavrinok::ui {

QFont WindowFont();

// The bold of `font`. MS Sans Serif, a bitmap font, is made bold one pixel
// wider per character; the stand-in gets that pixel as letter spacing so
// that bold captions keep their widths.
QFont Bold(QFont font);

}  // namespace tavrinok::ui
