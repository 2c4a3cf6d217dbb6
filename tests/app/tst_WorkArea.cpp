// Where bars leave room: the window manager's areas, or sway's, when Qt reads none.

#include "platform/SwayIpc.h"
#include "platform/WorkArea.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace tavolet;

namespace {

/// A stand-in for sway's IPC socket: answers every request of one type with one JSON document
/// and remembers the payloads it was sent.
class FakeSway final : public QObject
{
public:
    FakeSway(const QString &path, QByteArray answer)
        : m_answer(std::move(answer))
    {
        QLocalServer::removeServer(path);
        m_server.listen(path);
        connect(&m_server, &QLocalServer::newConnection, this, [this] {
            QLocalSocket *socket = m_server.nextPendingConnection();
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                m_buffer += socket->readAll();
                constexpr int header = 14;
                if (m_buffer.size() < header)
                    return;
                const quint32 length = qFromUnaligned<quint32>(m_buffer.constData() + 6);
                if (m_buffer.size() < header + qsizetype(length))
                    return;
                payloads.append(m_buffer.mid(header, length));
                QByteArray reply("i3-ipc");
                const quint32 fields[2]
                    = { quint32(m_answer.size()), qFromUnaligned<quint32>(m_buffer.constData() + 10) };
                reply.append(reinterpret_cast<const char *>(fields), sizeof fields);
                reply.append(m_answer);
                socket->write(reply);
                m_buffer.clear();
            });
        });
    }

    QList<QByteArray> payloads;

private:
    QLocalServer m_server;
    QByteArray m_answer;
    QByteArray m_buffer;
};

QByteArray workspaces(const QList<std::pair<QRect, bool>> &list)
{
    QJsonArray array;
    for (const auto &[rect, visible] : list)
        array.append(QJsonObject { { u"visible"_qs, visible },
            { u"rect"_qs,
                QJsonObject { { u"x"_qs, rect.x() }, { u"y"_qs, rect.y() }, { u"width"_qs, rect.width() },
                    { u"height"_qs, rect.height() } } } });
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

} // namespace

class TestWorkArea : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withinPicksThisScreensArea_data()
    {
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QList<QRect>>("areas");
        QTest::addColumn<QRect>("expected");
        const QRect left(0, 0, 1280, 800);
        const QRect right(1280, 0, 1280, 800);
        // GNOME: one area per monitor, the top bar on the first only.
        const QList<QRect> perMonitor { QRect(0, 32, 1280, 768), QRect(1280, 0, 1280, 800) };
        QTest::newRow("per monitor, first") << left << perMonitor << QRect(0, 32, 1280, 768);
        QTest::newRow("per monitor, second") << right << perMonitor << right;
        // One rectangle over the whole desktop: its part on each screen.
        const QList<QRect> desktopWide { QRect(0, 32, 2560, 768) };
        QTest::newRow("desktop-wide, second") << right << desktopWide << QRect(1280, 32, 1280, 768);
        QTest::newRow("nothing published") << left << QList<QRect> {} << left;
        QTest::newRow("an area elsewhere") << left << QList<QRect> { QRect(3000, 0, 100, 100) } << left;
        QTest::newRow("an empty area") << left << QList<QRect> { QRect(10, 10, 0, 0) } << left;
    }
    void withinPicksThisScreensArea()
    {
        QFETCH(QRect, geometry);
        QFETCH(QList<QRect>, areas);
        QFETCH(QRect, expected);
        QCOMPARE(WorkArea::within(geometry, areas), expected);
    }

    void swayWorkspaceLeavesTheBarOut()
    {
        QScreen *screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        const QRect geometry = screen->geometry();
        QCOMPARE(screen->availableGeometry(), geometry); // as under sway: Qt knows of no bar
        QTemporaryDir dir;
        const QString path = dir.filePath(u"sway.sock"_qs);
        const QRect belowBar = geometry.adjusted(0, 34, 0, 0);
        // A hidden workspace on the same output must not count.
        FakeSway sway(path, workspaces({ { geometry.adjusted(0, 60, 0, 0), false }, { belowBar, true } }));
        qputenv("SWAYSOCK", path.toUtf8());
        // The fake answers from this thread's event loop: ask from another thread.
        QRect area;
        std::unique_ptr<QThread> asking(QThread::create([&] { area = WorkArea::of(screen); }));
        asking->start();
        QTRY_VERIFY_WITH_TIMEOUT(asking->isFinished(), 10000);
        QCOMPARE(area, belowBar);
        QCOMPARE(sway.payloads.size(), 1);
        QCOMPARE(sway.payloads.constFirst(), QByteArray());

        qunsetenv("SWAYSOCK");
        QCOMPARE(WorkArea::of(screen), geometry); // not under sway: Qt's own answer
    }

    void swayCommandReportsFailure()
    {
        // Success only when sway ran every command.
        QTemporaryDir dir;
        const QString path = dir.filePath(u"sway.sock"_qs);
        FakeSway sway(path, R"([{"success":true},{"success":false,"error":"No matching node."}])");
        qputenv("SWAYSOCK", path.toUtf8());
        bool ran = true;
        std::unique_ptr<QThread> asking(QThread::create(
            [&] { ran = SwayIpc::command(u"[id=7] move absolute position 10 20, sticky enable"_qs); }));
        asking->start();
        QTRY_VERIFY_WITH_TIMEOUT(asking->isFinished(), 10000);
        QVERIFY(!ran);
        QCOMPARE(
            sway.payloads.constFirst(), QByteArray("[id=7] move absolute position 10 20, sticky enable"));
        qunsetenv("SWAYSOCK");
    }
};

QTEST_MAIN(TestWorkArea)
#include "tst_WorkArea.moc"
