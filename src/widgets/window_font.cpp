#include "widgets/window_font.h"

#include <QStringList>

namespace orvo::widgets {

QFont windowFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"),
                      QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    // In pixels, as the grid is: a desktop set to larger point sizes must not outgrow the grid.
    font.setPixelSize(kWindowFontPixels);
    return font;
}

}  // namespace orvo::widgets
