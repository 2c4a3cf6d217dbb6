#include "hud/HUDLabel.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace tavolet {

HUDLabel::HUDLabel(const QFont &font, const QColor &colour, QWidget *parent)
    : QLabel(parent)
{
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, colour);
    setPalette(palette);
    setTextInteractionFlags(Qt::NoTextInteraction);
    // Low compression resistance: a long line gives way instead of widening the popover.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void HUDLabel::setFullText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

QSize HUDLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return { int(std::ceil(metrics.horizontalAdvance(m_text))), int(std::ceil(metrics.height())) };
}

QSize HUDLabel::minimumSizeHint() const
{
    return { 0, sizeHint().height() };
}

void HUDLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QString shown = QFontMetricsF(font()).elidedText(m_text, Qt::ElideRight, width());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

void HUDLabel::mousePressEvent(QMouseEvent *event)
{
    if (!onClick) {
        QLabel::mousePressEvent(event);
        return;
    }
    event->accept();
    onClick();
}

} // namespace tavolet
