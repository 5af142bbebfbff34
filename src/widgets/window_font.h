#pragma once

// The window's type: Tahoma at 13 pixels. The grid was drawn for Tahoma's widths. Where Tahoma
// is missing, as on most Linux desktops, DejaVu Sans Condensed stands in: its widths are close to
// Tahoma's, where plain DejaVu Sans is about a tenth wider and would not leave the longest
// captions room in the caption column. Plain DejaVu Sans comes last, for a system with neither.

#include <QFont>

namespace orvo::widgets {

inline constexpr int kWindowFontPixels = 13;

QFont windowFont();

}  // namespace orvo::widgets
