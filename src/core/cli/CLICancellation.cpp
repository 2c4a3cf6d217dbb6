#include "cli/CLICancellation.h"

#include "cli/ChildProcess.h"

namespace tavolet {

void CLICancellation::cancel()
{
    std::shared_ptr<ChildProcess> process;
    {
        const std::lock_guard lock(m_mutex);
        m_cancelled = true;
        process = m_process;
    }
    // Outside our lock: the child has its own, and locks are never nested.
    if (process)
        process->terminate();
}

bool CLICancellation::isCancelled() const
{
    const std::lock_guard lock(m_mutex);
    return m_cancelled;
}

bool CLICancellation::attach(std::shared_ptr<ChildProcess> process)
{
    const std::lock_guard lock(m_mutex);
    m_process = std::move(process);
    return m_cancelled;
}

} // namespace tavolet
