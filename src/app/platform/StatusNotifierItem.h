#pragma once

#include "platform/DBusImage.h"
#include "platform/DBusToolTip.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <functional>

class QDBusServiceWatcher;
class QMenu;

namespace tavolet {

class DBusMenuExporter;

/// A panel item of the StatusNotifierItem protocol (org.kde.StatusNotifierItem), with the
/// Ayatana label beside the icon: panels that show labels display the status title there, where
/// a tray slot would only have room for a glyph. The menu is the given QMenu, exported over
/// com.canonical.dbusmenu. The item registers with the StatusNotifierWatcher whenever one owns
/// its name on the bus, so a panel that starts or restarts later still gets it.
///
/// Every change reaches the host as one signal, and only when the value differs from the one
/// published.
///
/// The item is its menu (ItemIsMenu): a left click must show the same menu as a right click. A
/// host's Activate is refused, as for items that have no Activate at all; a host that then draws
/// the menu itself (KDE Plasma) shows it where it shows every menu. A host that asks nothing of the
/// menu within `activateGraceMs` gets our own menu at the point it gave, inside the screen's work
/// area, never over its panel.
class StatusNotifierItem final : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconThemePath READ iconThemePath)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(QList<tavolet::DBusImage> IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ noName)
    Q_PROPERTY(QList<tavolet::DBusImage> OverlayIconPixmap READ noImages)
    Q_PROPERTY(QString AttentionIconName READ noName)
    Q_PROPERTY(QList<tavolet::DBusImage> AttentionIconPixmap READ noImages)
    Q_PROPERTY(QString AttentionMovieName READ noName)
    Q_PROPERTY(tavolet::DBusToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menuPath)
    Q_PROPERTY(QString XAyatanaLabel READ label)
    Q_PROPERTY(QString XAyatanaLabelGuide READ labelGuide)
    Q_PROPERTY(uint XAyatanaOrderingIndex READ orderingIndex)
    // Hosts that speak the newer form of the protocol (GNOME Shell's AppIndicator extension)
    // read these on every NewIcon and drop an item that lacks them.
    Q_PROPERTY(QString IconAccessibleDesc READ iconDescription)
    Q_PROPERTY(QString AttentionAccessibleDesc READ noName)

public:
    /// Draws the item's glyph at a pixel size.
    using IconSource = std::function<QImage(int size)>;

    static inline const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
    static inline const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
    static inline const QString objectPath = QStringLiteral("/StatusNotifierItem");
    static constexpr int iconSizes[] = { 16, 22, 24, 32 };

    /// Exports the item and its menu on `connection` and registers with a watcher when there is
    /// one. On an unusable connection the item stays unregistered for good.
    StatusNotifierItem(QMenu *menu, QDBusConnection connection, QObject *parent = nullptr);
    ~StatusNotifierItem() override;

    /// Whether a StatusNotifierWatcher owns its name on the bus right now.
    bool watcherPresent() const { return m_watcherPresent; }
    /// Whether the watcher accepted the item (a host then shows it).
    bool isRegistered() const { return m_registered; }
    /// Whether change signals are being held while hosts read the newly registered item.
    bool isSettling() const { return m_settling; }
    /// How long after the watcher accepts the item its change signals are held.
    static constexpr int settleMs = 1000;
    /// How long a host that called Activate has to ask for the menu before ours is shown.
    static constexpr int activateGraceMs = 400;
    /// Where a menu of `size` that opens at `at` (a click on a panel) goes: its top left corner,
    /// below or else above the point, shifted to lie within `area`.
    static QPoint menuOrigin(QSize size, QPoint at, const QRect &area);
    /// The token of the host's last ProvideXdgActivationToken.
    const QString &activationToken() const { return m_activationToken; }
    /// Whether the item has its place in a panel: a watcher is there and has not refused it (its
    /// answer may still be on the way).
    bool inPanel() const { return m_watcherPresent && !m_refused; }
    const QString &serviceName() const { return m_service; }
    DBusMenuExporter *menuExporter() const { return m_menuExporter; }

    /// Draws the icon with `source` and publishes it when the pixels changed.
    void setIconSource(IconSource source);
    /// Draws the icon again (the state it shows changed). `name` is the same icon's name in the
    /// icon theme folder (`setIconThemePath`), for hosts that take icons only by name; empty when
    /// there is none, and hosts then use the pixels.
    void updateIcon(const QString &name = {});
    /// The folder holding the named icons (read by hosts when they add the item).
    void setIconThemePath(const QString &path) { m_iconThemePath = path; }
    /// The text beside the icon, and the widest text of its kind so the panel keeps its width.
    void setLabel(const QString &label, const QString &guide);
    void setToolTip(const QString &description);

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const;
    QString title() const { return QStringLiteral("Tavolet"); }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    QString noName() const { return {}; }
    QString iconThemePath() const { return m_iconThemePath; }
    QString iconName() const { return m_iconName; }
    QList<DBusImage> iconPixmap() const { return m_icon; }
    QList<DBusImage> noImages() const { return {}; }
    DBusToolTip toolTip() const;
    bool itemIsMenu() const { return true; }
    QDBusObjectPath menuPath() const;
    QString label() const { return m_label; }
    /// What a screen reader says for the icon: the tool tip's text.
    QString iconDescription() const { return m_toolTip.isEmpty() ? title() : m_toolTip; }
    QString labelGuide() const { return m_guide; }
    uint orderingIndex() const { return 0; }

public Q_SLOTS:
    Q_SCRIPTABLE void Activate(int x, int y);
    Q_SCRIPTABLE void SecondaryActivate(int x, int y);
    Q_SCRIPTABLE void ContextMenu(int x, int y);
    Q_SCRIPTABLE void Scroll(int delta, const QString &orientation);
    /// A Wayland host hands over a token before Activate, for the window the click may raise.
    Q_SCRIPTABLE void ProvideXdgActivationToken(const QString &token);

Q_SIGNALS:
    Q_SCRIPTABLE void NewTitle();
    Q_SCRIPTABLE void NewIcon();
    Q_SCRIPTABLE void NewAttentionIcon();
    Q_SCRIPTABLE void NewOverlayIcon();
    Q_SCRIPTABLE void NewToolTip();
    Q_SCRIPTABLE void NewStatus(const QString &status);
    Q_SCRIPTABLE void XAyatanaNewLabel(const QString &label, const QString &guide);

    /// The watcher accepted the item, or the item lost it (watcher gone or refusing).
    void registeredChanged(bool registered);
    /// A host's Activate was settled: by the host drawing the menu, or by ours (`ownMenu`).
    void activateHandled(bool ownMenu);
    void inPanelChanged(bool inPanel);

private:
    void watcherOwnerChanged(const QString &owner);
    void registerWithWatcher();
    /// Applies a change of the registration state and tells what it changed.
    void update(bool watcherPresent, bool registered, bool refused);
    void popUpMenu(QPoint at);
    enum Change { IconChange = 1, LabelChange = 2, ToolTipChange = 4 };
    /// Sends the change signal, or holds it until the hosts have read the new item.
    void announce(Change change);
    void releaseHeldChanges();

    QPointer<QMenu> m_menu;
    QDBusConnection m_connection;
    QString m_service;
    bool m_exported = false;
    bool m_watcherPresent = false;
    bool m_registered = false;
    bool m_refused = false;
    /// Answers of an older registration attempt are ignored.
    int m_attempt = 0;
    bool m_settling = false;
    int m_held = 0;
    DBusMenuExporter *m_menuExporter = nullptr;
    QDBusServiceWatcher *m_watcher = nullptr;
    IconSource m_iconSource;
    QList<DBusImage> m_icon;
    QString m_iconThemePath;
    QString m_iconName;
    QString m_activationToken;
    /// The host whose Activate waits for it to ask for the menu, and the point it gave.
    QString m_activatingHost;
    QPoint m_activateAt;
    QTimer m_activateGrace;
    QString m_label;
    QString m_guide;
    QString m_toolTip;
};

} // namespace tavolet
