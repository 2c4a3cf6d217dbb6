/*
 * Keeps an adjustable clock on top of the machine's and turns its readings into date text. The
 * offset lives in the store's meta table, so what advance or resetOffset writes shows in the next
 * call to now on that store.
 */
#include "ServiceClock.h"

#include "Database.h"
#include "StatusDocument.h"
#include "focus/FocusJSON.h"
#include "focus/KSTDate.h"

#include <QDate>
#include <QRegularExpression>
#include <chrono>

namespace tavolet::dovrik::ServiceClock {

namespace {

const QString offsetKey = QString::fromLatin1(StatusDocument::clockOffsetKey);

} // namespace

qint64 now(const Database &db)
{
    return StatusDocument::clockNow(db.handle());
}

bool advance(const Database &db, qint64 seconds)
{
    // Dividing the room left, instead of multiplying the request, refuses a huge count before it
    // can overflow. With 1999 ms left, 1 second passes and 2 are refused.
    if (seconds > (latestMs() - now(db)) / 1000)
        return false;
    db.setMeta(offsetKey, QString::number(StatusDocument::clockOffset(db.handle()) + seconds * 1000));
    return true;
}

qint64 latestMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>((FocusJSON::latestInstant() - days(1)).time_since_epoch()).count();
}

void resetOffset(const Database &db)
{
    db.setMeta(offsetKey, QStringLiteral("0"));
}

QString iso(qint64 ms)
{
    return QString::fromLatin1(StatusDocument::iso(ms));
}

QString kstDate(qint64 ms)
{
    return KSTDate::today(Instant(std::chrono::milliseconds(ms)));
}

QString addDays(const QString &date, int days)
{
    // Month ends roll over: 2025-02-28 plus 1 gives 2025-03-01. An unreadable date gives an empty
    // string.
    return QDate::fromString(date, Qt::ISODate).addDays(days).toString(Qt::ISODate);
}

bool isDate(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    return form.match(text).hasMatch() && QDate::fromString(text, Qt::ISODate).isValid();
}

} // namespace tavolet::dovrik::ServiceClock
