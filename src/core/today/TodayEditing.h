#pragma once

#include <QString>

namespace tavolet {

/// The whirlwind task being edited in place in the today window, with the text as typed so far.
struct TodayEditing
{
    QString scrumId;
    QString itemId;
    QString text;
    friend bool operator==(const TodayEditing &, const TodayEditing &) = default;
};

} // namespace tavolet
