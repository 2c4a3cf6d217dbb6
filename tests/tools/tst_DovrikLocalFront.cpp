// The front program answers the status read without Qt: its answer must be the service's, and
// everything it cannot answer exactly must reach the service.
#include "DovrikLocalHarness.h"
#include "StatusDocument.h"
#include "focus/FocusJSON.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;
using namespace tavolet;
using namespace tavolet::test;

namespace {

// The service's path is fixed when the test is compiled, through TAVOLET_BINARY_DIR. Starting it
// directly gives the reference answer, with no front in between.
QString serviceProgram()
{
    return QStringLiteral(TAVOLET_BINARY_DIR "/tools/dovrik-local/dovrik-local-service");
}

// Unlike tool.run(), this takes the program to start, so the same environment and arguments can go
// to the service itself or to a copy of the front.
ToolRun runProgram(const QString &program, const QProcessEnvironment &environment, const QStringList &arguments)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    return DovrikLocal::collect(process);
}

// The answer without what moves between two runs: the reading of the clock and the counted seconds.
QByteArray steady(QByteArray answer)
{
    // Keys stay and only their values become "_": "elapsedSeconds":90 turns into
    // "elapsedSeconds":_. A key that one side lacks therefore still shows as a difference. A null
    // is neither a quoted string nor digits, so it is left alone and compared as it is.
    static const QRegularExpression moving(uR"re("(serverNow|elapsedSeconds|workedSeconds)":("[^"]*"|\d+))re"_s);
    return QString::fromUtf8(answer).replace(moving, u"\"\\1\":_"_s).toUtf8();
}

QDateTime serverNow(const ToolRun &run)
{
    return QDateTime::fromString(run.json().value(u"data"_s)[u"serverNow"_s].toString(), Qt::ISODateWithMs);
}

const QStringList statusRead { u"focus"_s, u"status"_s, u"--json-data"_s, u"{}"_s };

} // namespace

class DovrikLocalFrontTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statusIsTheServicesAnswer_data();
    void statusIsTheServicesAnswer();
    void handsOverWhatItCannotAnswer_data();
    void handsOverWhatItCannotAnswer();
    void missingServiceIsAnErrorLine();
    void textsAreQuotedAsQtDoes();
    void instantsAreWrittenAsTheAppReadsThem_data();
    void instantsAreWrittenAsTheAppReadsThem();
};

void DovrikLocalFrontTest::statusIsTheServicesAnswer_data()
{
    QTest::addColumn<QString>("setup");
    // The setups build on each other. "break" and "clock moved" share a session on a break,
    // "finished" also ends that session, and the carry-over case starts another one after it.
    for (const char *setup : { "fresh", "break", "finished", "carry-over and a new session", "disabled", "clock moved" })
        QTest::newRow(setup) << QString::fromUtf8(setup);
}

void DovrikLocalFrontTest::statusIsTheServicesAnswer()
{
    QFETCH(QString, setup);
    DovrikLocal tool;
    tool.seed();
    // One item points at a scrum row by number, the other is free text full of characters that
    // JSON must escape or that need more than one UTF-16 unit, so both ways of describing an item
    // pass through both writers.
    const QJsonArray items { QJsonObject { { u"scrumId"_s, 1 }, { u"itemId"_s, 1 } },
        QJsonObject { { u"text"_s, u"메일 \"정리\" \\ / \u0001 탭\t끝 😀"_s } } };
    if (setup != u"fresh"_s && setup != u"disabled"_s) {
        tool.must(words("focus start"), { { u"plannedMinutes"_s, 60 }, { u"items"_s, items } });
        tool.must(words("focus extend"), { { u"minutes"_s, 30 } });
        tool.must(words("focus break start"), { { u"reason"_s, u"other"_s }, { u"memo"_s, u"고객 \"전화\""_s } });
    }
    if (setup == u"finished"_s || setup.startsWith(u"carry-over"_s)) {
        tool.must(words("focus break end"));
        tool.must(words("focus finish"), { { u"outcome"_s, u"continue"_s } });
    }
    if (setup.startsWith(u"carry-over"_s))
        tool.must(words("focus start"), { { u"plannedMinutes"_s, 30 }, { u"items"_s, QJsonArray { items.at(1) } } });
    if (setup == u"disabled"_s)
        tool.must(words("focus settings set"), { { u"enabled"_s, false } });
    if (setup == u"clock moved"_s)
        tool.must(words("admin clock advance"), { { u"minutes"_s, 600 } });

    // Both programs read the same store one after the other through the same environment. Whatever
    // differs can then only come from the programs or from the time between the two runs, which
    // steady() takes out.
    const ToolRun front = tool.run(statusRead);
    const ToolRun service = runProgram(serviceProgram(), tool.environment(), statusRead);
    QVERIFY2(front.ok() && service.ok(), front.err + service.err);
    QVERIFY(front.err.isEmpty());
    QCOMPARE(steady(front.out), steady(service.out));
    // steady() has blanked the clock, so it is compared here on its own. The five seconds leave
    // room for starting the second process.
    QVERIFY(qAbs(serverNow(front).msecsTo(serverNow(service))) < 5000);
    // The store's clock was moved by 600 minutes; asking for more than 599 leaves a minute for the
    // runs. A front that used the system clock and ignored the stored shift would miss this by ten
    // hours.
    if (setup == u"clock moved"_s)
        QVERIFY(serverNow(front) > QDateTime::currentDateTimeUtc().addSecs(599 * 60));
}

void DovrikLocalFrontTest::handsOverWhatItCannotAnswer_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status"); // 0 for an answer
    QTest::addColumn<QString>("message");

    QTest::newRow("no store yet") << u"none"_s << statusRead << 0 << QString();
    QTest::newRow("expired login") << u"expired"_s << statusRead << 401 << QString();
    QTest::newRow("store is a folder") << u"folder"_s << statusRead << 500 << u"DOVRIK_LOCAL_DB"_s;
    QTest::newRow("input that is not an object")
        << u"seeded"_s << QStringList { u"focus"_s, u"status"_s, u"--json-data"_s, u"[30]"_s } << 400
        << u"JSON 객체"_s;
    QTest::newRow("another command") << u"seeded"_s << words("projects list --all") << 0 << QString();
}

void DovrikLocalFrontTest::handsOverWhatItCannotAnswer()
{
    QFETCH(QString, situation);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    DovrikLocal tool;
    if (situation == u"expired"_s || situation == u"seeded"_s)
        tool.seed();
    if (situation == u"expired"_s)
        tool.must(words("admin login expire"));
    // A folder at the database path makes the path exist while it can never be opened as a
    // database file.
    if (situation == u"folder"_s)
        QVERIFY(QDir().mkpath(tool.databasePath()));

    const ToolRun run = tool.run(arguments);
    if (status == 0) {
        QVERIFY2(run.ok(), run.err.constData());
        QVERIFY(!run.json().isEmpty());
        // In the case without a store this shows that the run also created the file and did not
        // merely print a plausible answer.
        QVERIFY(QFileInfo(tool.databasePath()).isFile());
        return;
    }
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(run.error().status, status);
    // Rows without an expected text pass an empty message, which every string contains, so for
    // them only the status counts.
    QVERIFY2(run.error().message.contains(message), qPrintable(run.error().message));
}

void DovrikLocalFrontTest::missingServiceIsAnErrorLine()
{
    QTemporaryDir alone;
    const QString front = alone.filePath(u"dovrik-local"_s);
    // The copy sits alone in a new folder with no service program beside it. The command must be
    // one the front hands over, as the status read could succeed without the service.
    QVERIFY(QFile::copy(DovrikLocal::program(), front));
    DovrikLocal tool;
    const ToolRun run = runProgram(front, tool.environment(), words("projects list --all"));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err.count('\n'), 1);
    const CLIError error = run.error();
    QCOMPARE(error.apiCode, u"INTERNAL_ERROR"_s);
    QVERIFY2(error.message.contains(u"dovrik-local-service"_s), qPrintable(error.message));
}

void DovrikLocalFrontTest::textsAreQuotedAsQtDoes()
{
    QString every;
    // The loop starts at 1 because U+0000 comes with the literal appended below, where _s keeps it
    // by taking the literal's length instead of stopping at the NUL.
    for (char16_t c = 1; c < 0x80; ++c)
        every.append(QChar(c));
    every += u"\u0000 한글 😀 \u2028 \uFFFD"_s;
    const QByteArray utf8 = every.toUtf8();
    const QByteArray qt = QJsonDocument(QJsonArray { every }).toJson(QJsonDocument::Compact);
    // The size is passed explicitly since the text holds a NUL. Only the quoted string comes back,
    // so the brackets are added before comparing with Qt, whose documents need an array or object
    // around a value.
    const std::string ours = dovrik::StatusDocument::quoted({ utf8.constData(), size_t(utf8.size()) });
    QCOMPARE(QByteArray('[' + QByteArray::fromStdString(ours) + ']'), qt);

    // Bytes that are not UTF-8 (a store edited by hand) still make valid JSON.
    for (const QByteArray &broken : { QByteArray("a\xff"), QByteArray("\xed\xa0\x80"), QByteArray("\xe4\xb8"),
             QByteArray("\xc0\xaf"), QByteArray("\xf4\x90\x80\x80") }) {
        const std::string quoted = dovrik::StatusDocument::quoted({ broken.constData(), size_t(broken.size()) });
        const QJsonDocument parsed = QJsonDocument::fromJson('[' + QByteArray::fromStdString(quoted) + ']');
        QVERIFY2(parsed.isArray() && parsed.array().at(0).toString().contains(QChar::ReplacementCharacter),
            quoted.c_str());
    }
}

void DovrikLocalFrontTest::instantsAreWrittenAsTheAppReadsThem_data()
{
    QTest::addColumn<qint64>("ms");
    const auto ms = [](Instant instant) {
        // An Instant may be finer than a millisecond. floor goes to the earlier millisecond on
        // both sides of the epoch, while a plain cast would round towards zero and move instants
        // before it forward.
        return qint64(std::chrono::floor<std::chrono::milliseconds>(instant.time_since_epoch()).count());
    };
    QTest::newRow("epoch") << qint64(0);
    // The last millisecond before the epoch belongs to the previous day, so a conversion that
    // divides towards zero would get day 0 and a negative time of day.
    QTest::newRow("before the epoch") << qint64(-1);
    QTest::newRow("leap day") << qint64(1709164800123);
    QTest::newRow("end of a year") << qint64(1767225599999);
    QTest::newRow("earliest the app reads") << ms(FocusJSON::earliestInstant());
    QTest::newRow("latest the app reads") << ms(FocusJSON::latestInstant());
}

void DovrikLocalFrontTest::instantsAreWrittenAsTheAppReadsThem()
{
    QFETCH(qint64, ms);
    const Instant instant { std::chrono::milliseconds(ms) };
    QCOMPARE(QString::fromStdString(dovrik::StatusDocument::iso(ms)), FocusJSON::formatISO8601(instant));
}

QTEST_GUILESS_MAIN(DovrikLocalFrontTest)
#include "tst_DovrikLocalFront.moc"
