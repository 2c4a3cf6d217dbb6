/*
 * Keeps one process-wide count in step with object lifetimes: the constructor adds one, the
 * destructor takes it away, and the factory hands ownership to the caller.
 */
#include "platform/ProcessActivity.h"

namespace tavolet {

namespace {
int s_held = 0;
} // namespace

std::unique_ptr<ProcessActivity> ProcessActivity::begin(const QString &reason)
{
    return std::unique_ptr<ProcessActivity>(new ProcessActivity(reason));
}

ProcessActivity::ProcessActivity(QString reason)
    : m_reason(std::move(reason))
{
    ++s_held;
}

ProcessActivity::~ProcessActivity()
{
    --s_held;
}

int ProcessActivity::held()
{
    return s_held;
}

} // namespace tavolet
