#pragma once

#include <QString>

namespace tavolet {

/// How far one scrum's items are done.
struct ScrumProgress
{
    int done = 0;
    int total = 0;
    int percent = 0;

    /// The progress of `done` out of `total`, the percent rounded half away from zero.
    static ScrumProgress of(int done, int total);

    /// "완료 2/3 · 67%".
    QString text() const;

    friend bool operator==(const ScrumProgress &, const ScrumProgress &) = default;
};

} // namespace tavolet
