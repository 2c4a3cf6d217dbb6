#pragma once

#include <QObject>
#include <functional>

namespace tavolet {

/// The Escape key, captured on the whole desktop (a passive key grab on the root window) while it
/// is registered. Registration failures are logged as "Tavolet: Esc handler not installed (%d)" or
/// "Tavolet: Esc hot key not registered (%d)" with the X error code, and the next `registerKey()`
/// tries again. Without X11 nothing is grabbed and nothing is logged.
class EscapeHotKey final : public QObject
{
    Q_OBJECT

public:
    explicit EscapeHotKey(std::function<void()> action, QObject *parent = nullptr);
    ~EscapeHotKey() override;

    void registerKey();
    void unregisterKey();
    bool isRegistered() const { return m_grabbed; }
    /// Runs the action as a press of the key would (tests).
    void trigger();

private:
    class Handler;
    std::function<void()> m_action;
    Handler *m_handler = nullptr;
    bool m_grabbed = false;
};

} // namespace tavolet
