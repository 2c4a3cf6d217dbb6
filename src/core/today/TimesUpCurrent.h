#pragma once

#include "today/ItemRef.h"

#include <QList>
#include <QStringList>

namespace tavolet {

/// What the today board keeps of a session whose planned time ran out: its items, split into
/// scrum items and free texts, and whether the user keeps working on them.
struct TimesUpCurrent
{
    QList<ItemRef> refs;
    QStringList texts;
    bool keep = false;
    friend bool operator==(const TimesUpCurrent &, const TimesUpCurrent &) = default;
};

} // namespace tavolet
