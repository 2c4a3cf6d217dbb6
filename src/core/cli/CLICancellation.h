#pragma once

#include <memory>
#include <mutex>

namespace tavolet {

class ChildProcess;

/// A token shared between a caller and one run of the tool: cancelling it terminates the child,
/// or the child as soon as it is launched, and the run then reports the cancelled error.
/// Cancellation is final; a token is meant for one run.
class CLICancellation final
{
public:
    void cancel();
    bool isCancelled() const;

    /// Remembers the launched child so that a later `cancel()` reaches it. Returns whether the
    /// token was already cancelled, in which case the caller terminates the child itself.
    bool attach(std::shared_ptr<ChildProcess> process);

private:
    mutable std::mutex m_mutex;
    bool m_cancelled = false;
    std::shared_ptr<ChildProcess> m_process;
};

} // namespace tavolet
