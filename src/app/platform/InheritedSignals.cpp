/*
 * Replaces the calling thread's signal mask with an empty set, then has ChildProcess keep exit
 * statuses.
 */
#include "platform/InheritedSignals.h"

#include "cli/ChildProcess.h"

#include <csignal>
#include <pthread.h>

namespace tavolet::InheritedSignals {

void reset()
{
    sigset_t none;
    sigemptyset(&none);
    ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
    ChildProcess::keepExitStatuses();
}

} // namespace tavolet::InheritedSignals
