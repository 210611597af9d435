#pragma once
#include <QFont>

namespace ui {
// Tahoma at a pixel height, falling back to a CJK-capable face for the Chinese texts.
QFont TahomaFont(int pixelSize, bool bold = false);
} // namespace ui
