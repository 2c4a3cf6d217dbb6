#include "today/WindowTimingProbe.h"

#include "common/TimingLog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace tavolet {

void WindowTimingProbe::watch(QWidget *window)
{
    if (timingLog().isDebugEnabled() && window->windowHandle())
        new WindowTimingProbe(window);
}

WindowTimingProbe::WindowTimingProbe(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    // The first paint happens inside the window's exposure, later ones on the widget's request.
    window->windowHandle()->installEventFilter(this);
    window->installEventFilter(this);
}

bool WindowTimingProbe::eventFilter(QObject *watched, QEvent *event)
{
    const bool paints = (watched == m_window && event->type() == QEvent::UpdateRequest)
        || (watched == m_window->windowHandle() && event->type() == QEvent::Expose);
    if (!paints || m_timing)
        return false;
    // Handled here, inside a clock, instead of after the filter returns.
    m_timing = true;
    QElapsedTimer clock;
    clock.start();
    QCoreApplication::sendEvent(watched, event);
    m_timing = false;
    qCDebug(timingLog, "%s: %s, painted in %.1f ms", qUtf8Printable(m_window->windowTitle()),
        event->type() == QEvent::Expose ? "exposed" : "repainted", clock.nsecsElapsed() / 1e6);
    return true;
}

} // namespace tavolet
