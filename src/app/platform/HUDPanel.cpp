#include "platform/HUDPanel.h"

#include "platform/X11Window.h"

#include <algorithm>

namespace tavolet {

namespace {
QList<HUDPanel *> &registry()
{
    static QList<HUDPanel *> panels;
    return panels;
}
} // namespace

HUDPanel::HUDPanel(int level, QWidget *parent)
    : QWidget(parent,
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
            | Qt::NoDropShadowWindowHint)
    , m_level(level)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    registry().append(this);
}

HUDPanel::~HUDPanel() { registry().removeOne(this); }

const QList<HUDPanel *> &HUDPanel::all() { return registry(); }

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
}

void HUDPanel::orderOut() { hide(); }

void HUDPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    X11Window::showOnAllDesktops(this);
}

} // namespace tavolet
