/*
 * Exports the item on the given bus connection and registers it anew with each owner of the
 * watcher's name. Registration is asynchronous and numbered, so that callbacks of an attempt
 * overtaken by a newer one do nothing. While an attempt settles, changes to icon, label and tool
 * tip are stored but only marked, and are announced afterwards. An activation over the bus is
 * refused, and a short timer gives that host the chance to open the menu itself before it is
 * popped up here.
 */
#include "platform/StatusNotifierItem.h"

#include "common/ApplicationIdentifier.h"
#include "platform/DBusMenuExporter.h"
#include "platform/WorkArea.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace tavolet {

namespace {

// Keeps service names apart within one process: with process id 4321 the first item's name ends in
// -4321-1, the second's in -4321-2.
int instances = 0;

} // namespace

StatusNotifierItem::StatusNotifierItem(QMenu *menu, QDBusConnection connection, QObject *parent)
    : QObject(parent)
    , m_menu(menu)
    , m_connection(std::move(connection))
    , m_service(QStringLiteral("org.kde.StatusNotifierItem-%1-%2")
                    .arg(QCoreApplication::applicationPid())
                    .arg(++instances))
{
    // Qt D-Bus can marshal these structs only once they are registered, so this comes before the
    // object is exported.
    qDBusRegisterMetaType<DBusImage>();
    qDBusRegisterMetaType<QList<DBusImage>>();
    qDBusRegisterMetaType<DBusToolTip>();
    m_activateGrace.setSingleShot(true);
    m_activateGrace.setInterval(activateGraceMs);
    // The activating host did not ask for the menu within the grace time, so the menu opens here
    // at the position stored by Activate().
    connect(&m_activateGrace, &QTimer::timeout, this, [this] {
        m_activatingHost.clear();
        popUpMenu(m_activateAt);
        Q_EMIT activateHandled(true);
    });
    if (!m_connection.isConnected())
        return;

    m_exported = m_connection.registerObject(objectPath, this,
        QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableSignals
            | QDBusConnection::ExportScriptableProperties);
    if (!m_exported || !m_connection.registerService(m_service))
        return;
    m_menuExporter = new DBusMenuExporter(menu, m_connection, this);
    // Only the host that called Activate(), and only while the timer runs, cancels the popup;
    // another host reading the menu changes nothing.
    connect(m_menuExporter, &DBusMenuExporter::rootRequested, this, [this](const QString &host) {
        if (!m_activateGrace.isActive() || host != m_activatingHost)
            return;
        m_activateGrace.stop();
        m_activatingHost.clear();
        Q_EMIT activateHandled(false);
    });

    m_watcher = new QDBusServiceWatcher(
        watcherService, m_connection, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
        [this](const QString &, const QString &, const QString &owner) { watcherOwnerChanged(owner); });
    // A watcher that is already running causes no owner change, so it has to be asked for. Asking
    // after the connection above means that one appearing in between is not missed.
    if (QDBusConnectionInterface *bus = m_connection.interface()) {
        const QDBusReply<QString> owner = bus->serviceOwner(watcherService);
        if (owner.isValid())
            watcherOwnerChanged(owner.value());
    }
}

StatusNotifierItem::~StatusNotifierItem()
{
    if (!m_exported)
        return;
    m_connection.unregisterService(m_service);
    m_connection.unregisterObject(objectPath);
}

QString StatusNotifierItem::id() const
{
    return ApplicationIdentifier;
}

DBusToolTip StatusNotifierItem::toolTip() const
{
    return DBusToolTip { QString(), {}, title(), m_toolTip };
}

QDBusObjectPath StatusNotifierItem::menuPath() const
{
    return QDBusObjectPath(m_menuExporter ? DBusMenuExporter::objectPath : QStringLiteral("/NO_DBUSMENU"));
}

void StatusNotifierItem::setIconSource(IconSource source)
{
    m_iconSource = std::move(source);
    updateIcon();
}

void StatusNotifierItem::updateIcon(const QString &name)
{
    if (!m_iconSource)
        return;
    QList<DBusImage> icon;
    for (int size : iconSizes)
        icon.append(DBusImage::fromImage(m_iconSource(size)));
    // Both the images and the name must match for the signal to be skipped; a new name over equal
    // images is still announced.
    if (icon == m_icon && name == m_iconName)
        return;
    m_icon = std::move(icon);
    m_iconName = name;
    announce(IconChange);
}

void StatusNotifierItem::setLabel(const QString &label, const QString &guide)
{
    if (label == m_label && guide == m_guide)
        return;
    m_label = label;
    m_guide = guide;
    announce(LabelChange);
}

void StatusNotifierItem::setToolTip(const QString &description)
{
    if (description == m_toolTip)
        return;
    m_toolTip = description;
    announce(ToolTipChange);
}

void StatusNotifierItem::watcherOwnerChanged(const QString &owner)
{
    const bool present = !owner.isEmpty();
    // Registered drops to false even when one owner directly replaces another: the new watcher
    // does not know the item yet, and the reply to the next registration sets it again.
    update(present, false, false);
    if (present)
        registerWithWatcher();
}

void StatusNotifierItem::announce(Change change)
{
    if (m_settling) {
        // Only the kind of change is kept, not its value: three label changes during the wait end
        // in one signal carrying the last label.
        m_held |= change;
        return;
    }
    if (change == IconChange)
        Q_EMIT NewIcon();
    else if (change == LabelChange)
        Q_EMIT XAyatanaNewLabel(m_label, m_guide);
    else
        Q_EMIT NewToolTip();
}

void StatusNotifierItem::releaseHeldChanges()
{
    // Cleared before announce() runs, which would otherwise put each change straight back into
    // m_held.
    m_settling = false;
    const int held = std::exchange(m_held, 0);
    for (const Change change : { IconChange, LabelChange, ToolTipChange }) {
        if (held & change)
            announce(change);
    }
}

void StatusNotifierItem::registerWithWatcher()
{
    // Both callbacks below capture this number. If a second registration raises m_attempt from 1
    // to 2, the reply and timer of attempt 1 do nothing and cannot end the settling of attempt 2
    // early.
    const int attempt = ++m_attempt;
    // A host reads a new item's properties while it sets up its side; a change signal arriving
    // meanwhile can be lost (the panel keeps the first icon) or, in GNOME Shell's AppIndicator
    // host, make it drop the item. Changes wait until the host has read the item, then each is
    // sent once.
    m_settling = true;
    QDBusMessage call = QDBusMessage::createMethodCall(
        watcherService, watcherPath, watcherService, QStringLiteral("RegisterStatusNotifierItem"));
    call << m_service;
    // Never a blocking call: the watcher may be slow or gone, and the main thread runs the tick.
    auto *pending = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(
        pending, &QDBusPendingCallWatcher::finished, this, [this, attempt](QDBusPendingCallWatcher *reply) {
            reply->deleteLater();
            if (attempt != m_attempt)
                return;
            update(m_watcherPresent, !reply->isError(), reply->isError());
            // After an error there is no reading to wait for, so held changes go out on the next
            // pass of the event loop.
            QTimer::singleShot(reply->isError() ? 0 : settleMs, this, [this, attempt] {
                if (attempt == m_attempt)
                    releaseHeldChanges();
            });
        });
}

void StatusNotifierItem::update(bool watcherPresent, bool registered, bool refused)
{
    // The old answers are taken before the fields change and the signals go out after all three
    // are set, so slots see the complete new state and hear only real changes.
    const bool wasInPanel = inPanel();
    const bool wasRegistered = m_registered;
    m_watcherPresent = watcherPresent;
    m_registered = registered;
    m_refused = refused;
    if (m_registered != wasRegistered)
        Q_EMIT registeredChanged(m_registered);
    if (inPanel() != wasInPanel)
        Q_EMIT inPanelChanged(inPanel());
}

QPoint StatusNotifierItem::menuOrigin(QSize size, QPoint at, const QRect &area)
{
    // QRect's bottom() is one short of the edge, hence the + 1. In an area from 0 to 1080, a menu
    // 300 high asked for at y 1060 would end at 1360, so it moves up to 760.
    int y = at.y();
    if (y + size.height() > area.bottom() + 1)
        y = at.y() - size.height(); // a panel at the bottom: the menu opens upwards
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow: a menu 300 wide in an area 200 wide would give -100 at left 0, and starts at 0
    // instead.
    const int x = std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
    return { x, y };
}

void StatusNotifierItem::popUpMenu(QPoint at)
{
    if (!m_menu)
        return;
    // The point (0, 0) is taken as no position given, and the pointer's place is used.
    if (at.isNull())
        at = QCursor::pos();
    const QScreen *screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        // Polishing applies the style first, so that the size hint used for placing the menu
        // already includes it.
        m_menu->ensurePolished();
        at = menuOrigin(m_menu->sizeHint(), at, WorkArea::of(screen));
    }
    // After the D-Bus call returns: popup() runs the menu's own event handling.
    QTimer::singleShot(0, m_menu.data(), [menu = m_menu, at] {
        if (menu)
            menu->popup(at);
    });
}

// A direct call opens the menu at once. A call over the bus ends in one of two ways: the host asks
// for the menu in time and activateHandled(false) follows, or the timer runs out, the menu pops up
// and activateHandled(true) follows.
void StatusNotifierItem::Activate(int x, int y)
{
    m_activateAt = QPoint(x, y);
    if (!calledFromDBus()) {
        popUpMenu(m_activateAt);
        return;
    }
    // Refused like an item without Activate: KDE Plasma then opens the menu as on a right click.
    sendErrorReply(QDBusError::NotSupported, QStringLiteral("The item is a menu: open its menu"));
    // The caller's bus name is available only while the call is being handled, so it is stored now
    // for the later comparison. A second activation replaces it and restarts the timer.
    m_activatingHost = message().service();
    m_activateGrace.start();
}

void StatusNotifierItem::SecondaryActivate(int, int) { }

void StatusNotifierItem::ContextMenu(int x, int y)
{
    // Unlike Activate(), this opens the menu without a grace time, whoever calls.
    popUpMenu(QPoint(x, y));
}

void StatusNotifierItem::Scroll(int, const QString &) { }

void StatusNotifierItem::ProvideXdgActivationToken(const QString &token)
{
    // Nothing of ours is raised by a click on X11; kept so a host's call is answered, not refused.
    m_activationToken = token;
}

} // namespace tavolet
