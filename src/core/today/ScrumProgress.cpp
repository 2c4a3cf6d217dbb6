#include "today/ScrumProgress.h"

using namespace Qt::StringLiterals;

namespace tavolet {

ScrumProgress ScrumProgress::of(int done, int total)
{
    // Integer arithmetic so that exact halves (1 of 8 = 12.5%) round up without float noise.
    const int percent = total == 0 ? 0 : int((200LL * done + total) / (2LL * total));
    return { done, total, percent };
}

QString ScrumProgress::text() const
{
    return u"완료 %1/%2 · %3%"_s.arg(done).arg(total).arg(percent);
}

} // namespace tavolet
