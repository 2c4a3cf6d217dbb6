#include "platform/FocusPanel.h"

#include "platform/RepaintResend.h"
#include "platform/X11Window.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace tavolet {

Qt::WindowFlags FocusPanel::flagsFor(Level level)
{
    if (level == Level::floating)
        return Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint;
    return Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint;
}

FocusPanel::FocusPanel(const QString &title, QSize size, std::optional<QSize> minSize, QWidget *rootView,
    std::function<void()> onClose, Level level)
    : QWidget(nullptr, flagsFor(level))
    , m_rootView(rootView)
    , m_onClose(std::move(onClose))
    , m_level(level)
{
    setWindowTitle(title);
    new RepaintResend(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rootView);
    if (minSize) {
        setMinimumSize(*minSize);
        resize(size);
    } else {
        setFixedSize(size);
    }
}

void FocusPanel::setLevel(Level level)
{
    if (level == m_level)
        return;
    m_level = level;
    const bool wasVisible = isVisible();
    const QPoint position = pos();
    const bool hadFocus = isActiveWindow();
    setWindowFlags(flagsFor(level)); // hides a shown window
    move(position);
    if (wasVisible) {
        setAttribute(Qt::WA_ShowWithoutActivating, !hadFocus);
        show();
        if (level == Level::floating)
            X11Window::showOnAllDesktops(this);
        setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
}

void FocusPanel::centreOnScreenUnderMouse()
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The window's outer frame (title bar included, once known) is what gets centred.
    const QRect visible = screen->availableGeometry();
    const QSize outer = frameGeometry().size();
    move(visible.x() + (visible.width() - outer.width()) / 2, visible.y() + (visible.height() - outer.height()) / 2);
}

void FocusPanel::present(bool makeKey)
{
    centreOnScreenUnderMouse();
    setAttribute(Qt::WA_ShowWithoutActivating, !makeKey);
    show();
    if (m_level == Level::floating)
        X11Window::showOnAllDesktops(this);
    raise();
    if (makeKey)
        activateWindow();
    // Later shows (a reuse with focus) must be free to activate.
    setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void FocusPanel::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted() && m_onClose)
        m_onClose();
}

} // namespace tavolet
