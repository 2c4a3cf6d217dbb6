/*
 * Checks the rules for what the program does unprompted: when a prompt may appear, when activity
 * is held, whether the day's read runs autofill, how autofill's errors and answer are taken, and
 * where the login item lives. Dates, flags, paths and bytes go in as arguments, so the tests need
 * neither the real clock nor a running tool. Each data slot fills a table for the slot of the same
 * name, which fetches columns by name, so the names must match on both sides. The tests share no
 * state, and one of them reads a file from disk.
 */
#include "KSTClock.h"
#include "cli/CLIError.h"
#include "focus/ActivityPolicy.h"
#include "focus/AutoPromptSchedule.h"
#include "focus/AutofillPolicy.h"
#include "focus/AutofillSummary.h"
#include "focus/DecodingError.h"
#include "focus/LoginItem.h"
#include "today/MineResponse.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tavolet;
using KSTClock::kst;

Q_DECLARE_METATYPE(tavolet::AutofillPolicy::Read)
Q_DECLARE_METATYPE(tavolet::AutofillPolicy::Fallback)

class tst_AutopilotPolicies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void workHours_data();
    void workHours();
    void suppression_data();
    void suppression();
    void activity_data();
    void activity();

    void autofillRead_data();
    void autofillRead();
    void autofillArguments();
    void autofillFallback_data();
    void autofillFallback();
    void summary_data();
    void summary();
    void autofillOutput();

    void loginItem_data();
    void loginItem();
};

// The window is Monday to Friday, from 08:00 inclusive to 20:00 exclusive, by the clock in Korea.
// The rows sit one second either side of both limits, and the last two would flip if the weekday
// or hour were taken in UTC.
void tst_AutopilotPolicies::workHours_data()
{
    QTest::addColumn<Instant>("date");
    QTest::addColumn<bool>("expected");

    // 2026-03-02 is a Monday.
    QTest::addRow("Monday 07:59:59") << kst(u"2026-03-02T07:59:59"_s) << false;
    QTest::addRow("Monday 08:00") << kst(u"2026-03-02T08:00"_s) << true;
    QTest::addRow("Friday 19:59:59") << kst(u"2026-03-06T19:59:59"_s) << true;
    QTest::addRow("Friday 20:00") << kst(u"2026-03-06T20:00"_s) << false;
    QTest::addRow("Saturday noon") << kst(u"2026-03-07T12:00"_s) << false;
    QTest::addRow("Sunday noon") << kst(u"2026-03-08T12:00"_s) << false;
    // Still Sunday 23:00 in UTC, already Monday morning in Korea.
    QTest::addRow("Monday 08:00, Sunday in UTC") << kst(u"2026-03-09T08:00"_s) << true;
    // Friday 17:00 in UTC is Saturday 02:00 in Korea.
    QTest::addRow("Friday afternoon in UTC") << kst(u"2026-03-07T02:00"_s) << false;
}

void tst_AutopilotPolicies::workHours()
{
    QFETCH(Instant, date);
    QFETCH(bool, expected);
    QCOMPARE(AutoPromptSchedule::isWorkHours(date), expected);
}

// Suppression holds when the stored date equals the Korean date of `now`. A prompt is allowed when
// it is not suppressed and the time is within working hours, so the two expected flags are not
// simply opposites.
void tst_AutopilotPolicies::suppression_data()
{
    QTest::addColumn<Instant>("now");
    QTest::addColumn<std::optional<QString>>("suppressedDate");
    QTest::addColumn<bool>("suppressed");
    QTest::addColumn<bool>("allowed");

    QTest::addRow("nothing stored") << kst(u"2026-03-02T10:00"_s) << std::optional<QString>() << false
                                    << true;
    QTest::addRow("switched off today")
        << kst(u"2026-03-02T10:00"_s) << std::optional(u"2026-03-02"_s) << true << false;
    // An old date just stops matching, so the stored value need not be cleared at midnight.
    QTest::addRow("switched off yesterday")
        << kst(u"2026-03-03T10:00"_s) << std::optional(u"2026-03-02"_s) << false << true;
    // 08:00 in Korea is 23:00 of the day before in UTC: the Korean date decides.
    QTest::addRow("switched off on the UTC date")
        << kst(u"2026-03-03T08:00"_s) << std::optional(u"2026-03-02"_s) << false << true;
    // The suppression check ignores the hour: at 21:00 the day is still suppressed, though working
    // hours alone would already forbid a prompt.
    QTest::addRow("switched off today, after hours")
        << kst(u"2026-03-02T21:00"_s) << std::optional(u"2026-03-02"_s) << true << false;
    // Here nothing is suppressed and the prompt is still refused, because of the weekend.
    QTest::addRow("Saturday, nothing stored")
        << kst(u"2026-03-07T10:00"_s) << std::optional<QString>() << false << false;
}

void tst_AutopilotPolicies::suppression()
{
    QFETCH(Instant, now);
    QFETCH(std::optional<QString>, suppressedDate);
    QFETCH(bool, suppressed);
    QFETCH(bool, allowed);

    QCOMPARE(AutoPromptSchedule::isSuppressed(now, suppressedDate), suppressed);
    QCOMPARE(AutoPromptSchedule::allowsAutoPrompt(now, suppressedDate), allowed);
}

void tst_AutopilotPolicies::activity_data()
{
    QTest::addColumn<std::optional<FocusStatus>>("status");
    QTest::addColumn<bool>("hold");

    // Each status is a copy of the one before with one thing added, so a changed result points at
    // that one addition.
    FocusStatus idle;
    idle.enabled = true;
    FocusStatus working = idle;
    // The session is an optional and must hold a value before its id can be written through the
    // arrow.
    working.session = FocusStatus::Session {};
    working.session->id = u"s-1"_s;
    FocusStatus onBreak = working;
    onBreak.session->activeBreak = FocusStatus::ActiveBreak { u"b-1"_s, u"rest"_s, {}, {} };

    QTest::addRow("no status") << std::optional<FocusStatus>() << false;
    QTest::addRow("no session") << std::optional(idle) << false;
    QTest::addRow("session") << std::optional(working) << true;
    // A break does not release the hold; what counts is that a session exists.
    QTest::addRow("session on a break") << std::optional(onBreak) << true;
}

void tst_AutopilotPolicies::activity()
{
    QFETCH(std::optional<FocusStatus>, status);
    QFETCH(bool, hold);
    QCOMPARE(ActivityPolicy::shouldHoldActivity(status), hold);
}

// Autofill needs three things: it has not run today, the tool is not known to lack it, and it is
// either working hours or the user opened the view. In any other case the plain Mine read is used.
void tst_AutopilotPolicies::autofillRead_data()
{
    QTest::addColumn<std::optional<QString>>("lastDate");
    QTest::addColumn<bool>("unavailable");
    QTest::addColumn<bool>("workHours");
    QTest::addColumn<bool>("userOpened");
    QTest::addColumn<AutofillPolicy::Read>("expected");

    using Read = AutofillPolicy::Read;
    const std::optional<QString> never;
    const std::optional<QString> today = u"2026-03-05"_s;
    const std::optional<QString> yesterday = u"2026-03-04"_s;
    QTest::addRow("first read, working hours") << never << false << true << false << Read::Autofill;
    QTest::addRow("new day, user opened after hours")
        << yesterday << false << false << true << Read::Autofill;
    QTest::addRow("new day, automatic after hours") << yesterday << false << false << false << Read::Mine;
    // This row and the next have both working hours and a user opening, so the date or the missing
    // tool support must be what turns the result to Mine.
    QTest::addRow("already ran today") << today << false << true << true << Read::Mine;
    QTest::addRow("tool lacks autofill") << yesterday << true << true << true << Read::Mine;
}

void tst_AutopilotPolicies::autofillRead()
{
    QFETCH(std::optional<QString>, lastDate);
    QFETCH(bool, unavailable);
    QFETCH(bool, workHours);
    QFETCH(bool, userOpened);
    QFETCH(AutofillPolicy::Read, expected);
    // The literal date has to stay equal to `today` in the data slot, or the row that already ran
    // today would no longer test anything.
    QCOMPARE(AutofillPolicy::read(lastDate, u"2026-03-05"_s, unavailable, workHours, userOpened), expected);
}

void tst_AutopilotPolicies::autofillArguments()
{
    const QStringList expected { u"scrums"_s, u"items"_s, u"autofill"_s, u"--json-data"_s,
        u"{\"date\":\"2026-03-05\"}"_s };
    // The JSON is a single list element in compact form, with no shell quoting around it.
    QCOMPARE(AutofillPolicy::arguments(u"2026-03-05"_s), expected);
}

// Unavailable is reserved for an error saying that the tool does not know the action; anything
// else is RetryLater. A code decides alone, and the message is searched, ignoring letter case,
// only when there is no code.
void tst_AutopilotPolicies::autofillFallback_data()
{
    QTest::addColumn<std::exception_ptr>("error");
    QTest::addColumn<AutofillPolicy::Fallback>("expected");

    using Fallback = AutofillPolicy::Fallback;
    // Wraps the error as it would arrive from a catch block. Passing {} as the code gives an empty
    // optional, the case in which the message is looked at.
    const auto cli = [](std::optional<QString> code, const QString &message) {
        return std::make_exception_ptr(CLIError { std::move(code), message, 1 });
    };
    QTest::addRow("ACTION_NOT_FOUND")
        << cli(u"ACTION_NOT_FOUND"_s, u"없는 명령이에요"_s) << Fallback::Unavailable;
    QTest::addRow("other code, even with the words")
        << cli(u"INTERNAL"_s, u"Unknown action"_s) << Fallback::RetryLater;
    QTest::addRow("no code, Unknown action")
        << cli({}, u"error: Unknown action 'autofill'"_s) << Fallback::Unavailable;
    QTest::addRow("no code, other letter case") << cli({}, u"UNKNOWN ACTION"_s) << Fallback::Unavailable;
    QTest::addRow("no code, other message") << cli({}, u"network unreachable"_s) << Fallback::RetryLater;
    QTest::addRow("time-out") << std::make_exception_ptr(CLIError::timedOut()) << Fallback::RetryLater;
    // This row and the next carry the telling words in other exception types. The type is settled
    // first, so they still mean RetryLater.
    QTest::addRow("undecodable output")
        << std::make_exception_ptr(DecodingError(DecodingError::Kind::DataCorrupted, u"Unknown action"_s))
        << Fallback::RetryLater;
    QTest::addRow("other exception") << std::make_exception_ptr(std::runtime_error("Unknown action"))
                                     << Fallback::RetryLater;
    // Rethrowing a null exception_ptr is undefined behaviour, so the function has to settle this
    // case before it looks at the type.
    QTest::addRow("no exception") << std::exception_ptr() << Fallback::RetryLater;
}

void tst_AutopilotPolicies::autofillFallback()
{
    QFETCH(std::exception_ptr, error);
    QFETCH(AutofillPolicy::Fallback, expected);
    QCOMPARE(AutofillPolicy::fallback(error), expected);
}

// The summary counts array elements without looking at them, so [1,"x",null] is 3. The banner
// leaves out a part whose count is zero, and there is no banner when both are zero.
void tst_AutopilotPolicies::summary_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<AutofillSummary>("expected");
    QTest::addColumn<std::optional<QString>>("banner");

    const std::optional<QString> noBanner;
    QTest::addRow("wrapped, nothing created, two added")
        << QByteArray(R"({"data":{"created":[],"added":[{},{}]}})") << AutofillSummary { 0, 2 }
        << std::optional(u"오늘 스크럼을 준비했어요 · 업무 2개 추가"_s);
    QTest::addRow("bare, both") << QByteArray(R"({"created":[1],"added":[1,"x",null]})")
                                << AutofillSummary { 1, 3 }
                                << std::optional(
                                       u"오늘 스크럼을 준비했어요 · 새 스크럼 1개 · 업무 3개 추가"_s);
    // A null array counts as absent and does not spoil the envelope; otherwise the two created
    // entries would be lost.
    QTest::addRow("created only") << QByteArray(R"({"data":{"created":[{},{}],"added":null}})")
                                  << AutofillSummary { 2, 0 }
                                  << std::optional(u"오늘 스크럼을 준비했어요 · 새 스크럼 2개"_s);
    QTest::addRow("neither array") << QByteArray(R"({"data":{"date":"2026-03-05"}})") << AutofillSummary {}
                                   << noBanner;
    // An unreadable envelope falls back to the outer object's own arrays.
    QTest::addRow("data not an object")
        << QByteArray(R"({"data":[],"added":[1]})") << AutofillSummary { 0, 1 }
        << std::optional(u"오늘 스크럼을 준비했어요 · 업무 1개 추가"_s);
    // One wrong type makes the whole envelope unreadable, including its valid `added`. The outer
    // object is then used: its `added` has two elements and `created` is absent, giving 0 and 2,
    // not 0 and 1.
    QTest::addRow("wrapped created not an array")
        << QByteArray(R"({"data":{"created":3,"added":[1]},"added":[1,2]})") << AutofillSummary { 0, 2 }
        << std::optional(u"오늘 스크럼을 준비했어요 · 업무 2개 추가"_s);
    QTest::addRow("nothing readable")
        << QByteArray(R"({"created":"many"})") << AutofillSummary {} << noBanner;
    QTest::addRow("not JSON") << QByteArray("done") << AutofillSummary {} << noBanner;
    QTest::addRow("top level array") << QByteArray("[[1]]") << AutofillSummary {} << noBanner;
}

void tst_AutopilotPolicies::summary()
{
    QFETCH(QByteArray, json);
    QFETCH(AutofillSummary, expected);
    QFETCH(std::optional<QString>, banner);

    // Input that cannot be read, even text that is not JSON, gives an empty summary and so no
    // banner, with no separate error to handle.
    const AutofillSummary summary = AutofillSummary::decode(json);
    QCOMPARE(summary, expected);
    QCOMPARE(summary.banner(), banner);
}

void tst_AutopilotPolicies::autofillOutput()
{
    // The autofill answer is the day's document plus the two arrays: both readers take it.
    QFile file(QStringLiteral(TAVOLET_TEST_DATA_DIR "/today-autofill.json"));
    // QVERIFY and QCOMPARE leave the test function when they fail, so the list sizes checked below
    // also protect the calls to first().
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray output = file.readAll();

    const MineResponse mine = MineResponse::decode(output);
    QCOMPARE(mine.date, u"2026-03-05"_s);
    QCOMPARE(mine.scrums.size(), 1);
    QCOMPARE(mine.scrums.first().items.size(), 3);
    QCOMPARE(AutofillSummary::decode(output).banner(),
        std::optional(u"오늘 스크럼을 준비했어요 · 새 스크럼 1개 · 업무 3개 추가"_s));
}

// The plist path depends on home alone. The autostart path uses XDG_CONFIG_HOME when that is
// absolute and falls back to .config under home when it is empty or relative. Trailing slashes do
// not double, and spaces and Korean letters stay unescaped.
void tst_AutopilotPolicies::loginItem_data()
{
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("xdgConfigHome");
    QTest::addColumn<QString>("plist");
    QTest::addColumn<QString>("autostart");

    QTest::addRow("home") << u"/home/mina"_s << QString()
                          << u"/home/mina/Library/LaunchAgents/com.tavolet.Tavolet.plist"_s
                          << u"/home/mina/.config/autostart/com.tavolet.Tavolet.desktop"_s;
    QTest::addRow("trailing slash") << u"/home/mina/"_s << QString()
                                    << u"/home/mina/Library/LaunchAgents/com.tavolet.Tavolet.plist"_s
                                    << u"/home/mina/.config/autostart/com.tavolet.Tavolet.desktop"_s;
    QTest::addRow("space in home") << u"/home/김 민아"_s << QString()
                                   << u"/home/김 민아/Library/LaunchAgents/com.tavolet.Tavolet.plist"_s
                                   << u"/home/김 민아/.config/autostart/com.tavolet.Tavolet.desktop"_s;
    QTest::addRow("XDG_CONFIG_HOME") << u"/home/mina"_s << u"/srv/mina/settings/"_s
                                     << u"/home/mina/Library/LaunchAgents/com.tavolet.Tavolet.plist"_s
                                     << u"/srv/mina/settings/autostart/com.tavolet.Tavolet.desktop"_s;
    QTest::addRow("relative XDG_CONFIG_HOME, ignored")
        << u"/home/mina"_s << u"settings"_s << u"/home/mina/Library/LaunchAgents/com.tavolet.Tavolet.plist"_s
        << u"/home/mina/.config/autostart/com.tavolet.Tavolet.desktop"_s;
}

void tst_AutopilotPolicies::loginItem()
{
    QFETCH(QString, home);
    QFETCH(QString, xdgConfigHome);
    QFETCH(QString, plist);
    QFETCH(QString, autostart);

    // Both paths are plain functions of their arguments, so the macOS and the Linux form are
    // checked on whichever system runs the test.
    QCOMPARE(LoginItem::plistPath(home), plist);
    QCOMPARE(LoginItem::autostartPath(home, xdgConfigHome), autostart);
    // The extra parentheses are needed because QCOMPARE is a macro and would split its arguments
    // at the commas inside the braces.
    QCOMPARE(LoginItem::arguments(true), (QStringList { u"focus"_s, u"app"_s, u"autostart"_s, u"on"_s }));
    QCOMPARE(LoginItem::arguments(false), (QStringList { u"focus"_s, u"app"_s, u"autostart"_s, u"off"_s }));
}

QTEST_GUILESS_MAIN(tst_AutopilotPolicies)
#include "tst_AutopilotPolicies.moc"
