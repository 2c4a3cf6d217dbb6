// The desktop's colour scheme, read from a stand-in portal on a private session bus.
#include "platform/DesktopColorScheme.h"

#include <QDBusConnection>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace tavolet;

/// Answers `Read` like the portal does (the value wrapped twice) and can announce a change.
class FakePortal final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    uint scheme = 0;
    QString lastRead;

public Q_SLOTS:
    QDBusVariant Read(const QString &group, const QString &key)
    {
        lastRead = group + u' ' + key;
        return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme)));
    }

Q_SIGNALS:
    void SettingChanged(const QString &group, const QString &key, const QDBusVariant &value);
};

class TestDesktopColorScheme : public QObject
{
    Q_OBJECT

    QProcess m_daemon;
    QString m_address;

    QDBusConnection connection(const QString &name) const
    {
        return QDBusConnection::connectToBus(m_address, name);
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString daemon = QStandardPaths::findExecutable(u"dbus-daemon"_qs);
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed (scripts/bootstrap installs it)");
        m_daemon.start(daemon, { u"--session"_qs, u"--nofork"_qs, u"--print-address=1"_qs });
        QVERIFY(m_daemon.waitForReadyRead(5000));
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        QVERIFY(!m_address.isEmpty());
    }

    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(u"portal"_qs);
        QDBusConnection::disconnectFromBus(u"app"_qs);
        m_daemon.terminate();
        m_daemon.waitForFinished(3000);
    }

    void withoutPortalTheDesktopIsLight()
    {
        DesktopColorScheme scheme(connection(u"app"_qs));
        QSignalSpy changed(&scheme, &DesktopColorScheme::changed);
        QTest::qWait(300); // the failed call has come back by now
        QVERIFY(!scheme.prefersDark());
        QCOMPARE(changed.size(), 0);

        DesktopColorScheme noBus(QDBusConnection(u"nothing"_qs));
        QVERIFY(!noBus.prefersDark());
    }

    void followsThePortal()
    {
        QDBusConnection portalBus = connection(u"portal"_qs);
        FakePortal portal;
        portal.scheme = 1;
        QVERIFY(portalBus.registerObject(DesktopColorScheme::portalPath, &portal,
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        QVERIFY(portalBus.registerService(DesktopColorScheme::portalService));

        DesktopColorScheme scheme(connection(u"app"_qs));
        QSignalSpy changed(&scheme, &DesktopColorScheme::changed);
        QTRY_VERIFY(scheme.prefersDark());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(portal.lastRead, u"org.freedesktop.appearance color-scheme"_qs);

        auto announce = [&](const QString &group, uint value) {
            Q_EMIT portal.SettingChanged(group, DesktopColorScheme::colorSchemeKey, QDBusVariant(value));
        };
        announce(u"org.gnome.desktop.interface"_qs, 2); // another setting: no change
        announce(DesktopColorScheme::appearanceNamespace, 2);
        QTRY_VERIFY(!scheme.prefersDark());
        announce(DesktopColorScheme::appearanceNamespace, 1);
        QTRY_VERIFY(scheme.prefersDark());
        announce(DesktopColorScheme::appearanceNamespace, 0); // no preference counts as light
        QTRY_VERIFY(!scheme.prefersDark());
        QCOMPARE(changed.size(), 4);
        portalBus.unregisterService(DesktopColorScheme::portalService);
    }
};

QTEST_GUILESS_MAIN(TestDesktopColorScheme)
#include "tst_DesktopColorScheme.moc"
