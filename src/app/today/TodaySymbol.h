#pragma once

#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QRectF>

namespace tavolet {

/// The small line symbols of the today window, drawn with the painter so that they look the same
/// on every desktop whatever icon theme is installed.
namespace TodaySymbol {

enum class Name {
    arrowClockwise,
    pauseCircle,
    exclamationTriangle,
    sparkles,
    xmark,
    timer,
    alarmFill,
    exclamationCircleFill,
    plus,
    checkmark,
};

/// Draws the symbol to fill `box` (a square works best) in `color`.
void paint(QPainter &painter, Name name, const QRectF &box, const QColor &color);

/// What the symbol means, in words, for a screen reader meeting a label that shows only it.
QString spokenName(Name name);

/// The symbol as an icon of `size` pixels, with sharp pixmaps for 1x and 2x screens.
QIcon icon(Name name, const QColor &color, int size);

} // namespace TodaySymbol
} // namespace tavolet
