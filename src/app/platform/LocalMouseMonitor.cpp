/*
 * Filters the application's events, from construction to destruction, and turns mouse-button
 * events on widgets into `pressed` and `leftReleased`.
 */
#include "platform/LocalMouseMonitor.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

namespace tavolet {

LocalMouseMonitor::LocalMouseMonitor(QObject *parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

LocalMouseMonitor::~LocalMouseMonitor()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool LocalMouseMonitor::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Qt sends a double click in place of the second press, so it counts as a press too.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease
        && type != QEvent::MouseButtonDblClick)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    // A later event can reuse the same address, so the timestamp must match too.
    if (event == m_lastEvent && mouse->timestamp() == m_lastTimestamp)
        return false;
    m_lastEvent = event;
    m_lastTimestamp = mouse->timestamp();
    if (type == QEvent::MouseButtonRelease) {
        if (mouse->button() == Qt::LeftButton)
            Q_EMIT leftReleased();
    } else {
        Q_EMIT pressed(widget->window());
    }
    return false;
}

} // namespace tavolet
