/*
 * Checks the platform choice twice: the bare decision by table, then the whole of it through
 * PlatformChoice::apply() against a real Xvfb. The server is started once for the suite, and its
 * display name and cookie file are kept for the rows. The process environment is both input and
 * output: a row sets variables, calls apply() and reads the variables back. init() therefore
 * clears them before a row, and cleanup() afterwards puts back those the test run was started
 * with.
 */
#include "platform/PlatformChoice.h"

#include "XServerProcess.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tavolet;

/// The platform Tavolet picks in a Wayland session, against an X server that, like mutter's
/// Xwayland, only lets in clients with its cookie.
class tst_PlatformChoice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void decide_data();
    void decide();
    void xwaylandWhenItAnswers_data();
    void xwaylandWhenItAnswers();

private:
    // Declared before the server, so it is destroyed after it and the cookie file outlives the
    // process started with it.
    QTemporaryDir m_folder;
    QString m_cookie;
    std::unique_ptr<QProcess> m_server;
    QByteArray m_display;
    QProcessEnvironment m_saved;
};

void tst_PlatformChoice::initTestCase()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString xauth = QStandardPaths::findExecutable(QStringLiteral("xauth"));
    QVERIFY2(!xvfb.isEmpty() && !xauth.isEmpty(), "Xvfb or xauth is not installed (scripts/bootstrap)");
    m_cookie = m_folder.filePath(QStringLiteral("cookie"));
    m_server = startXServer(
        xvfb, 140, 170,
        [&](const QString &display) {
            // The cookie is stored under the display's name, so it can only be written once that
            // name is known, and before the server is started with the file.
            QProcess::execute(xauth,
                { QStringLiteral("-q"), QStringLiteral("-f"), m_cookie, QStringLiteral("add"), display,
                    QStringLiteral("."), QStringLiteral("0123456789abcdef0123456789abcdef") });
            return QStringList { display, QStringLiteral("-auth"), m_cookie, QStringLiteral("-nolisten"),
                QStringLiteral("tcp") };
        },
        {}, &m_display);
    QVERIFY2(m_server, "no X display could be started");
    // Taken here because initTestCase() runs before the first init(), which unsets these
    // variables.
    m_saved = QProcessEnvironment::systemEnvironment();
}

void tst_PlatformChoice::cleanupTestCase()
{
    // Null when set-up failed; this slot runs even then.
    if (m_server) {
        m_server->terminate();
        m_server->waitForFinished(2000);
    }
}

void tst_PlatformChoice::init()
{
    for (const char *name : { "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY", "DISPLAY", "XDG_RUNTIME_DIR" })
        qunsetenv(name);
}

void tst_PlatformChoice::cleanup()
{
    // Clears first, so a variable that a row or apply() added does not stay behind when it was
    // absent at the start. WAYLAND_DISPLAY and XAUTHORITY stay unset.
    init();
    for (const QString &name : { u"QT_QPA_PLATFORM"_qs, u"XDG_RUNTIME_DIR"_qs, u"DISPLAY"_qs }) {
        if (m_saved.contains(name))
            qputenv(name.toLocal8Bit().constData(), m_saved.value(name).toLocal8Bit());
    }
}

void tst_PlatformChoice::decide_data()
{
    QTest::addColumn<bool>("wayland");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<PlatformChoice::Outcome>("outcome");
    // X answers here too, yet nothing changes: outside a Wayland session there is nothing to
    // choose.
    QTest::addRow("X11 session") << false << false << true << PlatformChoice::Outcome::unchanged;
    QTest::addRow("the user's choice") << true << true << true << PlatformChoice::Outcome::unchanged;
    QTest::addRow("Xwayland answers") << true << false << true << PlatformChoice::Outcome::xwayland;
    QTest::addRow("no Xwayland") << true << false << false << PlatformChoice::Outcome::nativeWayland;
}

void tst_PlatformChoice::decide()
{
    QFETCH(bool, wayland);
    QFETCH(bool, chosen);
    QFETCH(bool, reachable);
    QFETCH(PlatformChoice::Outcome, outcome);
    QCOMPARE(PlatformChoice::decide(wayland, chosen, reachable), outcome);
}

void tst_PlatformChoice::xwaylandWhenItAnswers_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("xauthority"); // "cookie", "runtime" (only in the runtime folder) or ""
    QTest::addColumn<PlatformChoice::Outcome>("outcome");
    QTest::addColumn<QString>("platformAfter");
    QTest::addRow("with its cookie") << "ours" << "" << "cookie" << PlatformChoice::Outcome::xwayland << "xcb";
    QTest::addRow("cookie found in the runtime folder")
        << "ours" << "" << "runtime" << PlatformChoice::Outcome::xwayland << "xcb";
    QTest::addRow("no cookie anywhere") << "ours" << "" << "" << PlatformChoice::Outcome::nativeWayland << "";
    // The cookie is right in this row, so only the missing server can cause the fallback.
    QTest::addRow("display gone") << ":4999" << "" << "cookie" << PlatformChoice::Outcome::nativeWayland << "";
    QTest::addRow("no display") << "" << "" << "" << PlatformChoice::Outcome::nativeWayland << "";
    QTest::addRow("the user chose Wayland")
        << "ours" << "wayland" << "cookie" << PlatformChoice::Outcome::unchanged << "wayland";
}

void tst_PlatformChoice::xwaylandWhenItAnswers()
{
    QFETCH(QString, display);
    QFETCH(QString, platform);
    QFETCH(QString, xauthority);
    QFETCH(PlatformChoice::Outcome, outcome);
    QFETCH(QString, platformAfter);

    // A new folder for each row: the cookie copied for the "runtime" row must not be found by the
    // "no cookie anywhere" row.
    QTemporaryDir runtime;
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    // An empty column leaves the variable unset, as init() left it, instead of setting it to an
    // empty text.
    if (!display.isEmpty())
        qputenv("DISPLAY", display == u"ours" ? m_display : display.toLocal8Bit());
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform.toLocal8Bit());
    QString cookieInRuntime;
    if (xauthority == u"cookie") {
        qputenv("XAUTHORITY", m_cookie.toLocal8Bit());
    } else {
        // Without the cookie the server refuses us, as mutter's Xwayland does.
        if (xauthority == u"runtime") {
            cookieInRuntime = runtime.filePath(QStringLiteral(".mutter-Xwaylandauth.4XKJ12"));
            QVERIFY(QFile::copy(m_cookie, cookieInRuntime));
        }
    }

    QCOMPARE(PlatformChoice::apply(), outcome);
    // An unset variable reads as an empty text, which matches the rows that expect no platform to
    // be set.
    QCOMPARE(qEnvironmentVariable("QT_QPA_PLATFORM"), platformAfter);
    // XAUTHORITY was unset before apply(), so this value shows that the cookie it found was also
    // exported for later X clients.
    if (!cookieInRuntime.isEmpty())
        QCOMPARE(qEnvironmentVariable("XAUTHORITY"), cookieInRuntime);
}

// No GUI application is made, so no platform plugin is loaded while the rows change
// QT_QPA_PLATFORM.
QTEST_GUILESS_MAIN(tst_PlatformChoice)
#include "tst_PlatformChoice.moc"
