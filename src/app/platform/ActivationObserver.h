#pragma once

#include <QObject>

namespace tavolet {

/// Tells when the window manager activates a window of another application (`_NET_ACTIVE_WINDOW`
/// changes on the root window). Inert without X11 or without a window manager that keeps the
/// property: `otherActivated` is then never emitted.
class ActivationObserver final : public QObject
{
    Q_OBJECT

public:
    explicit ActivationObserver(QObject *parent = nullptr);
    ~ActivationObserver() override;

    /// Whether an X11 window ID belongs to one of this application's windows.
    static bool isOurs(quintptr window);

Q_SIGNALS:
    void otherActivated();

private:
    class Filter;
    Filter *m_filter = nullptr;
};

} // namespace tavolet
