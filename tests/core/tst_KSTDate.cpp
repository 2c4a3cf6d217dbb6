/*
 * Checks that the date text and the Korean heading worked out for an instant follow Seoul's
 * calendar, whatever zone the machine is set to. The data rows pair a machine zone and an instant
 * with the two expected texts. The test puts the zone into the process environment before it asks
 * for either text, and the cleanup after each row puts back the TZ value saved at the start.
 */
#include "focus/KSTDate.h"

#include <QTest>
#include <ctime>

using namespace Qt::StringLiterals;
using namespace tavolet;
using namespace std::chrono;

namespace {

Instant utc(const char *iso)
{
    // The trailing Z makes the parsed time UTC, so the rows mean the same instants on a machine in
    // another zone. Milliseconds are optional in this format.
    const QDateTime dateTime = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
    if (!dateTime.isValid())
        qFatal("bad instant %s", iso);
    return Instant(milliseconds(dateTime.toMSecsSinceEpoch()));
}

} // namespace

class tst_KSTDate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void todayAndHeading_data();
    void todayAndHeading();

private:
    void setMachineZone(const QByteArray &zone);

    QByteArray m_savedTZ;
    bool m_hadTZ = false;
};

void tst_KSTDate::initTestCase()
{
    // qgetenv returns an empty array both for an unset and for an empty TZ, so the flag keeps the
    // two apart for cleanup.
    m_hadTZ = qEnvironmentVariableIsSet("TZ");
    m_savedTZ = qgetenv("TZ");
    QVERIFY2(KSTDate::zone().isValid(), "Asia/Seoul must resolve (tzdata)");
}

void tst_KSTDate::cleanup()
{
    if (m_hadTZ)
        qputenv("TZ", m_savedTZ);
    else
        qunsetenv("TZ");
    // The C library keeps its own copy of the zone, so it has to read TZ again after the change.
    tzset();
}

void tst_KSTDate::setMachineZone(const QByteArray &zone)
{
    qputenv("TZ", zone);
    tzset();
}

void tst_KSTDate::todayAndHeading_data()
{
    QTest::addColumn<QByteArray>("machineZone");
    QTest::addColumn<Instant>("now");
    QTest::addColumn<QString>("today");
    QTest::addColumn<QString>("heading");

    // Machine zones on both sides of Seoul, so a date taken from the local clock shows.
    for (const QByteArray &zone : { "America/Los_Angeles"_ba, "Pacific/Kiritimati"_ba, "UTC"_ba }) {
        const char *z = zone.constData();
        // Seoul is nine hours ahead: 15:30 UTC on the 4th is 00:30 on the 5th there, but 07:30 on
        // the 4th in Los Angeles.
        QTest::addRow("%s, Thursday evening UTC", z)
            << zone << utc("2026-03-04T15:30:00Z") << u"2026-03-05"_s << u"3월 5일 (목)"_s;
        QTest::addRow("%s, new year in Seoul", z)
            << zone << utc("2026-12-31T15:00:00Z") << u"2027-01-01"_s << u"1월 1일 (금)"_s;
        QTest::addRow("%s, last minute of the year", z)
            << zone << utc("2026-12-31T14:59:00Z") << u"2026-12-31"_s << u"12월 31일 (목)"_s;
        QTest::addRow("%s, last millisecond of the year", z)
            << zone << utc("2026-12-31T14:59:59.999Z") << u"2026-12-31"_s << u"12월 31일 (목)"_s;
    }
    QTest::addRow("Sunday") << "UTC"_ba << utc("2026-03-08T00:00:00Z") << u"2026-03-08"_s
                            << u"3월 8일 (일)"_s;
    QTest::addRow("Saturday") << "UTC"_ba << utc("2026-03-07T12:00:00Z") << u"2026-03-07"_s
                              << u"3월 7일 (토)"_s;
    QTest::addRow("October, two digits")
        << "UTC"_ba << utc("2026-10-12T01:00:00Z") << u"2026-10-12"_s << u"10월 12일 (월)"_s;
    // Whole units are floored: one nanosecond before Seoul's midnight is still the day before,
    // also before the epoch where truncation would round up.
    QTest::addRow("before the epoch, just before midnight")
        << "UTC"_ba << Instant(hours(-9) - nanoseconds(1)) << u"1969-12-31"_s << u"12월 31일 (수)"_s;
    QTest::addRow("before the epoch, midnight")
        << "UTC"_ba << Instant(hours(-9)) << u"1970-01-01"_s << u"1월 1일 (목)"_s;
}

void tst_KSTDate::todayAndHeading()
{
    QFETCH(QByteArray, machineZone);
    QFETCH(Instant, now);
    QFETCH(QString, today);
    QFETCH(QString, heading);

    setMachineZone(machineZone);
    QCOMPARE(KSTDate::today(now), today);
    QCOMPARE(KSTDate::heading(now), heading);
}

QTEST_GUILESS_MAIN(tst_KSTDate)
#include "tst_KSTDate.moc"
