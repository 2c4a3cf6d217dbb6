#pragma once

// Instants written as wall-clock times in Korea ("2026-03-02T07:59", seconds optional).

#include "focus/Instant.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <chrono>

namespace KSTClock {

inline tavolet::Instant kst(const QString &text)
{
    const QString full = text.size() == 16 ? text + QStringLiteral(":00") : text;
    const QDateTime dateTime = QDateTime::fromString(full + QStringLiteral("+09:00"), Qt::ISODate);
    if (!dateTime.isValid())
        qFatal("bad time %s", qPrintable(text));
    return tavolet::Instant(std::chrono::milliseconds(dateTime.toMSecsSinceEpoch()));
}

} // namespace KSTClock
