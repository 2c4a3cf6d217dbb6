/*
 * Draws a single line of text, cutting it anew at each paint to the current width, while the
 * stored text and the accessible name stay whole.
 */
#include "today/ElidedLabel.h"

#include <QFontMetrics>
#include <QPainter>

namespace tavolet {

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void ElidedLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void ElidedLabel::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

bool ElidedLabel::isElided() const
{
    return fontMetrics().horizontalAdvance(m_text) > width();
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // The extra pixel leaves slack, so at its hinted width the text is not cut.
    return { metrics.horizontalAdvance(m_text) + 1, metrics.height() };
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // Lets a layout squeeze the label to the width of three ellipses, however long the text is.
    return { metrics.horizontalAdvance(QStringLiteral("…")) * 3, metrics.height() };
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Until setColor() gives a valid colour, the palette's text colour is used.
    painter.setPen(m_color.isValid() ? m_color : palette().color(QPalette::WindowText));
    const QString shown = fontMetrics().elidedText(m_text, Qt::ElideRight, width());
    painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
}

} // namespace tavolet
