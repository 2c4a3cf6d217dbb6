/*
 * Paints a fixed-size pill by hand on top of QAbstractButton, which supplies the click handling
 * and the enabled and pressed states. The constructor sets size, focus policy, cursor and font
 * once; paintEvent then reads the current state on each repaint through alphaValue and fillColor.
 */
#include "panels/BreakReturnButton.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace tavolet {

namespace {
// The dark appearance's system blue: the card is always dark.
const QColor systemBlue = QColor::fromRgb(10, 132, 255);
} // namespace

BreakReturnButton::BreakReturnButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFixedSize(buttonSize);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFont(titleFont());
}

QFont BreakReturnButton::titleFont()
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(16);
    font.setWeight(QFont::DemiBold);
    return font;
}

QColor BreakReturnButton::fillColor() const
{
    if (!isDown())
        return systemBlue;
    // Scales each channel by 0.75 towards black: (10, 132, 255) becomes about (8, 99, 191).
    const double keep = 1.0 - pressedDarkening;
    return QColor::fromRgbF(
        float(systemBlue.redF() * keep), float(systemBlue.greenF() * keep), float(systemBlue.blueF() * keep));
}

void BreakReturnButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before the fill and the title, so both fade together.
    painter.setOpacity(alphaValue());
    QPainterPath pill;
    pill.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(pill, fillColor());
    painter.setFont(font());
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace tavolet
