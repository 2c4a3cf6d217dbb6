#include "hud/HUDActionButton.h"

#include "hud/HUDColours.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace tavolet {

HUDActionButton::HUDActionButton(const QString &title, const QColor &background, QWidget *parent)
    : QAbstractButton(parent)
    , m_background(background)
{
    setText(title);
    QFont font = QGuiApplication::font();
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    setFont(font);
    setFixedHeight(rowHeight);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize HUDActionButton::sizeHint() const
{
    return { 42, rowHeight };
}

void HUDActionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(shape, isDown() ? HUDColours::buttonPressed : m_background);
    QColor title = HUDColours::buttonTitle;
    if (!isEnabled())
        title.setAlphaF(0.35f);
    painter.setPen(title);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace tavolet
