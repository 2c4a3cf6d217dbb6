/*
 * Answers from the override if one is set, otherwise from a watcher built at the first question
 * that needs it. The watcher's constructor checks the environment, reads the portal's current
 * value with a short blocking call, then subscribes to changes. The reply and the later signals
 * end in the same function, which stores the opposite of "animations enabled".
 */
#include "platform/ReduceMotion.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QObject>

namespace tavolet::ReduceMotion {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString gnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString animationsKey = QStringLiteral("enable-animations");
// A missing portal must not hold up the first frame of a panel.
constexpr int portalTimeoutMs = 300;

std::optional<bool> g_override;

/// Unwraps the nested variants the portal's Read answers with.
QVariant unwrap(QVariant value)
{
    // Loops because the depth is not fixed: each pass peels one D-Bus variant, and a plain value
    // passes through unchanged.
    while (value.canConvert<QDBusVariant>() && value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

class PortalWatcher final : public QObject
{
    Q_OBJECT

public:
    PortalWatcher()
    {
        // Returning here also skips the signal connection, so no later desktop change can undo the
        // forced value.
        if (qEnvironmentVariable("TAVOLET_REDUCE_MOTION") == QLatin1String("1")) {
            m_reduce = true;
            return;
        }
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        QDBusMessage read = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
            QStringLiteral("Read"));
        read << gnomeInterface << animationsKey;
        const QDBusMessage answer = bus.call(read, QDBus::Block, portalTimeoutMs);
        if (answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty())
            apply(unwrap(answer.arguments().constFirst()));
        // Connected even when the read failed or timed out, so that a later change signal can
        // still supply the value.
        bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
            SLOT(settingChanged(QString, QString, QDBusVariant)));
    }

    bool reduce() const { return m_reduce; }

private Q_SLOTS:
    void settingChanged(const QString &group, const QString &key, const QDBusVariant &value)
    {
        if (group == gnomeInterface && key == animationsKey)
            apply(unwrap(value.variant()));
    }

private:
    void apply(const QVariant &animations)
    {
        // Anything but a real boolean leaves the last known value in place, which is false at
        // first. Animations switched off (false) give m_reduce = true.
        if (animations.metaType() == QMetaType::fromType<bool>())
            m_reduce = !animations.toBool();
    }

    bool m_reduce = false;
};

PortalWatcher &watcher()
{
    // Lives as long as the process: panels ask for it until the very end.
    static PortalWatcher *instance = new PortalWatcher;
    return *instance;
}

} // namespace

bool isOn()
{
    if (g_override)
        return *g_override;
    return watcher().reduce();
}

void setOverride(std::optional<bool> on) { g_override = on; }

} // namespace tavolet::ReduceMotion

#include "ReduceMotion.moc"
