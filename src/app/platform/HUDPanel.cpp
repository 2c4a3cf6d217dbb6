#include "platform/HUDPanel.h"

#include "platform/SwayIpc.h"
#include "platform/X11Window.h"

#include <QGuiApplication>
#include <QMoveEvent>
#include <QWindow>
#include <algorithm>

namespace tavolet {

namespace {
QList<HUDPanel *> &registry()
{
    static QList<HUDPanel *> panels;
    return panels;
}

bool onWaylandPlatform()
{
    return QGuiApplication::platformName() == QLatin1String("wayland");
}

std::optional<bool> &waylandOverride()
{
    static std::optional<bool> on;
    return on;
}

/// Where clicks elsewhere and Escape never reach the X server: Xwayland, or Qt's own Wayland
/// platform, where nothing but the focus tells us either.
bool underWayland()
{
    if (waylandOverride())
        return *waylandOverride();
    return X11Window::isXwayland() || onWaylandPlatform();
}

Qt::WindowFlags panelFlags(bool takesKeyboard)
{
    Qt::WindowFlags flags
        = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint;
    if (takesKeyboard)
        return flags;
    flags |= Qt::WindowDoesNotAcceptFocus;
    // A Wayland compositor places a managed X11 window where it likes (sway centres it, GNOME
    // may put it behind a focused window) and may give it the focus: only a window it does not
    // manage keeps its position, stays above and stays out of the keyboard's way.
    if (X11Window::isXwayland())
        flags |= Qt::X11BypassWindowManagerHint;
    return flags;
}
} // namespace

void HUDPanel::overrideWaylandSession(std::optional<bool> on)
{
    waylandOverride() = on;
}

HUDPanel::HUDPanel(int level, QWidget *parent, Keyboard keyboard)
    : QWidget(parent, panelFlags(keyboard == Keyboard::whileShown && underWayland()))
    , m_level(level)
    , m_takesKeyboard(keyboard == Keyboard::whileShown && underWayland())
{
    setAttribute(Qt::WA_ShowWithoutActivating, !m_takesKeyboard);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    registry().append(this);
}

HUDPanel::~HUDPanel()
{
    registry().removeOne(this);
}

const QList<HUDPanel *> &HUDPanel::all()
{
    return registry();
}

void HUDPanel::orderFront()
{
    if (!isVisible())
        show();
    // Raise every shown panel from the lowest level up, so a card stays above the ring however
    // the two were shown.
    QList<HUDPanel *> shown;
    for (HUDPanel *panel : registry())
        if (panel->isVisible())
            shown.append(panel);
    std::stable_sort(shown.begin(), shown.end(),
        [](const HUDPanel *a, const HUDPanel *b) { return a->m_level < b->m_level; });
    for (HUDPanel *panel : shown)
        panel->raise();
    if (m_takesKeyboard) {
        activateWindow();
        X11Window::activate(uint32_t(windowHandle()->winId()));
    }
}

void HUDPanel::lendKeyboard()
{
    if (m_takesKeyboard || m_lentKeyboard)
        return;
    m_lentKeyboard = true;
    acceptFocus(true);
    if (!isVisible())
        show();
    activateWindow();
    if (QWindow *window = windowHandle())
        X11Window::activate(uint32_t(window->winId()));
}

void HUDPanel::takeKeyboardBack()
{
    if (!m_lentKeyboard)
        return;
    m_lentKeyboard = false;
    acceptFocus(false);
}

void HUDPanel::acceptFocus(bool accept)
{
    // Changed in place (setWindowFlags would make a new window): the window manager reads the
    // input hint again and lets the focus in, or keeps it out.
    const Qt::WindowFlags flags = accept ? windowFlags() & ~Qt::WindowDoesNotAcceptFocus
                                         : windowFlags() | Qt::WindowDoesNotAcceptFocus;
    overrideWindowFlags(flags);
    if (QWindow *window = windowHandle())
        window->setFlags(flags);
    setAttribute(Qt::WA_ShowWithoutActivating, !accept);
}

void HUDPanel::place(const QRect &frame)
{
    m_wanted = frame.topLeft();
    if (frame.size() != size())
        pinSize(false);
    setGeometry(frame);
    pinSize(true);
    followWantedPosition();
}

void HUDPanel::pinSize(bool pinned)
{
    // xdg-shell lets a client neither place nor stack its window, but a tiling compositor
    // (sway) floats one whose smallest and largest sizes agree instead of tiling it. Qt's
    // Wayland platform bounds every new geometry by these limits, so they are let go first.
    QWindow *window = windowHandle();
    if (!window || !onWaylandPlatform())
        return;
    window->setMinimumSize(pinned ? size() : minimumSize());
    window->setMaximumSize(pinned ? size() : maximumSize());
}

void HUDPanel::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    followWantedPosition();
}

void HUDPanel::followWantedPosition()
{
    // Only a managed panel is moved by sway; the others stay where X puts them.
    if (!m_takesKeyboard || !m_wanted || !isVisible() || pos() == *m_wanted || !SwayIpc::available())
        return;
    SwayIpc::command(QStringLiteral("[id=%1] move absolute position %2 %3")
                         .arg(windowHandle()->winId())
                         .arg(m_wanted->x())
                         .arg(m_wanted->y()));
}

void HUDPanel::orderOut()
{
    hide();
}

void HUDPanel::setAlphaValue(double alpha)
{
    m_alpha = alpha;
    X11Window::setOpacity(this, alpha);
}

void HUDPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    pinSize(true);
    X11Window::showOnAllDesktops(this);
}

} // namespace tavolet
