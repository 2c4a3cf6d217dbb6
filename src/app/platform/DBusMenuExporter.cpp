/*
 * Publishes a QMenu over D-Bus so that a host process can draw it and send back clicks. Each
 * QAction gets a numeric id, with 0 for the root; m_published holds the tree last published, and
 * publishChanges compares the live menu with it and emits either a layout signal or a property
 * signal. Host calls such as AboutToShow and Event also drive the open state kept by setHostOpen.
 * The menu's owner refreshes its actions on aboutToShow, so that signal has to come before the
 * changes are published.
 */
#include "platform/DBusMenuExporter.h"

#include <QAction>
#include <QActionEvent>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QMenu>
#include <QSet>

namespace tavolet {

namespace {

const QVariantMap rootProperties { { QStringLiteral("children-display"), QStringLiteral("submenu") } };

// An empty name list asks for all properties; names the entry does not have are left out of the
// result.
QVariantMap only(const QVariantMap &properties, const QStringList &names)
{
    if (names.isEmpty())
        return properties;
    QVariantMap kept;
    for (const QString &name : names) {
        if (properties.contains(name))
            kept.insert(name, properties.value(name));
    }
    return kept;
}

} // namespace

DBusMenuExporter::DBusMenuExporter(QMenu *menu, QDBusConnection connection, QObject *parent)
    : QObject(parent)
    , m_menu(menu)
    , m_connection(std::move(connection))
{
    qDBusRegisterMetaType<DBusMenuItem>();
    qDBusRegisterMetaType<QList<DBusMenuItem>>();
    qDBusRegisterMetaType<DBusMenuItemKeys>();
    qDBusRegisterMetaType<QList<DBusMenuItemKeys>>();
    // The signal relay looks its parameter types up by the names written in the signature.
    qRegisterMetaType<QList<DBusMenuItem>>("QList<tavolet::DBusMenuItem>");
    qRegisterMetaType<QList<DBusMenuItemKeys>>("QList<tavolet::DBusMenuItemKeys>");
    qDBusRegisterMetaType<DBusMenuEvent>();
    qDBusRegisterMetaType<QList<DBusMenuEvent>>();
    qDBusRegisterMetaType<DBusMenuLayoutItem>();

    // Changes arrive one action at a time while the menu is rebuilt: tell the host once, after.
    m_changes.setSingleShot(true);
    m_changes.setInterval(0);
    connect(&m_changes, &QTimer::timeout, this, [this] { publishChanges(); });
    // Closes the menu on the host's behalf when it never confirmed the opening and has made no
    // call for quietCloseMs; see hostActive.
    m_quietClose.setSingleShot(true);
    m_quietClose.setInterval(quietCloseMs);
    connect(&m_quietClose, &QTimer::timeout, this, [this] { setHostOpen(false); });
    // The starting point for the first comparison, which also assigns the first ids and installs
    // the event filters. It is taken before the object is registered, so no host call can arrive
    // without it.
    if (m_menu)
        collect(m_menu, 0, rootProperties, m_published);

    // Stays false without a bus connection or when the path cannot be registered; then there is no
    // host watcher and the destructor has nothing to unregister.
    m_exported = m_connection.isConnected()
        && m_connection.registerObject(objectPath, this,
            QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableSignals
                | QDBusConnection::ExportScriptableProperties);
    if (m_exported) {
        m_hostWatcher = new QDBusServiceWatcher(this);
        m_hostWatcher->setConnection(m_connection);
        m_hostWatcher->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
        connect(
            m_hostWatcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] { setHostOpen(false); });
    }
}

DBusMenuExporter::~DBusMenuExporter()
{
    if (m_exported)
        m_connection.unregisterObject(objectPath);
}

QString DBusMenuExporter::textDirection() const
{
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl")
                                                                 : QStringLiteral("ltr");
}

// Turns Qt's mnemonic marks into D-Bus menu ones, where an underscore marks the letter and a
// double one is literal: "&Open my_file && go" becomes "_Open my__file & go". A lone "&" at the
// very end marks nothing and is dropped.
QString DBusMenuExporter::label(const QString &text)
{
    QString converted;
    converted.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'_') {
            converted += QStringLiteral("__");
        } else if (c == u'&') {
            // "&&" is a literal ampersand; a single one marks the next letter as the mnemonic.
            if (i + 1 < text.size() && text.at(i + 1) == u'&') {
                converted += u'&';
                ++i;
            } else if (i + 1 < text.size()) {
                converted += u'_';
            }
        } else {
            converted += c;
        }
    }
    return converted;
}

// Lists only what differs from the protocol's defaults: a visible, enabled entry carries neither
// "visible" nor "enabled". When an entry returns to a default its key disappears, and
// publishChanges reports it as removed.
QVariantMap DBusMenuExporter::properties(const QAction *action)
{
    QVariantMap properties;
    if (!action->isVisible())
        properties.insert(QStringLiteral("visible"), false);
    if (action->isSeparator()) {
        properties.insert(QStringLiteral("type"), QStringLiteral("separator"));
        return properties;
    }
    properties.insert(QStringLiteral("label"), label(action->text()));
    if (!action->isEnabled())
        properties.insert(QStringLiteral("enabled"), false);
    if (action->isCheckable()) {
        properties.insert(QStringLiteral("toggle-type"), QStringLiteral("checkmark"));
        properties.insert(QStringLiteral("toggle-state"), action->isChecked() ? 1 : 0);
    }
    if (action->menu())
        properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    return properties;
}

// Returns the action's id, handing out a new one on first sight. Ids come from a counter and are
// not reused, and they stay the same as long as the action lives, so refreshing an action in place
// keeps the host's id valid.
int DBusMenuExporter::idOf(QAction *action)
{
    if (const auto found = m_ids.constFind(action); found != m_ids.constEnd())
        return *found;
    const int id = m_nextId++;
    m_ids.insert(action, id);
    m_actions.insert(id, action);
    // A later action at the same address must get an id of its own, so that a click the host sent
    // for the old entry can never reach a new one.
    connect(action, &QObject::destroyed, this, [this, action, id] {
        // The action is already being destroyed here, so its address serves as a hash key and
        // nothing more.
        m_ids.remove(action);
        m_actions.remove(id);
    });
    return id;
}

QAction *DBusMenuExporter::actionOf(int id) const
{
    return m_actions.value(id);
}

QMenu *DBusMenuExporter::menuOf(int id) const
{
    if (id == 0)
        return m_menu;
    const QAction *action = actionOf(id);
    return action ? action->menu() : nullptr;
}

bool DBusMenuExporter::knows(int id) const
{
    return id == 0 ? !m_menu.isNull() : actionOf(id) != nullptr;
}

void DBusMenuExporter::watch(QMenu *menu)
{
    menu->installEventFilter(this); // installing twice keeps one filter
}

bool DBusMenuExporter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ActionAdded:
    case QEvent::ActionRemoved:
    case QEvent::ActionChanged:
        m_changes.start();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// Records the menu and its submenus in `into`, keyed by id, with the children in display order. It
// runs again on each publish, so submenus added since the last run get ids and an event filter
// too.
void DBusMenuExporter::collect(QMenu *menu, int id, const QVariantMap &properties, QHash<int, Node> &into)
{
    watch(menu);
    Node node { properties, {} };
    for (QAction *action : menu->actions()) {
        const int child = idOf(action);
        node.children.append(child);
        if (QMenu *submenu = action->menu())
            collect(submenu, child, DBusMenuExporter::properties(action), into);
        else
            into.insert(child, Node { DBusMenuExporter::properties(action), {} });
    }
    into.insert(id, node);
}

void DBusMenuExporter::publishChanges(bool evenClosed)
{
    // This run covers whatever the pending timer was going to publish.
    m_changes.stop();
    if (!m_menu)
        return;
    QHash<int, Node> current;
    collect(m_menu, 0, rootProperties, current);

    // Equal sizes are not enough: swapping two entries turns the root's children from [1, 2] into
    // [2, 1] with the same number of nodes, so the child lists are compared as well.
    bool layoutChanged = current.size() != m_published.size();
    for (auto it = current.constBegin(); !layoutChanged && it != current.constEnd(); ++it) {
        const auto before = m_published.constFind(it.key());
        layoutChanged = before == m_published.constEnd() || before->children != it->children;
    }
    // A host reads the tree again after LayoutUpdated and gets the properties with it, so no
    // separate property signal follows.
    if (layoutChanged) {
        m_published = std::move(current);
        ++m_revision;
        Q_EMIT LayoutUpdated(m_revision, 0);
        return;
    }

    // The header line changes with the title, every second during a break: while the host's menu
    // is closed it gets the accumulated changes when it opens the menu, not a signal per second.
    if (!m_hostOpen && !evenClosed)
        return;
    QList<DBusMenuItem> updated;
    QList<DBusMenuItemKeys> removed;
    for (auto it = current.constBegin(); it != current.constEnd(); ++it) {
        // value() returns a temporary node; binding a reference to its member keeps the whole node
        // alive until the end of this iteration.
        const QVariantMap &before = m_published.value(it.key()).properties;
        QVariantMap changed;
        // A key missing from the old map yields an invalid QVariant, so a newly added property
        // counts as changed. Example: disabling an entry puts "enabled" into `changed`, enabling
        // it again puts it into `gone`.
        for (auto p = it->properties.constBegin(); p != it->properties.constEnd(); ++p) {
            if (before.value(p.key()) != p.value())
                changed.insert(p.key(), p.value());
        }
        QStringList gone;
        for (auto p = before.constBegin(); p != before.constEnd(); ++p) {
            if (!it->properties.contains(p.key()))
                gone.append(p.key());
        }
        if (!changed.isEmpty())
            updated.append(DBusMenuItem { it.key(), changed });
        if (!gone.isEmpty())
            removed.append(DBusMenuItemKeys { it.key(), gone });
    }
    m_published = std::move(current);
    if (!updated.isEmpty() || !removed.isEmpty())
        Q_EMIT ItemsPropertiesUpdated(updated, removed);
}

// Depth 0 gives the entry alone, 1 adds its direct children, and a negative depth descends the
// whole tree because -1 is passed on unchanged. The id must be known, since the action is
// dereferenced for any id but 0.
DBusMenuLayoutItem DBusMenuExporter::layoutOf(int id, int depth, const QStringList &names)
{
    const QAction *action = actionOf(id);
    DBusMenuLayoutItem item { id, only(id == 0 ? rootProperties : properties(action), names), {} };
    QMenu *menu = menuOf(id);
    if (depth == 0 || !menu)
        return item;
    for (QAction *child : menu->actions())
        item.children.append(layoutOf(idOf(child), depth < 0 ? -1 : depth - 1, names));
    return item;
}

void DBusMenuExporter::replyUnknown(int id)
{
    if (calledFromDBus())
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No menu entry with id %1").arg(id));
}

uint DBusMenuExporter::GetLayout(
    int parentId, int recursionDepth, const QStringList &propertyNames, DBusMenuLayoutItem &layout)
{
    // Pending changes go out first, so the revision returned belongs to the layout returned with
    // it.
    if (m_changes.isActive())
        publishChanges();
    if (!knows(parentId)) {
        replyUnknown(parentId);
        return 0;
    }
    layout = layoutOf(parentId, recursionDepth, propertyNames);
    return m_revision;
}

QList<DBusMenuItem> DBusMenuExporter::GetGroupProperties(
    const QList<int> &ids, const QStringList &propertyNames)
{
    QList<DBusMenuItem> items;
    for (int id : ids) {
        // Unknown ids are skipped without an error; the caller sees them missing from the list.
        if (!knows(id))
            continue;
        items.append(
            DBusMenuItem { id, only(id == 0 ? rootProperties : properties(actionOf(id)), propertyNames) });
    }
    return items;
}

QDBusVariant DBusMenuExporter::GetProperty(int id, const QString &name)
{
    if (!knows(id)) {
        replyUnknown(id);
        return {};
    }
    const QVariantMap all = id == 0 ? rootProperties : properties(actionOf(id));
    if (!all.contains(name)) {
        if (calledFromDBus())
            sendErrorReply(
                QDBusError::InvalidArgs, QStringLiteral("Menu entry %1 has no %2").arg(id).arg(name));
        return {};
    }
    return QDBusVariant(all.value(name));
}

// Returns false only for an unknown id. Events that have no effect here, such as "hovered" or
// "opened" on a submenu, still count as handled.
bool DBusMenuExporter::handleEvent(int id, const QString &eventId)
{
    if (!knows(id))
        return false;
    if (eventId == QLatin1String("clicked")) {
        // Null for the root. Clicks on the root, a separator, a submenu or a disabled entry are
        // accepted but run nothing. With the action as its context, the timer below is dropped if
        // the action is destroyed first.
        QAction *action = actionOf(id);
        if (action && action->isEnabled() && !action->isSeparator() && !action->menu()) {
            // Not from inside the D-Bus call: the command may open a dialog or rebuild the menu,
            // which would delete the very action being delivered.
            QTimer::singleShot(0, action, [action] { action->trigger(); });
        }
    } else if (eventId == QLatin1String("opened") && id == 0) {
        rootShown(true);
        publishChanges(true);
    } else if (eventId == QLatin1String("closed") && id == 0) {
        setHostOpen(false);
    }
    return true;
}

// The unique bus name of the calling host, or an empty string when the method is called from
// within the process.
QString DBusMenuExporter::caller() const
{
    return calledFromDBus() ? message().service() : QString();
}

// Marks the root menu as open for the calling host. `confirmed` means the host said "opened";
// AboutToShow alone is only a hint. A hint on a closed menu starts unconfirmed, while a hint on an
// open one keeps an earlier confirmation.
void DBusMenuExporter::rootShown(bool confirmed)
{
    const QString host = caller();
    if (confirmed)
        m_openConfirmed = true;
    else if (!m_hostOpen)
        m_openConfirmed = false;
    // Has to precede hostActive, which returns early unless the menu is open and the caller is the
    // recorded host.
    setHostOpen(true, host);
    hostActive();
    Q_EMIT rootRequested(host);
}

// Restarts the quiet timer on each call from the host that opened the menu; calls from others do
// not prolong it. Once the opening is confirmed the timer stays off, and the menu counts as open
// until "closed" arrives or the host leaves the bus.
void DBusMenuExporter::hostActive()
{
    if (!m_hostOpen || caller() != m_openHost)
        return;
    if (m_openConfirmed)
        m_quietClose.stop();
    else
        m_quietClose.start();
}

// The one place that changes the open state. The host name and the watched service are updated
// even when the state stays open, so a second host that opens the menu replaces the first; the
// signals below follow only a real change.
void DBusMenuExporter::setHostOpen(bool open, const QString &host)
{
    m_openHost = open ? host : QString();
    if (!open) {
        m_quietClose.stop();
        m_openConfirmed = false;
    }
    if (m_hostWatcher)
        m_hostWatcher->setWatchedServices(open && !host.isEmpty() ? QStringList { host } : QStringList {});
    if (open == m_hostOpen)
        return;
    // Stored before the signals, so a slot that reads the state or calls back in sees the new
    // value. On closing, aboutToHide is emitted by hand because the QMenu itself is not what the
    // host shows.
    m_hostOpen = open;
    Q_EMIT hostOpenChanged(open);
    if (!open && m_menu)
        Q_EMIT m_menu->aboutToHide();
}

void DBusMenuExporter::Event(int id, const QString &eventId, const QDBusVariant &, uint)
{
    hostActive();
    if (!handleEvent(id, eventId))
        replyUnknown(id);
}

// Returns the ids that do not exist. With 3 known and 99 unknown, clicks on 3, 3 and 99 trigger
// entry 3 once and return [99]; a group holding nothing but 99 also gets an error reply.
QList<int> DBusMenuExporter::EventGroup(const QList<DBusMenuEvent> &events)
{
    hostActive();
    QList<int> unknown;
    // One choice per entry and group: a group that names an entry's click again (a host that
    // replays or merges its batch) must not run the entry's command again.
    QSet<int> clicked;
    for (const DBusMenuEvent &event : events) {
        if (event.eventId == QLatin1String("clicked") && knows(event.id)) {
            if (clicked.contains(event.id))
                continue;
            clicked.insert(event.id);
        }
        if (!handleEvent(event.id, event.eventId))
            unknown.append(event.id);
    }
    if (!events.isEmpty() && unknown.size() == events.size() && calledFromDBus())
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("None of the menu entries exists"));
    return unknown;
}

bool DBusMenuExporter::AboutToShow(int id)
{
    if (!knows(id)) {
        replyUnknown(id);
        return false;
    }
    QMenu *menu = menuOf(id);
    // Taken before the refresh, because the slots behind rootRequested and aboutToShow may change
    // the layout and so raise the revision.
    const uint before = m_revision;
    // Open before the owner refreshes it: a host shows what it read before its AboutToShow has
    // returned (KDE Plasma), and may never say "opened" at all (the XFCE panel), so the refresh
    // must keep every id the host holds and change only texts and states in place.
    if (id == 0)
        rootShown(false);
    else
        hostActive();
    // The owner rebuilds the menu from the latest state here, as it does before the tray shows it.
    if (menu)
        Q_EMIT menu->aboutToShow();
    // Published now and not from the timer, so the return value already tells the host whether it
    // must read the layout again. A change of texts or states alone goes out as a property signal
    // and returns false.
    publishChanges(true);
    return m_revision != before;
}

QList<int> DBusMenuExporter::AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors)
{
    const uint before = m_revision;
    // The root is marked open once, before any entry is refreshed, wherever 0 stands in the list.
    if (ids.contains(0))
        rootShown(false);
    else
        hostActive();
    idErrors.clear();
    QList<int> shown;
    for (int id : ids) {
        // Checked just before each use and not up front: refreshing an earlier entry may have
        // deleted this one, which is then reported as an error.
        if (!knows(id)) {
            idErrors.append(id);
            continue;
        }
        shown.append(id);
        if (QMenu *menu = menuOf(id))
            Q_EMIT menu->aboutToShow();
    }
    publishChanges(true);
    // The revision covers the whole menu and does not tell which entry changed, so the answer is
    // either all the ids shown or none.
    return m_revision != before ? shown : QList<int> {};
}

} // namespace tavolet
