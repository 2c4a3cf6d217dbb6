#include "platform/FocusPanel.h"

#include "platform/PointerScreen.h"
#include "platform/AccessibleFactory.h"
#include "platform/RepaintResend.h"
#include "platform/X11Window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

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
    // A screen reader announces only a frame (window) when it opens: the panel says it is one.
    installAccessible<FocusPanel, AccessibleWithRole<QAccessible::Window>>();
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
    QWindow *window = windowHandle();
    if (!window || !window->handle()) {
        setWindowFlags(flagsFor(level));
        return;
    }
    // Changed in place: setWindowFlags would hide the window and make a new one, which loses the
    // focus and comes back minimised, as it was, but now without a taskbar entry to restore it.
    overrideWindowFlags(flagsFor(level));
    window->setFlags(flagsFor(level));
    if (level == Level::floating && isVisible())
        X11Window::showOnAllDesktops(this);
}

void FocusPanel::restore()
{
    if (windowState() & Qt::WindowMinimized)
        setWindowState(windowState() & ~Qt::WindowMinimized);
}

void FocusPanel::centreOnUserScreen()
{
    QScreen *screen = PointerScreen::current();
    if (!screen)
        return;
    // The window's outer frame (title bar included, once known) is what gets centred.
    const QRect visible = screen->availableGeometry();
    const QSize outer = frameGeometry().size();
    move(visible.x() + (visible.width() - outer.width()) / 2,
        visible.y() + (visible.height() - outer.height()) / 2);
}

void FocusPanel::present(bool makeKey)
{
    centreOnUserScreen();
    bringForward(makeKey);
}

void FocusPanel::bringForward(bool makeKey)
{
    restore();
    if (!makeKey && !isVisible())
        prepareQuietMapping();
    setAttribute(Qt::WA_ShowWithoutActivating, !makeKey);
    show();
    if (m_level == Level::floating)
        X11Window::showOnAllDesktops(this);
    if (makeKey) {
        raise();
        activateWindow();
        // Qt asks with the time of the last event it saw; since then the user may have worked
        // elsewhere (a panel menu of the shell sends us no event), and the window manager would
        // refuse the focus and ask for attention instead. The user asked for this window now.
        X11Window::activate(uint32_t(windowHandle()->winId()));
    }
    // Later shows (a reuse with focus) must be free to activate.
    setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void FocusPanel::prepareQuietMapping()
{
    create();
    QWindow *window = windowHandle();
    if (!window)
        return;
    window->create();
    X11Window::skipTaskbarWhileMapping(this);
    window->installEventFilter(this);
    m_quietMapping = true;
}

bool FocusPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Exposed once the window manager has mapped it: by then it has decided about attention.
    if (m_quietMapping && event->type() == QEvent::Expose && watched == windowHandle()
        && windowHandle()->isExposed()) {
        m_quietMapping = false;
        X11Window::endQuietMapping(this);
    }
    return QWidget::eventFilter(watched, event);
}

void FocusPanel::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted() && m_onClose)
        m_onClose();
}

} // namespace tavolet
