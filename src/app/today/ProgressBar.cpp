/*
 * Draws a rounded track and, over it, the done part from the left edge. setFraction() stores the
 * value as given and repaints only when it differs.
 */
#include "today/ProgressBar.h"

#include "today/TodayStyle.h"

#include <QPainter>
#include <algorithm>

namespace tavolet {

ProgressBar::ProgressBar(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProgressBar::setFraction(double fraction)
{
    if (fraction == m_fraction)
        return;
    m_fraction = fraction;
    update();
}

void ProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = rect();
    const double radius = track.height() / 2;
    painter.setBrush(TodayStyle::withOpacity(TodayStyle::mutedText(palette()), 0.22));
    painter.drawRoundedRect(track, radius, radius);
    // A track 200 wide at 0.25 fills 50, and a fraction of 1.3 is held at 200.
    const double width = track.width() * std::clamp(m_fraction, 0.0, 1.0);
    // At zero only the track is drawn.
    if (width <= 0)
        return;
    painter.setBrush(TodayStyle::accent(palette()));
    painter.drawRoundedRect(QRectF(track.left(), track.top(), width, track.height()), radius, radius);
}

} // namespace tavolet
