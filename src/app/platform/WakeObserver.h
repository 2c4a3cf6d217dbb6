#pragma once

#include <QObject>
#include <memory>

namespace tavolet {

/// Tells when the computer has woken from sleep, through logind's PrepareForSleep signal on the
/// system bus. Optional: where there is no system bus or no logind it simply does not exist.
class WakeObserver final : public QObject
{
    Q_OBJECT

public:
    /// Null when the system bus or logind is not there.
    static std::unique_ptr<WakeObserver> create(QObject *parent = nullptr);

Q_SIGNALS:
    void woke();

private Q_SLOTS:
    void prepareForSleep(bool sleeping);

private:
    explicit WakeObserver(QObject *parent);
};

} // namespace tavolet
