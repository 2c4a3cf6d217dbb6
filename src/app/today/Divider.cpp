/*
 * Draws a line one pixel high across the widget's width, in the palette's text colour thinned to
 * 0.12 opacity.
 */
#include "today/Divider.h"

#include "today/TodayStyle.h"

#include <QPainter>

namespace tavolet {

Divider::Divider(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), TodayStyle::withOpacity(palette().color(QPalette::WindowText), 0.12));
}

} // namespace tavolet
