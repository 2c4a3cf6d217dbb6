/*
 * Paints one line of text itself instead of handing it to QLabel, so that the cut can follow the
 * widget's current width. setFullText stores text and suffix and asks for layout and repaint;
 * paintEvent then shortens the text to fit.
 */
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

void HUDLabel::setFullText(const QString &text, const QString &suffix)
{
    // Equal values stop here, so repeated updates cost no layout pass or repaint.
    if (text == m_text && suffix == m_suffix)
        return;
    m_text = text;
    m_suffix = suffix;
    updateGeometry();
    update();
}

QSize HUDLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return { int(std::ceil(metrics.horizontalAdvance(m_text + m_suffix))), int(std::ceil(metrics.height())) };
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
    const QFontMetricsF metrics(font());
    // The suffix's width comes off first: in a label 276 wide with a suffix 20 wide, the text is
    // cut to 256.
    const double room = width() - metrics.horizontalAdvance(m_suffix);
    const QString shown = metrics.elidedText(m_text, Qt::ElideRight, room) + m_suffix;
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
