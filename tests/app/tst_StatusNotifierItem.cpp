// The panel item over a private session bus: a fake StatusNotifierWatcher and a fake host (both
// on connections of their own) against the real menu controller and the scripted fake tool.
#include "FakeDovrik.h"
#include "PrivateSessionBus.h"
#include "focus/StatusFormatter.h"
#include "menu/MenuController.h"
#include "menu/StatusLabel.h"
#include "platform/DBusImage.h"
#include "platform/DBusMenuEvent.h"
#include "platform/DBusMenuExporter.h"
#include "platform/DBusMenuLayoutItem.h"
#include "platform/DBusToolTip.h"
#include "platform/Defaults.h"
#include "platform/GlyphIconTheme.h"
#include "platform/StatusItem.h"
#include "platform/StatusNotifierItem.h"

#include <QAction>
#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QFileInfo>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace tavolet;
using namespace std::chrono_literals;

namespace {

const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");

/// Accepts items the way a panel's watcher does and remembers them.
class FakeWatcher final : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems MEMBER items)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    QStringList items;
    QStringList senders;
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString &service)
    {
        items.append(service);
        senders.append(message().service());
    }
    void RegisterStatusNotifierHost(const QString &) { }
};

/// Every signal the host receives from the item, by member name.
class SignalLog final : public QObject
{
    Q_OBJECT

public:
    QList<QDBusMessage> messages;
    QList<QDBusMessage> named(const QString &member) const
    {
        QList<QDBusMessage> found;
        for (const QDBusMessage &message : messages) {
            if (message.member() == member)
                found.append(message);
        }
        return found;
    }

public Q_SLOTS:
    void received(const QDBusMessage &message) { messages.append(message); }
};

QByteArray statusJSON(const QString &session)
{
    return QStringLiteral(R"({"enabled":true,"serverNow":"2026-12-16T01:00:00Z","session":%1})")
        .arg(session)
        .toUtf8();
}

QString sessionJSON(int planned, int worked)
{
    return QStringLiteral(
        R"({"id":"s1","startedAt":"2026-12-16T00:00:00Z","plannedMinutes":%1,)"
        R"("workedSeconds":%2,"elapsedSeconds":%2,"items":[{"kind":"task","text":"보고서"}]})")
        .arg(planned)
        .arg(worked);
}

/// Every entry's id with its label, depth first, submenus' entries after their item.
QList<std::pair<int, QString>> entries(const DBusMenuLayoutItem &layout)
{
    QList<std::pair<int, QString>> found;
    for (const DBusMenuLayoutItem &child : layout.children) {
        found.append({ child.id, child.properties.value(QStringLiteral("label")).toString() });
        found.append(entries(child));
    }
    return found;
}

int idOf(const DBusMenuLayoutItem &layout, const QString &label)
{
    for (const auto &[id, text] : entries(layout)) {
        if (text == label)
            return id;
    }
    return -1;
}

QList<int> ids(const DBusMenuLayoutItem &layout)
{
    QList<int> found;
    for (const auto &entry : entries(layout))
        found.append(entry.first);
    return found;
}

QStringList labels(const DBusMenuLayoutItem &layout)
{
    QStringList lines;
    for (const DBusMenuLayoutItem &child : layout.children) {
        lines << (child.properties.value(QStringLiteral("type")) == u"separator"_qs
                ? QStringLiteral("-")
                : child.properties.value(QStringLiteral("label")).toString());
    }
    return lines;
}

} // namespace

class TestStatusNotifierItem : public QObject
{
    Q_OBJECT

public:
    explicit TestStatusNotifierItem(QString address)
        : m_address(std::move(address))
    { }

private:
    QString m_address;
    int m_connections = 0;
    std::unique_ptr<FakeDovrik> m_tool;
    Instant m_now;
    std::unique_ptr<MenuController> m_controller;
    std::unique_ptr<FakeWatcher> m_watcher;
    QString m_watcherConnection;
    SignalLog m_log;

    QDBusConnection host() const { return QDBusConnection(QStringLiteral("host")); }
    StatusNotifierItem *item() const { return m_controller->statusItem()->panelItem(); }

    void startWatcher()
    {
        m_watcher = std::make_unique<FakeWatcher>();
        m_watcherConnection = QStringLiteral("watcher%1").arg(++m_connections);
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, m_watcherConnection);
        QVERIFY(bus.isConnected());
        QVERIFY(bus.registerObject(StatusNotifierItem::watcherPath, m_watcher.get(),
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
        QVERIFY(bus.registerService(StatusNotifierItem::watcherService));
    }

    void stopWatcher()
    {
        QDBusConnection::disconnectFromBus(m_watcherConnection);
        m_watcher.reset();
    }

    /// Calls the item from the host without blocking the event loop the item answers on.
    QDBusMessage call(const QString &path, const QString &interface, const QString &method,
        const QVariantList &arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(item()->serviceName(), path, interface, method);
        message.setArguments(arguments);
        QDBusPendingCallWatcher pending(host().asyncCall(message, 5000));
        if (!pending.isFinished()) {
            QEventLoop loop;
            connect(&pending, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return pending.reply();
    }

    QVariant property(const QString &name)
    {
        const QDBusMessage reply
            = call(StatusNotifierItem::objectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                QStringLiteral("Get"), { itemInterface, name });
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {};
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }

    DBusMenuLayoutItem layout()
    {
        const QDBusMessage reply = call(DBusMenuExporter::objectPath, menuInterface,
            QStringLiteral("GetLayout"), { 0, -1, QStringList() });
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
            return {};
        return qdbus_cast<DBusMenuLayoutItem>(reply.arguments().at(1).value<QDBusArgument>());
    }

    QDBusMessage event(int id, const QString &name)
    {
        return call(DBusMenuExporter::objectPath, menuInterface, QStringLiteral("Event"),
            { id, name, QVariant::fromValue(QDBusVariant(QString())), 0u });
    }

    QDBusMessage aboutToShow(int id)
    {
        return call(DBusMenuExporter::objectPath, menuInterface, QStringLiteral("AboutToShow"), { id });
    }

    QAction *menuItem(const QString &text) const
    {
        for (QAction *action : m_controller->menu()->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

    void readOnce() { QCoro::waitFor(m_controller->readStatusOnce()); }

    /// Lets queued D-Bus traffic arrive.
    static void settle() { QTest::qWait(150); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("host"));
        QVERIFY(bus.isConnected());
        for (const QString &member :
            { u"NewIcon"_qs, u"NewToolTip"_qs, u"NewTitle"_qs, u"XAyatanaNewLabel"_qs })
            QVERIFY(bus.connect({}, StatusNotifierItem::objectPath, itemInterface, member, &m_log,
                SLOT(received(QDBusMessage))));
        for (const QString &member : { u"LayoutUpdated"_qs, u"ItemsPropertiesUpdated"_qs })
            QVERIFY(bus.connect({}, DBusMenuExporter::objectPath, menuInterface, member, &m_log,
                SLOT(received(QDBusMessage))));
    }

    void init()
    {
        m_tool = std::make_unique<FakeDovrik>();
        QVERIFY(m_tool->isValid());
        m_now = std::chrono::sys_days(std::chrono::year(2026) / 12 / 16) + 1h;
        QVERIFY(m_tool->answer(QStringLiteral("focus_status"), statusJSON(sessionJSON(60, 610))));
        startWatcher();
        auto defaults = std::make_shared<Defaults>(m_tool->filePath(QStringLiteral("defaults.conf")));
        m_controller = std::make_unique<MenuController>(m_tool->runner(), defaults);
        m_controller->setClock([this] { return m_now; });
        m_controller->setHomePath(m_tool->filePath(QStringLiteral("home")));
        QTRY_VERIFY(item()->isRegistered());
        readOnce();
        QTRY_VERIFY(!item()->isSettling());
        settle();
        m_log.messages.clear();
    }

    void cleanup()
    {
        m_controller.reset();
        stopWatcher();
        m_tool.reset();
    }

    void registersAndPublishesTheTitle()
    {
        QCOMPARE(m_watcher->items, QStringList { item()->serviceName() });
        QCOMPARE(m_watcher->senders.first(), QDBusConnection::sessionBus().baseService());
        QVERIFY(m_controller->statusItem()->inPanel());
        QVERIFY(!m_controller->statusItem()->trayIcon());

        const QString title = m_controller->statusItem()->title();
        QCOMPARE(title, u"● 0:49 · 83%"_qs);
        QCOMPARE(property(u"XAyatanaLabel"_qs).toString(), title);
        QCOMPARE(property(u"XAyatanaLabelGuide"_qs).toString(), u"● 00:00 · 000%"_qs);
        QCOMPARE(property(u"Id"_qs).toString(), u"com.tavolet.Tavolet"_qs);
        QCOMPARE(property(u"Category"_qs).toString(), u"ApplicationStatus"_qs);
        QCOMPARE(property(u"Title"_qs).toString(), u"Tavolet"_qs);
        QCOMPARE(property(u"Status"_qs).toString(), u"Active"_qs);
        QCOMPARE(property(u"ItemIsMenu"_qs).toBool(), true);
        QCOMPARE(property(u"Menu"_qs).value<QDBusObjectPath>().path(), DBusMenuExporter::objectPath);

        const auto toolTip = qdbus_cast<DBusToolTip>(property(u"ToolTip"_qs).value<QDBusArgument>());
        QCOMPARE(toolTip.title, u"Tavolet"_qs);
        QCOMPARE(toolTip.description, title);
        QCOMPARE(property(u"IconAccessibleDesc"_qs).toString(), title);
        QCOMPARE(property(u"AttentionAccessibleDesc"_qs).toString(), QString());

        const auto icons = qdbus_cast<QList<DBusImage>>(property(u"IconPixmap"_qs).value<QDBusArgument>());
        QList<int> sizes;
        for (const DBusImage &icon : icons) {
            QCOMPARE(icon.width, icon.height);
            QCOMPARE(icon.pixels.size(), icon.width * icon.height * 4);
            sizes << icon.width;
        }
        QCOMPARE(sizes, (QList<int> { 16, 22, 24, 32 }));
        // The pixels are the tray glyph itself, in the byte order hosts expect.
        const QImage drawn = item()->iconPixmap().at(1).toImage();
        QCOMPARE(icons.at(1).toImage(), drawn);
        QVERIFY(qAlpha(drawn.pixel(11, 1)) > 0); // the ring's top
        const DBusImage wire = icons.at(1);
        const QRgb top = drawn.pixel(11, 1);
        const int at = (1 * 22 + 11) * 4;
        QCOMPARE(uchar(wire.pixels.at(at)), uchar(qAlpha(top)));
        QCOMPARE(uchar(wire.pixels.at(at + 1)), uchar(qRed(top)));

        // Idle: the label stays the bare ring, the tool tip says it in words.
        QVERIFY(m_tool->answer(QStringLiteral("focus_status"), statusJSON(u"null"_qs)));
        readOnce();
        QTRY_COMPARE(property(u"XAyatanaLabel"_qs).toString(), u"○"_qs);
        QCOMPARE(qdbus_cast<DBusToolTip>(property(u"ToolTip"_qs).value<QDBusArgument>()).description,
            u"○ 집중 없음"_qs);
    }

    void labelSignalExactlyWhenTheTitleChanges()
    {
        m_now += 1s; // 2 989 s left: still 0:49 and 83%
        m_controller->tick();
        m_now += 1s;
        m_controller->tick();
        settle();
        QCOMPARE(m_log.named(u"XAyatanaNewLabel"_qs).size(), 0);
        QCOMPARE(m_log.named(u"NewToolTip"_qs).size(), 0);

        m_now += 40s; // 2 950 s left: 82%
        m_controller->tick();
        QTRY_COMPARE(m_log.named(u"XAyatanaNewLabel"_qs).size(), 1);
        const QDBusMessage label = m_log.named(u"XAyatanaNewLabel"_qs).first();
        QCOMPARE(label.arguments().value(0).toString(), u"● 0:49 · 82%"_qs);
        QCOMPARE(label.arguments().value(1).toString(), StatusLabel::guide(u"● 0:49 · 82%"_qs));
        QCOMPARE(property(u"XAyatanaLabel"_qs).toString(), u"● 0:49 · 82%"_qs);
        QCOMPARE(m_log.named(u"NewToolTip"_qs).size(), 1);
        m_controller->tick();
        settle();
        QCOMPARE(m_log.named(u"XAyatanaNewLabel"_qs).size(), 1);
    }

    void menuLayoutAndClick()
    {
        const QDBusMessage shown
            = call(DBusMenuExporter::objectPath, menuInterface, QStringLiteral("AboutToShow"), { 0 });
        QCOMPARE(shown.type(), QDBusMessage::ReplyMessage);

        const DBusMenuLayoutItem menu = layout();
        QStringList expected;
        for (QAction *action : m_controller->menu()->actions())
            expected << (action->isSeparator() ? u"-"_qs : DBusMenuExporter::label(action->text()));
        QCOMPARE(labels(menu), expected);
        QVERIFY(expected.contains(u"30분 연장"_qs));
        QVERIFY(expected.contains(u"로그인 시 자동 실행"_qs));
        QCOMPARE(expected.last(), u"종료"_qs);

        const auto extend
            = std::find_if(menu.children.cbegin(), menu.children.cend(), [](const DBusMenuLayoutItem &entry) {
                  return entry.properties.value(u"label"_qs) == u"30분 연장"_qs;
              });
        QVERIFY(m_tool->answer(QStringLiteral("focus_extend"), statusJSON(sessionJSON(90, 610))));
        QCOMPARE(event(extend->id, u"clicked"_qs).type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE(m_tool->calls(u"focus extend"_qs),
            QStringList { u"focus extend --json-data {\"minutes\":30}"_qs });

        QCOMPARE(event(99999, u"clicked"_qs).type(), QDBusMessage::ErrorMessage);
    }

    void menuChangesReachTheHost()
    {
        const DBusMenuLayoutItem before = layout();
        QAction *first = m_controller->menu()->actions().first();
        const int id = before.children.first().id;

        // Closed in the host: a changed entry waits for the menu to open.
        first->setText(u"바뀐 줄"_qs);
        settle();
        QCOMPARE(m_log.named(u"ItemsPropertiesUpdated"_qs).size(), 0);

        // Opened: the waiting change, then every change in place, as one property signal each.
        QCOMPARE(event(0, u"opened"_qs).type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE(m_log.named(u"ItemsPropertiesUpdated"_qs).size(), 1);
        first->setText(u"또 바뀐 줄"_qs);
        first->setEnabled(true);
        QTRY_COMPARE(m_log.named(u"ItemsPropertiesUpdated"_qs).size(), 2);
        QCOMPARE(m_log.named(u"LayoutUpdated"_qs).size(), 0);
        const auto updated = qdbus_cast<QList<DBusMenuItem>>(
            m_log.named(u"ItemsPropertiesUpdated"_qs).last().arguments().at(0).value<QDBusArgument>());
        QCOMPARE(updated.size(), 1);
        QCOMPARE(updated.first().id, id);
        QCOMPARE(updated.first().value.value(u"label"_qs).toString(), u"또 바뀐 줄"_qs);

        // Closed again, the menu is built afresh: one new layout for all its new entries.
        QCOMPARE(event(0, u"closed"_qs).type(), QDBusMessage::ReplyMessage);
        m_controller->rebuildMenu();
        QTRY_COMPARE(m_log.named(u"LayoutUpdated"_qs).size(), 1);
        settle();
        QCOMPARE(m_log.named(u"LayoutUpdated"_qs).size(), 1);
        QCOMPARE(labels(layout()).first(), labels(before).first());
    }

    // A host draws the menu itself and never shows the QMenu: between its "opened" and "closed"
    // the menu is open all the same, so a read changes it in place and every id the host holds
    // still means the same entry (GNOME Shell collapses an open submenu on a new layout, and a
    // click meant for one entry would reach another).
    void openPanelMenuKeepsItsIds()
    {
        QCOMPARE(event(0, u"opened"_qs).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(aboutToShow(0).type(), QDBusMessage::ReplyMessage);
        const DBusMenuLayoutItem before = layout();
        const int restroom = idOf(before, u"화장실"_qs);
        QVERIFY(restroom > 0);
        settle();
        m_log.messages.clear();

        // The plan shrinks to 30 minutes: a new title in the first line, "30분 감소" disabled.
        QVERIFY(m_tool->answer(QStringLiteral("focus_status"), statusJSON(sessionJSON(30, 700))));
        readOnce();
        const DBusMenuLayoutItem after = layout();
        QCOMPARE(ids(after), ids(before));
        QTRY_VERIFY(!m_log.named(u"ItemsPropertiesUpdated"_qs).isEmpty());
        QCOMPARE(m_log.named(u"LayoutUpdated"_qs).size(), 0);
        QCOMPARE(after.children.first().properties.value(u"label"_qs).toString(), u"● 0:18 · 61%"_qs);
        QVERIFY(before.children.first().properties.value(u"label"_qs) != u"● 0:18 · 61%"_qs);
        QCOMPARE(idOf(after, u"30분 감소"_qs), idOf(before, u"30분 감소"_qs));
        QCOMPARE(menuItem(u"30분 감소"_qs)->isEnabled(), false);
        QVERIFY(m_controller->statusMenu()->isOpen());

        // A host's own AboutToShow while open changes nothing either.
        QCOMPARE(aboutToShow(0).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(ids(layout()), ids(before));

        // The id read before the reads still is "화장실".
        QVERIFY(m_tool->answer(QStringLiteral("focus_break_start"), statusJSON(sessionJSON(30, 700))));
        const qsizetype reads = m_tool->calls(u"focus status"_qs).size();
        QCOMPARE(event(restroom, u"clicked"_qs).type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE(m_tool->calls(u"focus break"_qs),
            QStringList { u"focus break start --json-data {\"reason\":\"restroom\"}"_qs });
        QTRY_VERIFY(m_tool->calls(u"focus status"_qs).size() > reads && !m_controller->readInFlight());
        QCOMPARE(ids(layout()), ids(before));

        // Closed: the next read builds the menu afresh, with new ids.
        QCOMPARE(event(0, u"closed"_qs).type(), QDBusMessage::ReplyMessage);
        QVERIFY(!m_controller->statusMenu()->isOpen());
        settle();
        m_log.messages.clear();
        QVERIFY(m_tool->answer(QStringLiteral("focus_status"), statusJSON(sessionJSON(60, 700))));
        readOnce();
        QTRY_VERIFY(!m_log.named(u"LayoutUpdated"_qs).isEmpty());
        QVERIFY(!ids(layout()).contains(restroom));
    }

    // A host that goes away with the menu open never sends "closed": its leaving closes the menu,
    // or every later read would keep the old items alive and in place for good.
    void aHostLeavingClosesTheMenu()
    {
        const QString name = QStringLiteral("leaving host");
        {
            QDBusConnection leaving = QDBusConnection::connectToBus(m_address, name);
            QVERIFY(leaving.isConnected());
            QDBusMessage opened = QDBusMessage::createMethodCall(
                item()->serviceName(), DBusMenuExporter::objectPath, menuInterface, QStringLiteral("Event"));
            opened.setArguments({ 0, u"opened"_qs, QVariant::fromValue(QDBusVariant(QString())), 0u });
            QVERIFY(leaving.send(opened));
        }
        QTRY_VERIFY(m_controller->statusMenu()->isOpen());
        QDBusConnection::disconnectFromBus(name);
        QTRY_VERIFY(!m_controller->statusMenu()->isOpen());
    }

    // One EventGroup is one batch of what the user did: an entry named several times in it was
    // chosen once, or "30분 연장" named four times would extend the plan by two hours.
    void eventGroupClicksEachEntryOnce_data()
    {
        QTest::addColumn<QStringList>("clicks"); // labels; "?" stands for an id that names nothing
        QTest::addColumn<int>("extends");
        QTest::addColumn<int>("shortens");
        const QString extend = u"30분 연장"_qs;
        const QString shorten = u"30분 감소"_qs;
        QTest::addRow("one entry four times") << QStringList { extend, extend, extend, extend } << 1 << 0;
        QTest::addRow("two entries, each twice")
            << QStringList { extend, shorten, extend, shorten } << 1 << 1;
        QTest::addRow("among unknown ids") << QStringList { u"?"_qs, extend, u"?"_qs, extend } << 1 << 0;
        QTest::addRow("each once") << QStringList { shorten, extend } << 1 << 1;
    }

    void eventGroupClicksEachEntryOnce()
    {
        QFETCH(QStringList, clicks);
        QFETCH(int, extends);
        QFETCH(int, shortens);
        QCOMPARE(aboutToShow(0).type(), QDBusMessage::ReplyMessage);
        const DBusMenuLayoutItem menu = layout();
        QAction *extendItem = menuItem(u"30분 연장"_qs);
        QAction *shortenItem = menuItem(u"30분 감소"_qs);
        QAction *suppressItem = menuItem(u"오늘은 그만 띄우기"_qs);
        QVERIFY(extendItem && shortenItem && suppressItem);
        QSignalSpy extended(extendItem, &QAction::triggered);
        QSignalSpy shortened(shortenItem, &QAction::triggered);
        QSignalSpy suppressed(suppressItem, &QAction::triggered);
        QVERIFY(m_tool->answer(QStringLiteral("focus_extend"), statusJSON(sessionJSON(90, 610))));
        QVERIFY(m_tool->answer(QStringLiteral("focus_shorten"), statusJSON(sessionJSON(30, 610))));

        QList<DBusMenuEvent> events;
        QList<int> unknown;
        for (const QString &label : clicks) {
            const int id = label == u"?"_qs ? 99999 : idOf(menu, label);
            QVERIFY(id > 0);
            events.append(DBusMenuEvent { id, u"clicked"_qs, QDBusVariant(0), 0u });
            if (label == u"?"_qs)
                unknown.append(id);
        }
        const QDBusMessage reply = call(DBusMenuExporter::objectPath, menuInterface,
            QStringLiteral("EventGroup"), { QVariant::fromValue(events) });
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(qdbus_cast<QList<int>>(reply.arguments().value(0)), unknown);

        // Clicks run in the order they came: once a later click has run, the group's all have.
        QCOMPARE(event(idOf(menu, suppressItem->text()), u"clicked"_qs).type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE(suppressed.size(), 1);
        QCOMPARE(extended.size(), extends);
        QCOMPARE(shortened.size(), shortens);
        QTRY_COMPARE(m_tool->calls(u"focus extend"_qs).size(), extends);
        QTRY_COMPARE(m_tool->calls(u"focus shorten"_qs).size(), shortens);
    }

    // Hosts that take the icon only by name (the Ayatana indicators) find it in our theme folder,
    // drawn by the renderer of the pixmaps; each glyph has its own name, so a host that caches
    // icons by name still shows a new state.
    void namedIconIsTheGlyph()
    {
        const QString themePath = property(u"IconThemePath"_qs).toString();
        QVERIFY(!themePath.isEmpty());
        QVERIFY(themePath.startsWith(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)));
        QCOMPARE(
            QFileInfo(themePath).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
        const auto named = [&](int size) {
            return QImage(GlyphIconTheme::iconFile(themePath, property(u"IconName"_qs).toString(), size))
                .convertToFormat(QImage::Format_ARGB32);
        };
        const QString working = property(u"IconName"_qs).toString();
        QVERIFY(working.startsWith(u"tavolet-working-"_qs));
        const auto pixmaps
            = [&] { return qdbus_cast<QList<DBusImage>>(property(u"IconPixmap"_qs).value<QDBusArgument>()); };
        QCOMPARE(named(22), pixmaps().at(1).toImage().convertToFormat(QImage::Format_ARGB32));
        for (int size : GlyphIconTheme::sizes)
            QCOMPARE(named(size).size(), QSize(size, size));

        QVERIFY(m_tool->answer(QStringLiteral("focus_status"), statusJSON(u"null"_qs)));
        readOnce();
        QTRY_COMPARE(m_log.named(u"NewIcon"_qs).size(), 1);
        QCOMPARE(property(u"IconName"_qs).toString(), u"tavolet-idle"_qs);
        QCOMPARE(named(22), pixmaps().at(1).toImage().convertToFormat(QImage::Format_ARGB32));

        // The folder is ours alone and goes with the application.
        m_controller.reset();
        QVERIFY(!QFileInfo::exists(themePath));
    }

    // KDE Plasma answers a refused Activate by drawing the menu, as on a right click; a host that
    // does not ask for the menu gets ours, inside the work area, never over its panel. Plasma hands
    // over an activation token first: answered, not refused.
    void activateLeavesTheMenuToTheHost_data()
    {
        QTest::addColumn<QString>("hostAsks"); // what the host calls after the refused Activate
        QTest::addColumn<bool>("ownMenu");
        QTest::addRow("host opens it (Plasma)") << u"AboutToShow"_qs << false;
        QTest::addRow("host opens it with opened") << u"opened"_qs << false;
        QTest::addRow("host does nothing") << QString() << true;
    }

    void activateLeavesTheMenuToTheHost()
    {
        QFETCH(QString, hostAsks);
        QFETCH(bool, ownMenu);
        QSignalSpy handled(item(), &StatusNotifierItem::activateHandled);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(
            call(StatusNotifierItem::objectPath, itemInterface, u"ProvideXdgActivationToken"_qs, { u"t1"_qs })
                .type(),
            QDBusMessage::ReplyMessage);
        QCOMPARE(item()->activationToken(), u"t1"_qs);
        // A click on a panel at the bottom edge.
        const QPoint at(area.right() - 10, area.bottom() - 2);
        const QDBusMessage refused
            = call(StatusNotifierItem::objectPath, itemInterface, u"Activate"_qs, { at.x(), at.y() });
        QCOMPARE(refused.type(), QDBusMessage::ErrorMessage);
        if (hostAsks == u"AboutToShow"_qs)
            QCOMPARE(aboutToShow(0).type(), QDBusMessage::ReplyMessage);
        else if (!hostAsks.isEmpty())
            QCOMPARE(event(0, hostAsks).type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE(handled.size(), 1);
        QCOMPARE(handled.first().first().toBool(), ownMenu);
        QMenu *menu = m_controller->menu();
        if (!ownMenu) {
            QVERIFY(!menu->isVisible());
            return;
        }
        QTRY_VERIFY(menu->isVisible());
        QVERIFY2(area.contains(menu->geometry()),
            qPrintable(
                u"%1,%2 %3x%4"_qs.arg(menu->x()).arg(menu->y()).arg(menu->width()).arg(menu->height())));
        QVERIFY(menu->geometry().bottom() <= at.y());
        menu->hide();
    }

    // The menu's place for a click at `at` on a panel of a 1000 x 800 screen whose work area is
    // `area`: inside the area, next to the point.
    void menuOrigin_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("origin");
        QTest::addRow("top panel") << QPoint(900, 10) << QRect(0, 24, 1000, 776) << QPoint(800, 24);
        QTest::addRow("bottom panel") << QPoint(500, 790) << QRect(0, 0, 1000, 776) << QPoint(500, 476);
        QTest::addRow("bottom panel, work area unknown")
            << QPoint(500, 790) << QRect(0, 0, 1000, 800) << QPoint(500, 490);
        QTest::addRow("left panel") << QPoint(10, 100) << QRect(40, 0, 960, 800) << QPoint(40, 100);
        QTest::addRow("inside") << QPoint(300, 300) << QRect(0, 0, 1000, 800) << QPoint(300, 300);
    }

    void menuOrigin()
    {
        QFETCH(QPoint, at);
        QFETCH(QRect, area);
        QFETCH(QPoint, origin);
        QCOMPARE(StatusNotifierItem::menuOrigin(QSize(200, 300), at, area), origin);
    }

    // A host draws the menu from what it read before its AboutToShow for the whole menu returned
    // (KDE Plasma), or says neither "opened" nor "closed" for it (the XFCE panel): from that
    // AboutToShow on, the menu is open. Reads keep every id the host holds, and the first line
    // follows the title in place.
    void aboutToShowOpensTheHostMenu_data()
    {
        QTest::addColumn<bool>("group");
        QTest::addColumn<bool>("saysOpened");
        QTest::addRow("AboutToShow, opened, closed (Plasma)") << false << true;
        QTest::addRow("AboutToShowGroup alone (XFCE)") << true << false;
    }

    void aboutToShowOpensTheHostMenu()
    {
        QFETCH(bool, group);
        QFETCH(bool, saysOpened);
        item()->menuExporter()->setQuietClose(3000);
        const DBusMenuLayoutItem before = layout();
        if (group) {
            QCOMPARE(call(DBusMenuExporter::objectPath, menuInterface, u"AboutToShowGroup"_qs,
                         { QVariant::fromValue(QList<int> { 0 }) })
                         .type(),
                QDBusMessage::ReplyMessage);
        } else {
            QCOMPARE(aboutToShow(0).type(), QDBusMessage::ReplyMessage);
        }
        if (saysOpened)
            QCOMPARE(event(0, u"opened"_qs).type(), QDBusMessage::ReplyMessage);
        QVERIFY(m_controller->statusMenu()->isOpen());
        QCOMPARE(ids(layout()), ids(before));
        settle();
        m_log.messages.clear();

        QVERIFY(m_tool->answer(QStringLiteral("focus_status"), statusJSON(sessionJSON(60, 700))));
        readOnce();
        QCOMPARE(ids(layout()), ids(before));
        m_now += 60s;
        m_controller->tick();
        const QString header = m_controller->statusMenu()->headerItem()->text();
        const int headerId = before.children.first().id;
        QTRY_VERIFY(std::any_of(m_log.messages.cbegin(), m_log.messages.cend(), [&](const QDBusMessage &m) {
            if (m.member() != u"ItemsPropertiesUpdated"_qs)
                return false;
            const auto updated = qdbus_cast<QList<DBusMenuItem>>(m.arguments().at(0).value<QDBusArgument>());
            return std::any_of(updated.cbegin(), updated.cend(), [&](const DBusMenuItem &entry) {
                return entry.id == headerId && entry.value.value(u"label"_qs).toString() == header;
            });
        }));
        QCOMPARE(m_log.named(u"LayoutUpdated"_qs).size(), 0);

        // Closed by the host's "closed", or by its silence when it never says it.
        if (saysOpened)
            QCOMPARE(event(0, u"closed"_qs).type(), QDBusMessage::ReplyMessage);
        else
            QTRY_VERIFY_WITH_TIMEOUT(!m_controller->statusMenu()->isOpen(), 10000);
        QVERIFY(!m_controller->statusMenu()->isOpen());
        readOnce();
        QTRY_VERIFY(!m_log.named(u"LayoutUpdated"_qs).isEmpty());
    }

    void watcherRestartOrLateWatcherGetsTheItem()
    {
        stopWatcher();
        QTRY_VERIFY(!item()->isRegistered());
        QVERIFY(!item()->inPanel());
        QVERIFY(!m_controller->statusItem()->inPanel()); // offscreen: no tray either, the ring stays

        startWatcher();
        QTRY_COMPARE(m_watcher->items, QStringList { item()->serviceName() });
        QTRY_VERIFY(item()->isRegistered());
        QVERIFY(m_controller->statusItem()->inPanel());
    }

    // A host reads a new item's properties while it sets up; changes meanwhile wait, then each
    // kind is sent once, so the host neither misses one nor meets one half set up.
    void changesWaitWhileAHostReadsTheNewItem()
    {
        stopWatcher();
        QTRY_VERIFY(!item()->isRegistered());
        startWatcher();
        QTRY_VERIFY(item()->isRegistered());
        QVERIFY(item()->isSettling());
        m_log.messages.clear();
        const QString before = item()->label();

        m_now += 40s; // 82%
        m_controller->tick();
        m_now += 60s; // 80%
        m_controller->tick();
        settle();
        QCOMPARE(m_log.named(u"XAyatanaNewLabel"_qs).size(), 0);
        QCOMPARE(m_log.named(u"NewToolTip"_qs).size(), 0);

        QTRY_VERIFY(!item()->isSettling());
        settle();
        QCOMPARE(m_log.named(u"XAyatanaNewLabel"_qs).size(), 1);
        QCOMPARE(
            m_log.named(u"XAyatanaNewLabel"_qs).first().arguments().value(0).toString(), item()->label());
        QVERIFY(item()->label() != before);
        QCOMPARE(m_log.named(u"NewToolTip"_qs).size(), 1);
    }
};

int main(int argc, char *argv[])
{
    PrivateSessionBus bus;
    QString why;
    if (!bus.start(&why)) {
        std::fprintf(stderr, "SKIP: %s\n", qPrintable(why));
        return 0;
    }
    QApplication app(argc, argv);
    TestStatusNotifierItem test(bus.address());
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_StatusNotifierItem.moc"
