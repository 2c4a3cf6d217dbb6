#pragma once

#include <QString>
#include <memory>

namespace tavolet {

/// A held request that the system keep the process running at full speed (user-initiated work
/// that still lets the machine sleep when idle). Linux throttles no timers of a background
/// process, so holding one changes nothing on this platform; the object only records that it
/// is held and why, so the holding rule stays visible and testable. Ends when destroyed.
class ProcessActivity final
{
public:
    static std::unique_ptr<ProcessActivity> begin(const QString &reason);
    ~ProcessActivity();

    const QString &reason() const { return m_reason; }
    /// How many activities the process holds right now.
    static int held();

private:
    explicit ProcessActivity(QString reason);

    QString m_reason;
};

} // namespace tavolet
