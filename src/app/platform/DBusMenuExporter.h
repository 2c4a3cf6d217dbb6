#pragma once

#include "platform/DBusMenuEvent.h"
#include "platform/DBusMenuItem.h"
#include "platform/DBusMenuLayoutItem.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QAction;
class QDBusServiceWatcher;
class QMenu;

namespace tavolet {

/// Publishes a QMenu over D-Bus as com.canonical.dbusmenu, so a StatusNotifierItem host draws the
/// very menu the tray shows. A host never makes the QMenu visible: it draws its own copy from the
/// ids and properties published here.
///
/// What the owner of the menu can rely on (StatusMenu is written against this):
/// - Ids: an entry's id is fixed for the life of its QAction and never reused. Keeping a QAction
///   keeps its id; a new QAction is a new id, even at an old one's address.
/// - Updates: any change to the menu reaches the host as one signal after the current event. Only
///   added, removed or moved entries make a LayoutUpdated (the host then reads the layout again,
///   and GNOME Shell rebuilds what it shows and closes an open submenu); changes of a kept entry's
///   text, enabled state or check mark make an ItemsPropertiesUpdated, which the host applies in
///   place. While the host's menu is closed, property changes wait until it opens.
/// - Open: the host has the menu open from its AboutToShow or "opened" for the root (id 0) to its
///   "closed" for the root, or until the host leaves the bus without sending "closed". A host
///   that never says "opened" or "closed" for the root (the XFCE panel asks AboutToShow only) is
///   taken to have closed it after `quietCloseMs` without a call. `isHostOpen()` and
///   `hostOpenChanged()` report exactly this; closing also emits the menu's aboutToHide, as a
///   closing tray menu does. AboutToShow(0) emits the menu's aboutToShow once the menu counts as
///   open, so the owner refreshes the menu then, in place, keeping the ids the host already holds.
/// - Clicks: a host's "clicked" runs the entry's action once the D-Bus call has returned, as if it
///   had been chosen in the menu; an EventGroup clicks each entry at most once however often it
///   names it. A click for an id whose QAction is gone is refused with InvalidArgs.
class DBusMenuExporter final : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)

public:
    static inline const QString objectPath = QStringLiteral("/MenuBar");

    /// Exports `menu` at objectPath on `connection`; an unusable connection leaves it unexported.
    DBusMenuExporter(QMenu *menu, QDBusConnection connection, QObject *parent = nullptr);
    ~DBusMenuExporter() override;

    bool isExported() const { return m_exported; }
    /// Whether a host has the menu open (between its "opened" and "closed" for the root).
    bool isHostOpen() const { return m_hostOpen; }
    uint revision() const { return m_revision; }
    /// How long a host that never sends "closed" keeps the menu open without a call.
    static constexpr int quietCloseMs = 5 * 60 * 1000;
    /// Shortens that time (tests).
    void setQuietClose(int milliseconds) { m_quietClose.setInterval(milliseconds); }

    uint version() const { return 3; }
    QString textDirection() const;
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

    /// The properties of one entry as the protocol names them (label, enabled, toggle state…).
    static QVariantMap properties(const QAction *action);
    /// A Qt menu text as a dbusmenu label: "&" marks the mnemonic there, "_" here.
    static QString label(const QString &text);

public Q_SLOTS:
    Q_SCRIPTABLE uint GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames,
        tavolet::DBusMenuLayoutItem &layout);
    Q_SCRIPTABLE QList<tavolet::DBusMenuItem> GetGroupProperties(
        const QList<int> &ids, const QStringList &propertyNames);
    Q_SCRIPTABLE QDBusVariant GetProperty(int id, const QString &name);
    Q_SCRIPTABLE void Event(int id, const QString &eventId, const QDBusVariant &data, uint timestamp);
    Q_SCRIPTABLE QList<int> EventGroup(const QList<tavolet::DBusMenuEvent> &events);
    Q_SCRIPTABLE bool AboutToShow(int id);
    Q_SCRIPTABLE QList<int> AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors);

Q_SIGNALS:
    Q_SCRIPTABLE void ItemsPropertiesUpdated(const QList<tavolet::DBusMenuItem> &updatedProps,
        const QList<tavolet::DBusMenuItemKeys> &removedProps);
    Q_SCRIPTABLE void LayoutUpdated(uint revision, int parent);
    Q_SCRIPTABLE void ItemActivationRequested(int id, uint timestamp);

    /// A host opened or closed the menu (or left the bus with it open).
    void hostOpenChanged(bool open);
    /// The host with bus name `host` is about to show the whole menu (its AboutToShow or "opened").
    void rootRequested(const QString &host);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Node
    {
        QVariantMap properties;
        QList<int> children;
        friend bool operator==(const Node &, const Node &) = default;
    };

    int idOf(QAction *action);
    /// The menu an id stands for: the root for 0, an entry's submenu otherwise.
    QMenu *menuOf(int id) const;
    QAction *actionOf(int id) const;
    bool knows(int id) const;
    void watch(QMenu *menu);
    DBusMenuLayoutItem layoutOf(int id, int depth, const QStringList &names);
    /// Walks the whole menu and tells the host what changed since the last walk. Changes of
    /// properties alone wait while the host's menu is closed, unless `evenClosed`.
    void publishChanges(bool evenClosed = false);
    void collect(QMenu *menu, int id, const QVariantMap &properties, QHash<int, Node> &into);
    /// false when `id` names no entry (the caller then answers with an error).
    bool handleEvent(int id, const QString &eventId);
    /// `host`: the bus name of the host that opened the menu; its leaving the bus closes it.
    void setHostOpen(bool open, const QString &host = {});
    /// The root is about to be shown by the caller: open, and told to whoever waits for it.
    /// `confirmed`: the host said "opened", so it will say "closed" too.
    void rootShown(bool confirmed);
    /// A call from the host that has the menu open without having said "opened": it is still there.
    void hostActive();
    /// The bus name of the host whose call is being answered (empty outside a D-Bus call).
    QString caller() const;
    void replyUnknown(int id);

    QPointer<QMenu> m_menu;
    QDBusConnection m_connection;
    bool m_exported = false;
    /// Between the host's "opened" and "closed" events for the whole menu.
    bool m_hostOpen = false;
    /// The host said "opened" for the root (it will say "closed").
    bool m_openConfirmed = false;
    QString m_openHost;
    /// Closes a menu opened by AboutToShow alone once its host has been quiet this long.
    QTimer m_quietClose;
    /// Closes the menu when the host that opened it leaves the bus.
    QDBusServiceWatcher *m_hostWatcher = nullptr;
    uint m_revision = 1;
    int m_nextId = 1;
    QHash<QAction *, int> m_ids;
    QHash<int, QPointer<QAction>> m_actions;
    QHash<int, Node> m_published;
    QTimer m_changes;
};

} // namespace tavolet
