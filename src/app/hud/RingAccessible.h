#pragma once

#include <QAccessibleWidget>

namespace tavolet {

class RingView;

/// How a screen reader meets the ring: a button named "집중 링" whose value is the remaining time
/// or state, with a press action that opens or closes the popover like a click.
class RingAccessible final : public QAccessibleWidget
{
public:
    explicit RingAccessible(RingView *ring);

    /// Makes assistive technology use this interface for every ring; idempotent.
    static void install();

    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
};

} // namespace tavolet
