#pragma once

#include <QObject>
#include <cstdint>

namespace tavolet {

/// Mouse-button presses that go to other applications' windows (XInput2 raw button events on the
/// root window; presses over our own windows are left to the application's own event handling).
/// Turning a wheel is no press: scrolling another window leaves the popover open.
/// Inert without X11 or without XInput2: `pressed` is then never emitted.
class GlobalClickMonitor final : public QObject
{
    Q_OBJECT

public:
    explicit GlobalClickMonitor(QObject *parent = nullptr);
    ~GlobalClickMonitor() override;

    /// Whether a press of X11 button `button` counts as a click: the three main buttons and the
    /// extra ones from 8 on (back, forward), not the wheel's buttons 4 to 7.
    static bool isClick(uint32_t button);

    /// Whether raw button events are being delivered (X11 with XInput2).
    bool isActive() const { return m_filter != nullptr; }

Q_SIGNALS:
    void pressed();

private:
    class Filter;
    Filter *m_filter = nullptr;
};

} // namespace tavolet
