/*
 * Draws one line of text on a tinted, rounded pill and measures that text for the panel's layout.
 * apply stores the pill and its width, then asks for a repaint; the width is ready as soon as
 * apply returns, because RingPanelView reads it straight away.
 */
#include "hud/RingPillView.h"

#include "hud/HUDColours.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace tavolet {

namespace {

QColor tint(RingPill::Tone tone)
{
    switch (tone) {
    case RingPill::Tone::working:
        return HUDColours::pillWorking;
    case RingPill::Tone::overtime:
        return HUDColours::pillOvertime;
    case RingPill::Tone::onBreak:
        return HUDColours::pillOnBreak;
    case RingPill::Tone::signedOut:
        return HUDColours::pillSignedOut;
    }
    // Reached only by a value outside the enumerators above; it falls back to the working tint.
    return HUDColours::pillWorking;
}

} // namespace

RingPillView::RingPillView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The mouse passes through to the panel below, which does the hit test.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(88, 18);
}

QFont RingPillView::pillFont()
{
    // Sizes are screen points, which are Qt's device-independent pixels.
    QFont font = QGuiApplication::font();
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    return font;
}

void RingPillView::apply(const RingPill &pill)
{
    if (m_shown == pill)
        return;
    // A change of tone alone repaints but keeps the measured width. Rounding up, say 41.2 to 42,
    // keeps the text from being cut.
    if (!m_shown || m_shown->text != pill.text)
        m_textWidth = std::ceil(QFontMetricsF(pillFont()).horizontalAdvance(pill.text));
    m_shown = pill;
    update();
}

void RingPillView::paintEvent(QPaintEvent *)
{
    ++m_repaints;
    if (!m_shown)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half of the 0.5 border width, so the stroke's outer edge falls on the widget's edge instead
    // of being clipped.
    const QRectF bounds = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    QPainterPath shape;
    shape.addRoundedRect(bounds, cornerRadius, cornerRadius);
    painter.fillPath(shape, HUDColours::material);
    painter.fillPath(shape, tint(m_shown->tone));
    painter.setPen(QPen(HUDColours::pillBorder, 0.5));
    painter.drawPath(shape);
    painter.setFont(pillFont());
    painter.setPen(Qt::white);
    painter.drawText(QRectF(rect()), Qt::AlignCenter, m_shown->text); // clipped, never elided
}

} // namespace tavolet
