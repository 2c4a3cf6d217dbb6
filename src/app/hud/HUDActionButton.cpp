/*
 * Draws a flat, rounded popover button and lets the keyboard operate it. The focus events note how
 * the focus arrived, and painting uses that to show a ring for keyboard users only. Painting is
 * done entirely here, from the button's own state and the shared colours.
 */
#include "hud/HUDActionButton.h"

#include "common/SpokenText.h"
#include "hud/HUDColours.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace tavolet {

HUDActionButton::HUDActionButton(const QString &title, const QColor &background, QWidget *parent)
    : QAbstractButton(parent)
    , m_background(background)
{
    setText(title);
    // Screen readers get a spoken form of the title, set apart from the text that is drawn.
    setAccessibleName(SpokenText::of(title));
    QFont font = QGuiApplication::font();
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    setFont(font);
    setFixedHeight(rowHeight);
    // Reached with Tab once the popover has the keyboard (opened from the menu for it).
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void HUDActionButton::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && isEnabled()) {
        // Shows the button pressed for a moment before it clicks, so Return gives the same
        // feedback as the mouse.
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event); // Space presses, arrows and Tab move
}

void HUDActionButton::focusInEvent(QFocusEvent *event)
{
    // Focus given by a click or by the window becoming active leaves the flag false. The base
    // class then asks for the repaint that shows the result.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason
        || event->reason() == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
}

void HUDActionButton::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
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
    if (showsFocusRing()) {
        painter.setPen(QPen(HUDColours::buttonTitle, 2));
        // A 2-pixel pen is centred on its line, so an inset of 1 keeps the whole stroke inside the
        // button; the radius shrinks from 6 to 5 to follow the outer corner.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
    }
    QColor title = HUDColours::buttonTitle;
    // Only the title dims; the 0.35 replaces the colour's own alpha.
    if (!isEnabled())
        title.setAlphaF(0.35f);
    painter.setPen(title);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace tavolet
