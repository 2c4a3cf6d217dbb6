#include "hud/RingAccessible.h"

#include "hud/RingView.h"

namespace tavolet {

namespace {

QAccessibleInterface *ringFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String(RingView::staticMetaObject.className()) && object
        && object->isWidgetType())
        return new RingAccessible(static_cast<RingView *>(object));
    return nullptr;
}

} // namespace

RingAccessible::RingAccessible(RingView *ring)
    : QAccessibleWidget(ring, QAccessible::Button)
{ }

void RingAccessible::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(ringFactory);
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
