// The desktop's colour scheme, read from a stand-in portal on a private session bus. The portal is
// another process, as the real one is: a portal in this process would register D-Bus types that
// the application has to register itself.
#include "PrivateSessionBus.h"
#include "platform/DesktopColorScheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace tavolet;

class TestDesktopColorScheme : public QObject
{
    Q_OBJECT

public:
    TestDesktopColorScheme(QString address, QString activationMarker)
        : m_address(std::move(address))
        , m_activationMarker(std::move(activationMarker))
    { }

private:
    QString m_address;
    QString m_activationMarker;
    QProcess m_portal;

    QDBusConnection connection(const QString &name) const
    {
        return QDBusConnection::connectToBus(m_address, name);
    }

    /// The portal's next line of output, whole; empty when none comes.
    QByteArray portalLine()
    {
        while (!m_portal.canReadLine()) {
            if (!m_portal.waitForReadyRead(10000))
                return {};
        }
        return m_portal.readLine().trimmed();
    }

    void startPortal(uint scheme)
    {
        m_portal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_portal.start(u"/usr/bin/python3"_qs,
            { QStringLiteral(TAVOLET_TEST_SUPPORT_DIR "/fake-portal"), m_address, QString::number(scheme) });
        QCOMPARE(portalLine(), QByteArray("ready"));
    }

    /// Has the portal announce a change; true once it has sent it.
    bool announce(const QString &group, uint value)
    {
        m_portal.write(QStringLiteral("%1 color-scheme %2\n").arg(group).arg(value).toUtf8());
        return portalLine().startsWith("sent ");
    }

private Q_SLOTS:
    void cleanup()
    {
        if (m_portal.state() != QProcess::NotRunning) {
            m_portal.closeWriteChannel();
            QVERIFY(m_portal.waitForFinished(5000));
        }
        QDBusConnection::disconnectFromBus(u"app"_qs);
        QDBusConnection::disconnectFromBus(u"probe"_qs);
    }

    // The read at start (doubly wrapped) and every live switch afterwards. First of all, as in the
    // application: once anything in the process has registered the D-Bus variant type, a connect
    // that relies on it works whether or not the scheme registers it.
    void followsThePortal()
    {
        QVERIFY(!QMetaType::fromName("QDBusVariant").isValid());
        startPortal(DesktopColorScheme::preferDark);
        DesktopColorScheme scheme(connection(u"app"_qs));
        QSignalSpy changed(&scheme, &DesktopColorScheme::changed);
        QTRY_VERIFY(scheme.prefersDark());
        QCOMPARE(changed.size(), 1);

        QVERIFY(announce(u"org.gnome.desktop.interface"_qs, 2)); // another namespace's key of that name
        QVERIFY(announce(DesktopColorScheme::appearanceNamespace, 2));
        QTRY_VERIFY(!scheme.prefersDark());
        QCOMPARE(changed.size(), 2); // and the other namespace changed nothing before it
        QVERIFY(announce(DesktopColorScheme::appearanceNamespace, 1));
        QTRY_VERIFY(scheme.prefersDark());
        QVERIFY(announce(DesktopColorScheme::appearanceNamespace, 0)); // no preference counts as light
        QTRY_VERIFY(!scheme.prefersDark());
        QCOMPARE(changed.size(), 4);
    }

    // A developer's desktop has a real portal that D-Bus would start on demand and that would
    // answer in place of the stand-in: the test bus never starts anything.
    void withoutPortalTheDesktopIsLight()
    {
        QDBusMessage read = QDBusMessage::createMethodCall(DesktopColorScheme::portalService,
            DesktopColorScheme::portalPath, DesktopColorScheme::settingsInterface, u"Read"_qs);
        read << DesktopColorScheme::appearanceNamespace << DesktopColorScheme::colorSchemeKey;
        const QDBusMessage answer = connection(u"probe"_qs).call(read);
        QCOMPARE(answer.errorName(), u"org.freedesktop.DBus.Error.ServiceUnknown"_qs);
        QVERIFY(!QFile::exists(m_activationMarker));

        DesktopColorScheme scheme(connection(u"app"_qs));
        QSignalSpy changed(&scheme, &DesktopColorScheme::changed);
        QTest::qWait(300); // the failed call has come back by now
        QVERIFY(!scheme.prefersDark());
        QCOMPARE(changed.size(), 0);

        DesktopColorScheme noBus(QDBusConnection(u"nothing"_qs));
        QVERIFY(!noBus.prefersDark());
    }
};

int main(int argc, char *argv[])
{
    // A service file where a session bus would look for one: were it honoured, asking for the
    // portal would run it, and it leaves a mark.
    QTemporaryDir data;
    const QString marker = data.filePath(u"activated"_qs);
    QDir(data.path()).mkpath(u"dbus-1/services"_qs);
    QFile service(data.filePath(u"dbus-1/services/org.freedesktop.portal.Desktop.service"_qs));
    if (!service.open(QIODevice::WriteOnly))
        return 1;
    service.write("[D-BUS Service]\nName=org.freedesktop.portal.Desktop\nExec=/usr/bin/touch "
        + QFile::encodeName(marker) + '\n');
    service.close();
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));

    PrivateSessionBus bus;
    QString why;
    if (!bus.start(&why)) {
        std::fprintf(stderr, "SKIP: %s\n", qPrintable(why));
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestDesktopColorScheme test(bus.address(), marker);
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_DesktopColorScheme.moc"
