#include "panels/OverlayLayout.h"

namespace tavolet::OverlayLayout {

double fontSize(const QString &text, double maxWidth, const Measure &measure)
{
    for (double size = maxFontSize; size > minFontSize; size -= fontStep) {
        if (measure(text, size) <= maxWidth)
            return size;
    }
    return minFontSize;
}

} // namespace tavolet::OverlayLayout
