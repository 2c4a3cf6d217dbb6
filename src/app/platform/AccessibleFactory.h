#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace tavolet {

/// Qt's own interface for a widget, with another role: a plain QWidget otherwise reaches
/// assistive technology as a "filler".
template <QAccessible::Role Role> class AccessibleWithRole final : public QAccessibleWidget
{
public:
    explicit AccessibleWithRole(QWidget *widget)
        : QAccessibleWidget(widget, Role)
    { }
};

template <typename Widget, typename Interface>
QAccessibleInterface *accessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String(Widget::staticMetaObject.className()) && object && object->isWidgetType())
        return new Interface(static_cast<Widget *>(object));
    return nullptr;
}

/// Makes assistive technology meet every `Widget` through `Interface` (built from the widget),
/// from now on; installed once however often it is called. Call it before the first such widget
/// is reached: an interface made earlier stays the plain one.
template <typename Widget, typename Interface> void installAccessible()
{
    static const bool installed = [] {
        QAccessible::installFactory(&accessibleFactory<Widget, Interface>);
        return true;
    }();
    Q_UNUSED(installed)
}

} // namespace tavolet
