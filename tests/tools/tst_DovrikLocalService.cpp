// The local service as a whole: its store under concurrent runs and killed runs, bad command
// lines, the login stand-in, the autostart entry and where the store lives.
#include "DovrikLocalHarness.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace tavolet;
using namespace tavolet::test;

namespace {

// The number of processes started together in a race. newStoreUnderConcurrentStart() uses twice as
// many.
constexpr int racers = 16;

QJsonObject whirlwind(const QString &text)
{
    return { { u"kind"_s, u"whirlwind"_s }, { u"text"_s, text }, { u"done"_s, false } };
}

QStringList itemTexts(const MineResponse::Scrum &scrum)
{
    QStringList list;
    for (const MineResponse::Item &item : scrum.items)
        list.append(item.text);
    return list;
}

// Starts every command line at once, then collects them all.
QList<ToolRun> race(const DovrikLocal &tool, const QList<QStringList> &commandLines)
{
    // QProcess can be neither copied nor moved, so the list holds pointers.
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QStringList &arguments : commandLines)
        processes.push_back(tool.start(arguments));
    // Collecting begins only after the last start, because waiting inside the first loop would run
    // the commands one by one. The results keep the order of the command lines, so index i still
    // tells whose answer it is.
    QList<ToolRun> runs;
    for (auto &process : processes)
        runs.append(DovrikLocal::collect(*process));
    return runs;
}

QJsonObject startInput(const QString &text)
{
    return { { u"plannedMinutes"_s, 60 },
        { u"items"_s, QJsonArray { QJsonObject { { u"text"_s, text } } } } };
}

bool waitForError(QProcess &process, const QByteArray &needle, QByteArray &seen)
{
    // The text may arrive in pieces, so it is gathered in seen and searched as a whole. The caller
    // keeps it, to show on failure or to add the rest of the output later.
    QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        seen += process.readAllStandardError();
        if (seen.contains(needle))
            return true;
        // The result is ignored on purpose: this is only a wait of at most 100 ms, and the next
        // pass looks at standard error whatever woke it.
        process.waitForReadyRead(100);
    }
    return false;
}

// Permission bits of a file or folder in octal ("600"); "missing" when it does not exist.
QString mode(const QString &path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return u"missing"_s;
    // The mask drops the file type, which st_mode also holds, but keeps the setuid, setgid and
    // sticky bits, so an unexpected special bit shows as a fourth digit.
    return QString::number(info.st_mode & 07777, 8);
}

} // namespace

class DovrikLocalServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void concurrentSavesHaveOneWinner();
    void concurrentStarts_data();
    void concurrentStarts();
    void killedSaveLeavesTheOldList();
    void badCommandLinesChangeNothing_data();
    void badCommandLinesChangeNothing();
    void oversizedInputIsRefused();
    void textsAreStoredVerbatim();
    void expiredLoginAndApproval();
    void loginOutcomes_data();
    void loginOutcomes();
    void loginEndsOnTermination();
    void autostartEntry_data();
    void autostartEntry();
    void autostartEntryStartsThisSetUp_data();
    void autostartEntryStartsThisSetUp();
    void storeLivesInTheDataFolder();
    void storeIsPrivate_data();
    void storeIsPrivate();
    void readsDoNotWaitForAWriter();
    void newStoreUnderConcurrentStart();
    void absurdNumbersAreRefused();
    void storeThatKeepsNothingIsRefused_data();
    void storeThatKeepsNothingIsRefused();
};

void DovrikLocalServiceTest::concurrentSavesHaveOneWinner()
{
    DovrikLocal tool;
    tool.seed();
    // The revision is read once and shared by all runs, so each save is valid until the first one
    // commits.
    const QString revision = tool.scrum(u"1"_s).revision.value_or(QString());
    QList<QStringList> lines;
    for (int i = 0; i < racers; ++i) {
        // Every run writes two rows, the first with its own number. A list mixed from two runs, or
        // only half written, would then differ from the winner's.
        const QJsonObject input { { u"scrumId"_s, u"1"_s },
            { u"items"_s,
                QJsonArray {
                    whirlwind(u"winner "_s + QString::number(i)), whirlwind(u"its second item"_s) } } };
        lines.append(DovrikLocal::arguments(
            words("scrums items save"), input, { u"--expected-revision"_s, revision }));
    }
    const QList<ToolRun> runs = race(tool, lines);

    int winner = -1;
    for (int i = 0; i < runs.size(); ++i) {
        if (runs[i].ok()) {
            // This fails on a second success, as winner then already holds the first one's index.
            QCOMPARE(winner, -1);
            winner = i;
        } else {
            QCOMPARE(runs[i].code(), u"SCRUM_ITEMS_REVISION_CONFLICT"_s);
        }
    }
    QVERIFY(winner >= 0);
    QCOMPARE(itemTexts(tool.scrum(u"1"_s)),
        (QStringList { u"winner "_s + QString::number(winner), u"its second item"_s }));
}

void DovrikLocalServiceTest::concurrentStarts_data()
{
    QTest::addColumn<bool>("sameKey");
    QTest::addRow("one operation key") << true;
    QTest::addRow("a key each") << false;
}

void DovrikLocalServiceTest::concurrentStarts()
{
    QFETCH(bool, sameKey);
    DovrikLocal tool;
    tool.seed();
    QList<QStringList> lines;
    for (int i = 0; i < racers; ++i) {
        // Either all runs share the key "K", as repeated attempts at one operation do, or they use
        // K0 to K15 and are separate requests.
        const QString key = sameKey ? u"K"_s : u"K"_s + QString::number(i);
        lines.append(DovrikLocal::arguments(
            words("focus start"), startInput(QString::number(i)), { u"--operation-key"_s, key }));
    }
    const QList<ToolRun> runs = race(tool, lines);

    QList<ToolRun> started;
    for (const ToolRun &run : runs) {
        if (run.ok())
            started.append(run);
        else
            QCOMPARE(run.code(), u"FOCUS_SESSION_ACTIVE"_s);
    }
    // With a shared key all 16 succeed, being one start and 15 repeats of its answer. With
    // separate keys one starts a session and the other 15 find it active.
    QCOMPARE(started.size(), sameKey ? racers : 1);
    // Each run sent its own number as the item text, yet the outputs must be equal byte for byte:
    // a repeated key returns the stored answer and does not look at the new input.
    for (const ToolRun &run : started)
        QCOMPARE(run.out, started.first().out); // every retry sees the first answer
    const FocusStatus status = tool.status();
    QCOMPARE(status.session->id, FocusStatus::decode(started.first().out, Instant()).session->id);
    // A last session would mean that one of the racing starts had ended another's session and
    // replaced it.
    QVERIFY(!status.lastSession);
}

void DovrikLocalServiceTest::killedSaveLeavesTheOldList()
{
    DovrikLocal tool;
    tool.seed();
    const MineResponse before = tool.mine();
    const QString revision = before.scrums[0].revision.value_or(QString());
    const QJsonObject input { { u"scrumId"_s, u"1"_s },
        { u"items"_s,
            QJsonArray { whirlwind(u"a"_s), whirlwind(u"b"_s), whirlwind(u"c"_s), whirlwind(u"d"_s) } } };
    const QStringList line
        = DovrikLocal::arguments(words("scrums items save"), input, { u"--expected-revision"_s, revision });

    // This makes the save stop in the middle. The 30 seconds outlast the 15 that waitForError()
    // allows, so the kill below falls inside the pause. It is set only after the normal reads, and
    // removed again before the commands that follow.
    tool.environment().insert(u"DOVRIK_LOCAL_TEST_PAUSE_IN_SAVE_MS"_s, u"30000"_s);
    auto process = tool.start(line);
    QByteArray seen;
    QVERIFY2(waitForError(*process, "paused inside save", seen), seen.constData());
    process->kill(); // SIGKILL, halfway through writing the items
    QVERIFY(process->waitForFinished(5000));
    tool.environment().remove(u"DOVRIK_LOCAL_TEST_PAUSE_IN_SAVE_MS"_s);

    QVERIFY(tool.call(words("admin check")).ok());
    QCOMPARE(tool.mine(), before);
    // The lock died with the process: the same save goes through now, whole.
    QVERIFY(tool.run(line).ok());
    // The line still carries the revision read before the kill. That it is accepted shows the
    // interrupted save did not advance the revision either.
    QCOMPARE(itemTexts(tool.scrum(u"1"_s)), (QStringList { u"a"_s, u"b"_s, u"c"_s, u"d"_s }));
}

void DovrikLocalServiceTest::badCommandLinesChangeNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("code");

    const QString invalid = u"INVALID_INPUT"_s;
    QTest::addRow("malformed JSON") << QStringList { u"focus"_s, u"start"_s, u"--json-data"_s,
        u"{\"plannedMinutes\":"_s } << invalid;
    QTest::addRow("JSON that is not an object")
        << QStringList { u"focus"_s, u"extend"_s, u"--json-data"_s, u"[30]"_s } << invalid;
    QTest::addRow("option without its value")
        << QStringList { u"focus"_s, u"status"_s, u"--json-data"_s } << invalid;
    QTest::addRow("unknown option") << QStringList { u"focus"_s, u"status"_s, u"--force"_s } << invalid;
    // Neither of the two inputs may win: taking the last would extend the session by 30 minutes,
    // taking the first would drop what the caller asked for.
    QTest::addRow("input given twice") << QStringList { u"focus"_s, u"extend"_s, u"--json-data"_s, u"{}"_s,
        u"--json-data"_s, u"{\"minutes\":30}"_s }
                                       << invalid;
    QTest::addRow("wrong type deep inside") << DovrikLocal::arguments(words("scrums items save"),
        { { u"scrumId"_s, u"1"_s },
            { u"items"_s, QJsonArray { QJsonObject { { u"kind"_s, u"whirlwind"_s }, { u"text"_s, 5 } } } } })
                                            << invalid;
    QTest::addRow("unknown command") << words("focus dance --json-data {}") << u"ACTION_NOT_FOUND"_s;
    // The empty list starts the program with no arguments, which must give the ordinary error line
    // and not a crash or a silent exit.
    QTest::addRow("no command at all") << QStringList {} << u"ACTION_NOT_FOUND"_s;
    QTest::addRow("a partial command") << words("scrums items") << u"ACTION_NOT_FOUND"_s;
}

void DovrikLocalServiceTest::badCommandLinesChangeNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, code);

    DovrikLocal tool;
    tool.seed();
    // A running session and a filled scrum give the bad command lines something to damage.
    tool.must(words("focus start"), startInput(u"진행 중"_s));
    const MineResponse mine = tool.mine();
    const auto session = tool.status().session;

    const ToolRun run = tool.run(arguments);
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    const CLIError error = run.error();
    QCOMPARE(error.apiCode, code);
    QVERIFY(!error.message.isEmpty());
    // There are two families of refusal: a command that does not exist is 404, while a known
    // command with unusable options or input is 400.
    if (code == u"ACTION_NOT_FOUND"_s) {
        QVERIFY(error.message.contains(u"Unknown action"_s));
        QCOMPARE(error.status, 404);
    } else {
        QCOMPARE(error.status, 400);
    }
    QCOMPARE(tool.mine(), mine);
    // The session was started with 60 minutes. Had the doubled extend been carried out with its
    // 30, this would read 90.
    QCOMPARE(tool.status().session->plannedMinutes, session->plannedMinutes);
}

void DovrikLocalServiceTest::oversizedInputIsRefused()
{
    DovrikLocal tool;
    tool.seed();
    const MineResponse before = tool.mine();

    // The largest single argument Linux passes (128 KiB): read, then refused by the text limit.
    const QJsonObject input { { u"scrumId"_s, u"1"_s },
        { u"items"_s, QJsonArray { whirlwind(QString(120000, u'x')) } } };
    const ToolRun big = tool.call(words("scrums items save"), input);
    QCOMPARE(big.error().status, 400);

    // Several megabytes in many arguments (the stack limit raised so the kernel passes them).
    QStringList arguments = words("scrums items save --json-data {}");
    // Fifty arguments of 100000 characters make about 5 MB, each still below the limit for a
    // single argument.
    for (int i = 0; i < 50; ++i)
        arguments.append(QString(100000, u'x'));
    QProcess process;
    process.setProcessEnvironment(tool.environment());
    // The modifier runs in the child before the program is started, so the test's own limit stays
    // as it was. Linux allows arguments up to a quarter of the soft stack limit; the usual 8 MiB
    // would give 2 MiB, too little for these.
    process.setChildProcessModifier([] {
        rlimit limit {};
        getrlimit(RLIMIT_STACK, &limit);
        // The soft limit may not exceed the hard one, so it is capped there; otherwise setrlimit()
        // would fail and leave the small limit in place.
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 64 * 1024 * 1024);
        setrlimit(RLIMIT_STACK, &limit);
    });
    process.start(DovrikLocal::program(), arguments);
    const ToolRun huge = DovrikLocal::collect(process);
    QCOMPARE(huge.exitCode, 1);
    QCOMPARE(huge.error().status, 400);
    QVERIFY(huge.err.size() < 1000); // the answer does not echo the input
    QCOMPARE(tool.mine(), before);
}

void DovrikLocalServiceTest::textsAreStoredVerbatim()
{
    DovrikLocal tool;
    tool.seed();
    // The text holds a quote that would close an SQL string, a statement, a comment mark, two SQL
    // parameter names and a printf directive. It must come back unchanged, which works only if it
    // is never pasted into a statement or a format.
    const QString hostile = u"'); DROP TABLE scrum_items; -- \"x\" ?1 :a %s"_s;
    const QString revision = tool.scrum(u"1"_s).revision.value_or(QString());
    QVERIFY(tool.call(words("scrums items save"),
                    { { u"scrumId"_s, u"1"_s }, { u"items"_s, QJsonArray { whirlwind(hostile) } } },
                    { u"--expected-revision"_s, revision })
                .ok());
    QCOMPARE(itemTexts(tool.scrum(u"1"_s)), QStringList { hostile });
    // The other scrum still has its three rows, so the table was neither dropped nor emptied.
    QCOMPARE(tool.scrum(u"2"_s).items.size(), 3);
}

void DovrikLocalServiceTest::expiredLoginAndApproval()
{
    DovrikLocal tool;
    tool.seed();
    // Expiring must come after seeding, since it is the seeded store whose login is being ended.
    tool.must(words("admin login expire"));
    for (const QStringList &command : { words("focus status"), words("scrums items mine") }) {
        const CLIError error = tool.call(command, { { u"date"_s, DovrikLocal::today() } }).error();
        QCOMPARE(error.apiCode, u"AUTH_REQUIRED"_s);
        QCOMPARE(error.status, 401);
    }
    const ToolRun login = tool.run(words("login --kelvora --again"));
    QVERIFY2(login.ok(), login.err.constData());
    // The address to approve goes to standard error, where a caller can read it while the login is
    // still waiting.
    QVERIFY(login.err.contains("https://"));
    QVERIFY(tool.call(words("focus status")).ok());
}

void DovrikLocalServiceTest::loginOutcomes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("messagePart");
    QTest::addRow("refused in the browser") << u"refuse"_s << u"LOGIN_REFUSED"_s << u"거절"_s;
    QTest::addRow("approval expired") << u"expire"_s << u"LOGIN_EXPIRED"_s << u"인증 시간이 만료"_s;
}

void DovrikLocalServiceTest::loginOutcomes()
{
    QFETCH(QString, mode);
    QFETCH(QString, code);
    QFETCH(QString, messagePart);
    DovrikLocal tool;
    tool.seed();
    tool.must(words("admin login expire"));
    // The variable decides how the login ends. It is set after the expiry, so the refused or
    // timed-out approval meets a store that really needs a login.
    tool.environment().insert(u"DOVRIK_LOCAL_LOGIN"_s, mode);
    const CLIError error = tool.run(words("login --kelvora --again")).error();
    QCOMPARE(error.apiCode, code);
    QVERIFY(error.message.contains(messagePart));
    // A login that failed must leave the account locked out, not half restored.
    QCOMPARE(tool.call(words("focus status")).code(), u"AUTH_REQUIRED"_s);
}

void DovrikLocalServiceTest::loginEndsOnTermination()
{
    DovrikLocal tool;
    tool.seed();
    tool.must(words("admin login expire"));
    tool.environment().insert(u"DOVRIK_LOCAL_LOGIN"_s, u"hang"_s);
    auto process = tool.start(words("login --kelvora --again"));
    QByteArray seen;
    QVERIFY2(waitForError(*process, "approve?code=", seen), seen.constData());
    // A waiting login holds no lock: other commands run meanwhile.
    QCOMPARE(tool.call(words("focus status")).code(), u"AUTH_REQUIRED"_s);

    process->terminate();
    QVERIFY(process->waitForFinished(3000));
    // A normal exit means that the program caught SIGTERM and ended by itself. Killed by the
    // signal, it could not have written its error line.
    QCOMPARE(process->exitStatus(), QProcess::NormalExit);
    // waitForError() has already taken the first part of the output, so the rest is appended
    // before the error line is decoded.
    seen += process->readAllStandardError();
    QCOMPARE(CLIError::fromOutput({}, seen, process->exitCode()).apiCode, u"LOGIN_CANCELLED"_s);
    QCOMPARE(tool.call(words("focus status")).code(), u"AUTH_REQUIRED"_s);
}

void DovrikLocalServiceTest::autostartEntry_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("execLine");

    QTest::addRow("plain path") << u"/opt/tavolet/bin/Tavolet"_s << u"Exec=/opt/tavolet/bin/Tavolet"_s;
    QTest::addRow("space") << u"/home/a b/Tavolet"_s << u"Exec=\"/home/a b/Tavolet\""_s;
    // Two layers of escaping apply. Inside quotes the dollar becomes \$, and the desktop file's
    // own string rules then double that backslash, giving \\$.
    QTest::addRow("quote and dollar")
        << u"/tmp/it's $HOME/Tavolet"_s << u"Exec=\"/tmp/it's \\\\$HOME/Tavolet\""_s;
    // By the same two layers one backslash becomes two inside the quotes and four in the file.
    QTest::addRow("backslash") << u"/opt/a\\b/Tavolet"_s << u"Exec=\"/opt/a\\\\\\\\b/Tavolet\""_s;
    // A percent sign starts a field code in an Exec line, so it is doubled. It does not call for
    // quotes by itself.
    QTest::addRow("percent") << u"/opt/100%/Tavolet"_s << u"Exec=/opt/100%%/Tavolet"_s;
    // A raw line break would end the Exec line in the middle of the path, so it is written as \n.
    QTest::addRow("line break") << u"/opt/a\nb/Tavolet"_s << u"Exec=\"/opt/a\\nb/Tavolet\""_s;
    QTest::addRow("the build tree's binary")
        << QString() << u"Exec="_s + QDir::cleanPath(u"" TAVOLET_BINARY_DIR "/src/app/Tavolet"_s);
}

void DovrikLocalServiceTest::autostartEntry()
{
    QFETCH(QString, executable);
    QFETCH(QString, execLine);
    DovrikLocal tool;
    // An empty executable stands for an unset variable, which makes the tool fall back to the
    // build tree's own Tavolet.
    if (executable.isEmpty())
        tool.environment().remove(u"TAVOLET_EXECUTABLE"_s);
    else
        tool.environment().insert(u"TAVOLET_EXECUTABLE"_s, executable);
    const QString path = tool.home() + u"/.config/autostart/com.tavolet.Tavolet.desktop"_s;

    QVERIFY(tool.run(words("focus app autostart on")).ok());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    QCOMPARE(lines.first(), u"[Desktop Entry]"_s);
    QVERIFY(lines.contains(u"Type=Application"_s));
    // The entry also names the tool, which a session started at login would not find by itself.
    const QString program = QFileInfo(DovrikLocal::program()).canonicalFilePath();
    // mid(5) cuts "Exec=" off the expected line and leaves the quoted program, which in the real
    // entry follows env and its two assignments.
    const QString expected = u"Exec=env DOVRIK_CLI="_s + program + u" DOVRIK_LOCAL_DB="_s
        + tool.databasePath() + u' ' + execLine.mid(5);
    QVERIFY2(lines.contains(expected), qPrintable(lines.join(u" | ")));

    QVERIFY(tool.run(words("focus app autostart off")).ok());
    QVERIFY(!QFile::exists(path));
    // Switching off twice must succeed, so a caller need not know whether the entry exists.
    QVERIFY(tool.run(words("focus app autostart off")).ok()); // already off
    QCOMPARE(tool.run(words("focus app autostart maybe")).error().status, 400);
}

// At login the entry must start this Tavolet against this tool and this store: the entry goes to
// the XDG config folder, and GLib's launcher (as GNOME starts autostart entries) reads back from its
// Exec line exactly the program and environment written, whatever characters their paths hold.
void DovrikLocalServiceTest::autostartEntryStartsThisSetUp_data()
{
    QTest::addColumn<QString>("configHome"); // XDG_CONFIG_HOME, under the test folder; "" unset
    QTest::addColumn<QString>("entryFolder"); // where the entry lands, under the test folder
    QTest::addColumn<QString>("folder"); // holds the program and the store

    const QString config = u"home/.config/autostart"_s;
    QTest::addRow("default config folder") << QString() << config << u"plain"_s;
    // The leading slash marks a value that the test puts under its own folder, which makes it
    // absolute. The next row has no slash and is passed on as it is, and the XDG rules say that a
    // relative path is ignored.
    QTest::addRow("XDG_CONFIG_HOME") << u"/settings"_s << u"settings/autostart"_s << u"plain"_s;
    QTest::addRow("relative XDG_CONFIG_HOME, ignored") << u"settings"_s << config << u"plain"_s;
    QTest::addRow("space") << QString() << config << u"my files"_s;
    QTest::addRow("quotes, dollar, backtick") << QString() << config << u"it's \"$HOME\" `x`"_s;
    QTest::addRow("backslash, percent") << QString() << config << u"a\\b 100% %f"_s;
    QTest::addRow("shell characters") << QString() << config << u"~x;#(y)*?|&<>"_s;
    QTest::addRow("line break, tab") << QString() << config << u"a\nb\tc"_s;
}

void DovrikLocalServiceTest::autostartEntryStartsThisSetUp()
{
    QFETCH(QString, configHome);
    QFETCH(QString, entryFolder);
    QFETCH(QString, folder);
    DovrikLocal tool;
    const QString base = QFileInfo(tool.home()).path();
    if (configHome.isEmpty())
        tool.environment().remove(u"XDG_CONFIG_HOME"_s);
    else
        tool.environment().insert(
            u"XDG_CONFIG_HOME"_s, configHome.startsWith(u'/') ? base + configHome : configHome);
    // A stand-in Tavolet that writes down how it was started.
    const QString place = base + u'/' + folder;
    QVERIFY(QDir().mkpath(place));
    const QString program = place + u"/Tavolet"_s;
    QFile script(program);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The values are separated by NUL because a path may hold any other character, line breaks
    // included. They are written to a .part file and then renamed, so the record is complete from
    // the moment it exists and the wait below cannot read half of it.
    script.write("#!/bin/sh\nprintf '%s\\0%s\\0%s\\0%s' \"$0\" \"$DOVRIK_CLI\" \"$DOVRIK_LOCAL_DB\" \"$#\" "
                 ">\"$RECORD_TO.part\" && mv \"$RECORD_TO.part\" \"$RECORD_TO\"\n");
    script.close();
    QVERIFY(script.setPermissions(script.permissions() | QFile::ExeOwner));
    tool.environment().insert(u"TAVOLET_EXECUTABLE"_s, program);
    const QString store = place + u"/dovrik.db"_s;
    tool.environment().insert(u"DOVRIK_LOCAL_DB"_s, store);

    const ToolRun run = tool.run(words("focus app autostart on"));
    QVERIFY2(run.ok(), run.err.constData());
    const QString entry = base + u'/' + entryFolder + u"/com.tavolet.Tavolet.desktop"_s;
    QCOMPARE(run.json().value(u"data"_s).toObject().value(u"path"_s).toString(), entry);
    QVERIFY(QFile::exists(entry));

    // The login session knows neither the tool nor the store.
    QProcess launcher;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"DOVRIK_CLI"_s);
    environment.remove(u"DOVRIK_LOCAL_DB"_s);
    // The bus address points into the test folder, at a socket nobody has made, so the launch
    // stays away from the real session bus.
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + base + u"/no-bus"_s);
    const QString record = base + u"/started"_s;
    environment.insert(u"RECORD_TO"_s, record);
    launcher.setProcessEnvironment(environment);
    launcher.start(
        u"/usr/bin/python3"_s, { QStringLiteral(TAVOLET_TEST_SUPPORT_DIR "/launch-desktop-entry"), entry });
    QVERIFY(launcher.waitForFinished(20000));
    QVERIFY2(launcher.exitCode() == 0, launcher.readAllStandardError().constData());
    // The launcher may return before the program it started has written its record, so the file is
    // polled for.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
    QFile started(record);
    QVERIFY(started.open(QIODevice::ReadOnly));
    const QList<QByteArray> seen = started.readAll().split('\0');
    // The final "0" is the argument count. A path split at a space, or a field code turned into an
    // argument, would raise it even if the other values looked right.
    const QStringList expected { program, QFileInfo(DovrikLocal::program()).canonicalFilePath(), store,
        u"0"_s };
    QCOMPARE(QStringList({ QString::fromUtf8(seen.value(0)), QString::fromUtf8(seen.value(1)),
                 QString::fromUtf8(seen.value(2)), QString::fromUtf8(seen.value(3)) }),
        expected);
}

void DovrikLocalServiceTest::storeLivesInTheDataFolder()
{
    DovrikLocal tool;
    QTemporaryDir data;
    // A named store would take precedence over the data folder, so the variable has to go before
    // XDG_DATA_HOME can show any effect.
    tool.environment().remove(u"DOVRIK_LOCAL_DB"_s);
    tool.environment().insert(u"XDG_DATA_HOME"_s, data.path());
    tool.seed();
    QVERIFY(QFile::exists(data.filePath(u"dovrik-local/dovrik.db"_s)));
    QCOMPARE(tool.mine().scrums.size(), 2);
}

// Memos and tasks are readable by the user alone, under the usual umask too: a new store and its
// folders are made private, and an older store made open to all is closed when next opened,
// keeping its data; a folder the user named is left as it is.
void DovrikLocalServiceTest::storeIsPrivate_data()
{
    QTest::addColumn<bool>("named"); // DOVRIK_LOCAL_DB names the store, else the data folder holds it
    QTest::addColumn<QString>("command");
    // The status read and the other commands are tried separately because the front answers the
    // first by itself and the service the second, and each may be the first to open an old store.
    QTest::addRow("own folder, status read") << false << u"focus status"_s;
    QTest::addRow("own folder, other command") << false << u"scrums items candidates"_s;
    QTest::addRow("named store, status read") << true << u"focus status"_s;
    QTest::addRow("named store, other command") << true << u"scrums items candidates"_s;
}

void DovrikLocalServiceTest::storeIsPrivate()
{
    QFETCH(bool, named);
    QFETCH(QString, command);
    // The umask belongs to the process and is inherited by the tools it starts. With 022 a plain
    // create would give 644 and 755, so the private modes below must be set by the tool. The guard
    // restores it even when a check returns early.
    const mode_t umask = ::umask(022);
    const auto restoreUmask = qScopeGuard([umask] { ::umask(umask); });
    DovrikLocal tool;
    QTemporaryDir dir;
    QString folder;
    if (named) {
        // Neither chosen nor store exists yet, so the tool has to create both levels, and both are
        // checked below.
        folder = dir.filePath(u"chosen/store"_s);
        tool.environment().insert(u"DOVRIK_LOCAL_DB"_s, folder + u"/dovrik.db"_s);
    } else {
        folder = dir.filePath(u"data/dovrik-local"_s);
        tool.environment().remove(u"DOVRIK_LOCAL_DB"_s);
        tool.environment().insert(u"XDG_DATA_HOME"_s, dir.filePath(u"data"_s));
    }
    const QString store = folder + u"/dovrik.db"_s;
    tool.seed();
    QCOMPARE(mode(QFileInfo(folder).path()), u"700"_s); // made with the folder, as the data folder
    QCOMPARE(mode(folder), u"700"_s);
    QCOMPARE(mode(store), u"600"_s);

    // A store from before: open to all, its write-ahead log and index kept by another reader.
    sqlite3 *reader = nullptr;
    // While this connection stays open, a tool that closes the store is not the last one to do so,
    // and SQLite leaves the -wal and -shm files in place.
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(store).constData(), &reader, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    const auto closeReader = qScopeGuard([reader] { sqlite3_close(reader); });
    // Opening alone does not touch the file. This first query makes the connection really read the
    // database and join its write-ahead log.
    QCOMPARE(
        sqlite3_exec(reader, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr), SQLITE_OK);
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    for (const QString &suffix : { u""_s, u"-wal"_s, u"-shm"_s })
        QVERIFY2(::chmod(QFile::encodeName(store + suffix).constData(), 0644) == 0, qPrintable(suffix));

    const ToolRun run = tool.call(words(command.toUtf8().constData()),
        command.startsWith(u"scrums"_s) ? QJsonObject { { u"scrumId"_s, u"1"_s } } : QJsonObject {});
    QVERIFY2(run.ok(), run.err.constData());
    for (const QString &suffix : { u""_s, u"-wal"_s, u"-shm"_s })
        QCOMPARE(mode(store + suffix), u"600"_s);
    // The folder of a named store keeps the 755 it was given above, although the tool had made it
    // 700 when creating it. Only the tool's own data folder is closed again.
    QCOMPARE(mode(folder), named ? u"755"_s : u"700"_s);
    QCOMPARE(tool.mine().scrums.size(), 2);
}

// A writer that stalls inside its transaction must not hold up the app's reads: under WAL they
// answer at once from the last committed state.
void DovrikLocalServiceTest::readsDoNotWaitForAWriter()
{
    DovrikLocal tool;
    tool.seed();
    const MineResponse before = tool.mine();
    const QJsonObject input { { u"scrumId"_s, u"1"_s }, { u"items"_s, QJsonArray { whirlwind(u"a"_s) } } };
    const QStringList save = DovrikLocal::arguments(words("scrums items save"), input,
        { u"--expected-revision"_s, before.scrums[0].revision.value_or(QString()) });

    // The minute is long enough for all the reads below to finish while the save is still stopped.
    tool.environment().insert(u"DOVRIK_LOCAL_TEST_PAUSE_IN_SAVE_MS"_s, u"60000"_s);
    auto writer = tool.start(save);
    QByteArray seen;
    QVERIFY2(waitForError(*writer, "paused inside save", seen), seen.constData());
    tool.environment().remove(u"DOVRIK_LOCAL_TEST_PAUSE_IN_SAVE_MS"_s);

    QVERIFY(tool.call(words("focus status")).ok());
    // The save has written inside its transaction but not committed, so the reader must see the
    // old list and the old revision.
    QCOMPARE(tool.mine(), before);
    QVERIFY(tool.call(words("scrums items candidates"), { { u"scrumId"_s, u"1"_s } }).ok());
    QVERIFY(tool.run(words("projects list --all")).ok());
    QVERIFY(tool.call(words("admin check")).ok());
    // Had the writer ended by now, the reads would have proved nothing about waiting.
    QCOMPARE(writer->state(), QProcess::Running); // every read answered while the writer held its lock
    writer->kill();
    QVERIFY(writer->waitForFinished(5000));
}

// Runs that start together on a store that does not exist yet all try to create it and switch
// it to WAL; none may fail ("database is locked" used to hit about one run in a thousand).
void DovrikLocalServiceTest::newStoreUnderConcurrentStart()
{
    // Each round gets a new harness and so a store that does not exist yet. Eight rounds of 32
    // runs give 256 chances for the creation to collide.
    for (int round = 0; round < 8; ++round) {
        DovrikLocal tool;
        const QList<ToolRun> runs
            = race(tool, QList<QStringList>(2 * racers, words("focus status --json-data {}")));
        for (const ToolRun &run : runs)
            QVERIFY2(run.ok(), run.err.constData());
    }
}

// Numbers far beyond any sensible plan or clock move must be refused, not wrapped around.
void DovrikLocalServiceTest::absurdNumbersAreRefused()
{
    DovrikLocal tool;
    tool.seed();
    tool.must(words("focus start"), startInput(u"진행 중"_s));

    // The number is 7 below the largest 64-bit value, so adding it to the planned 60 minutes would
    // overflow. The limit must be checked before the sum is made.
    const ToolRun extend
        = tool.call(words("focus extend"), { { u"minutes"_s, qint64(9223372036854775800) } });
    QCOMPARE(extend.error().status, 400);
    QVERIFY2(extend.error().message.contains(u"최대"_s), qPrintable(extend.error().message));
    QCOMPARE(tool.status().session->plannedMinutes, 60);

    const Instant before = tool.status().serverNow;
    for (const char *key : { "minutes", "seconds" }) {
        // Taken as minutes and multiplied by 60, this number passes 2^64 by 44. Unchecked 64-bit
        // arithmetic would turn it into a harmless-looking 44 seconds, so the range must be tested
        // before the conversion.
        const ToolRun advance = tool.call(
            words("admin clock advance"), { { QLatin1StringView(key), qint64(307445734561825861) } });
        QCOMPARE(advance.error().status, 400);
    }
    QVERIFY(tool.status().serverNow - before < std::chrono::minutes(1));

    // Moving the clock a year at a time stops before the service's instants leave the range the
    // app decodes; the status stays readable.
    int accepted = 0;
    for (; accepted < 400; ++accepted) {
        const ToolRun year = tool.call(words("admin clock advance"), { { u"seconds"_s, 366 * 24 * 3600 } });
        if (!year.ok()) {
            QCOMPARE(year.error().status, 400);
            break;
        }
    }
    // More than 200 steps must work, and the loop must have ended through a refusal, not by
    // running out of its 400 tries.
    QVERIFY(accepted > 200 && accepted < 400);
    const FocusStatus late = tool.status();
    QVERIFY(late.serverNow > before + std::chrono::years(200));
    // At the far end a command that writes must still work, not only the status read.
    QVERIFY(tool.call(words("focus break start"), { { u"reason"_s, u"walk"_s } }).ok());
}

void DovrikLocalServiceTest::storeThatKeepsNothingIsRefused_data()
{
    QTest::addColumn<QString>("store");
    QTest::addRow("SQLite's in-memory name") << u":memory:"_s;
    QTest::addRow("a folder") << u"folder"_s;
    QTest::addRow("the null device") << u"/dev/null"_s;
}

void DovrikLocalServiceTest::storeThatKeepsNothingIsRefused()
{
    QFETCH(QString, store);
    QTemporaryDir work;
    // The relative name in the second row is resolved against the working directory, so the folder
    // is made there and each process below is started in it.
    QDir(work.path()).mkdir(u"folder"_s);
    DovrikLocal tool;
    tool.environment().insert(u"DOVRIK_LOCAL_DB"_s, store);

    // Seeding and changing a setting write, the status reads. Each must refuse the store by
    // itself, as a success from the first would promise data that the next could not find.
    for (const char *command : { "admin seed", "focus settings set", "focus status" }) {
        QProcess process;
        process.setWorkingDirectory(work.path());
        process.setProcessEnvironment(tool.environment());
        process.start(
            DovrikLocal::program(), DovrikLocal::arguments(words(command), { { u"enabled"_s, false } }));
        const ToolRun run = DovrikLocal::collect(process);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.error().status, 500);
        QVERIFY2(run.error().message.contains(u"DOVRIK_LOCAL_DB"_s), qPrintable(run.error().message));
    }
    // Nothing but the prepared folder may be left: no file that is literally called ":memory:",
    // and nothing put inside the folder either.
    QCOMPARE(
        QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList { u"folder"_s });
    QVERIFY(QDir(work.path() + u"/folder"_s).isEmpty());
}

QTEST_GUILESS_MAIN(DovrikLocalServiceTest)
#include "tst_DovrikLocalService.moc"
