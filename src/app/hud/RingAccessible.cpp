#include "hud/RingAccessible.h"

#include "hud/RingView.h"
#include "platform/AccessibleFactory.h"

namespace tavolet {

RingAccessible::RingAccessible(RingView *ring)
    : QAccessibleWidget(ring, QAccessible::Button)
{ }

void RingAccessible::install()
{
    installAccessible<RingView, RingAccessible>();
}

QString RingAccessible::text(QAccessible::Text t) const
{
    // The value (time left, break, over time) travels in the description the view keeps current.
    if (t == QAccessible::Value)
        return widget()->accessibleDescription();
    return QAccessibleWidget::text(t);
}

QStringList RingAccessible::actionNames() const
{
    return { pressAction() };
}

void RingAccessible::doAction(const QString &actionName)
{
    auto *ring = static_cast<RingView *>(widget());
    if (actionName == pressAction() && ring->onClick)
        ring->onClick();
}

} // namespace tavolet
