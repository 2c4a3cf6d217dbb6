#pragma once

#include <QObject>

class QWidget;

namespace tavolet {

/// Writes to the timing log how long each paint of a window takes, from laying out and painting
/// its widgets to handing the pixels to the window system, the first one (its exposure) included.
class WindowTimingProbe final : public QObject
{
public:
    /// Watches `window`, a shown top-level widget, while the timing log is on; otherwise nothing.
    static void watch(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowTimingProbe(QWidget *window);

    QWidget *m_window;
    bool m_timing = false;
};

} // namespace tavolet
