/*
 * Lets Fusion paint each primitive first, then strokes an extra outline over check box and radio
 * button indicators when the palette's window colour is dark. The outline takes its colour from
 * the Mid role, so the palette decides how visible it is.
 */
#include "platform/AppearanceStyle.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace tavolet {

AppearanceStyle::AppearanceStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{ }

void AppearanceStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    const bool box = element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton;
    if (!box || option->palette.color(QPalette::Window).lightness() >= 128)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(option->palette.color(QPalette::Mid), 1));
    painter->setBrush(Qt::NoBrush);
    // Half a pixel inwards, so the 1-pixel pen falls on whole pixels inside the rectangle: edges
    // at 0 and 14 become 0.5 and 13.5.
    const QRectF frame = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    if (element == PE_IndicatorRadioButton)
        painter->drawEllipse(frame);
    else
        painter->drawRoundedRect(frame, 1.5, 1.5);
    painter->restore();
}

} // namespace tavolet
