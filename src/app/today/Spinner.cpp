/*
 * Draws a faint ring with a 100-degree arc that a timer turns 30 degrees every 50 ms, a full turn
 * in 600 ms.
 */
#include "today/Spinner.h"

#include "today/TodayStyle.h"

#include <QPainter>
#include <QTimerEvent>

namespace tavolet {

Spinner::Spinner(int size, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
{
    setFixedSize(size, size);
    setAccessibleName(QStringLiteral("불러오는 중"));
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Size 14 gives 14 / 8 = 1.75; below size 12 the stroke stays at 1.5.
    const double width = std::max(1.5, m_size / 8.0);
    const QRectF ring = QRectF(rect()).adjusted(width, width, -width, -width);
    QPen track(TodayStyle::withOpacity(TodayStyle::mutedText(palette()), 0.25), width);
    painter.setPen(track);
    painter.drawEllipse(ring);
    QPen arc(TodayStyle::mutedText(palette()), width);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    // Angles are in sixteenths of a degree and positive ones run counter-clockwise, so the minus
    // sign turns the arc clockwise.
    painter.drawArc(ring, -m_angle * 16, 100 * 16);
}

void Spinner::showEvent(QShowEvent *)
{
    m_timer.start(50, this);
}

void Spinner::hideEvent(QHideEvent *)
{
    m_timer.stop();
}

void Spinner::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId())
        return;
    m_angle = (m_angle + 30) % 360;
    update();
}

} // namespace tavolet
