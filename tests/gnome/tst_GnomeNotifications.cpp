#include "GnomeShell.h"
#include "../e2e/LocalService.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

/// In GNOME Shell: a notice that falls due is kept in the notification list, quietly, once per
/// session.
class tst_GnomeNotifications : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noticesAreListedWithoutABanner();

private:
    /// Tavolet's notifications in the shell's list: [{title, body, urgency}], and whether a banner
    /// is shown or waiting.
    static QJsonObject listed()
    {
        return GnomeShell::eval(QStringLiteral(
            "const sources = Main.messageTray.getSources().filter(s => s.title == 'Tavolet');"
            "({banner: Main.messageTray._notification !== null"
            "    || Main.messageTray._notificationQueue.some(n => n.source.title == 'Tavolet'),"
            "  notifications: [].concat(...sources.map(s => s.notifications.map("
            "    n => ({title: n.title, urgency: n.urgency}))))})"))
            .toObject();
    }
};

void tst_GnomeNotifications::noticesAreListedWithoutABanner()
{
    QVERIFY2(GnomeShell::available(), "run under tests/support/gnome-shell-session");
    QTemporaryDir dir;
    const LocalService service(dir.filePath(QStringLiteral("store.db")));
    QVERIFY(service.run({ QStringLiteral("admin"), QStringLiteral("seed") }));
    QVERIFY(service.run({ QStringLiteral("focus"), QStringLiteral("start"), QStringLiteral("--operation-key"),
        QStringLiteral("NOTIFY-1"), QStringLiteral("--json-data"),
        QStringLiteral(R"({"plannedMinutes":60,"items":[{"text":"알림 확인"}]})") }));
    // A few seconds before halfway: the notice falls due while Tavolet runs.
    QVERIFY(service.run({ QStringLiteral("admin"), QStringLiteral("clock"), QStringLiteral("advance"),
        QStringLiteral("--json-data"), QStringLiteral(R"({"seconds":1795})") }));

    QProcess app;
    QProcessEnvironment environment = service.processEnvironment();
    environment.insert(QStringLiteral("DOVRIK_CLI"), LocalService::binary());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(QStringLiteral(TAVOLET_BINARY_DIR "/src/app/Tavolet"), QStringList {});
    QVERIFY(app.waitForStarted());

    QJsonObject state;
    QTRY_VERIFY_WITH_TIMEOUT(
        (state = listed()).value(u"notifications"_qs).toArray().size() == 1, 60000);
    const QJsonObject halfway = state.value(u"notifications"_qs).toArray().first().toObject();
    QVERIFY(!halfway.value(u"title"_qs).toString().isEmpty());
    QCOMPARE(halfway.value(u"urgency"_qs).toInt(), 0); // low: listed, no banner
    QCOMPARE(state.value(u"banner"_qs).toBool(), false);

    // The end of the session replaces the session's notification instead of adding one.
    QVERIFY(service.run({ QStringLiteral("admin"), QStringLiteral("clock"), QStringLiteral("advance"),
        QStringLiteral("--json-data"), QStringLiteral(R"({"seconds":1800})") }));
    QTRY_VERIFY_WITH_TIMEOUT((state = listed()).value(u"notifications"_qs).toArray().size() == 1
            && state.value(u"notifications"_qs).toArray().first().toObject().value(u"title"_qs)
                != halfway.value(u"title"_qs),
        60000);

    app.terminate();
    QVERIFY(app.waitForFinished(10000));
}

QTEST_GUILESS_MAIN(tst_GnomeNotifications)
#include "tst_GnomeNotifications.moc"
