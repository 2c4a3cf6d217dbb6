#include "platform/RepaintResend.h"

#include <QBackingStore>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace tavolet {

namespace {

/// A repaint this soon after the previous one may land in the shell's gap; its frames take a few
/// milliseconds, this leaves room for a busy machine.
constexpr qint64 followingRepaintMs = 250;
/// How long painting must pause before the pixels are sent again: long enough for the shell to
/// have finished with the last repaint, short enough not to be seen.
constexpr int quietMs = 150;

} // namespace

RepaintResend::RepaintResend(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(quietMs);
    connect(&m_quiet, &QTimer::timeout, this, &RepaintResend::resend);
    window->installEventFilter(this);
}

bool RepaintResend::eventFilter(QObject *watched, QEvent *event)
{
    // Every repaint of a widget window is one update request to its top level.
    if (watched == m_window && event->type() == QEvent::UpdateRequest) {
        if (m_sinceRepaint.isValid() && m_sinceRepaint.elapsed() < followingRepaintMs)
            m_quiet.start();
        m_sinceRepaint.start();
    }
    return false;
}

void RepaintResend::resend()
{
    QBackingStore *store = m_window->backingStore();
    QWindow *window = m_window->windowHandle();
    if (!store || !window || !m_window->isVisible())
        return;
    // The pixels Qt already holds, sent as they are: nothing is painted again.
    store->flush(QRegion(QRect(QPoint(), store->size())), window);
}

} // namespace tavolet
