#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>

namespace tavolet {

/// The desktop's light or dark preference, from the XDG desktop portal's
/// `org.freedesktop.appearance` `color-scheme` setting, and its changes. Without a session bus, a
/// portal or a preference, the desktop counts as light.
class DesktopColorScheme final : public QObject
{
    Q_OBJECT

public:
    static inline const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
    static inline const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
    static inline const QString colorSchemeKey = QStringLiteral("color-scheme");
    /// The setting's value for "prefer dark" (0 is no preference, 2 prefer light).
    static constexpr uint preferDark = 1;

    /// Asks the portal at once (the answer arrives later through `changed`) and follows its changes.
    explicit DesktopColorScheme(
        QDBusConnection bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);

    bool prefersDark() const { return m_dark; }

Q_SIGNALS:
    void changed(bool dark);

private Q_SLOTS:
    void settingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void apply(const QVariant &value);

    QDBusConnection m_bus;
    bool m_dark = false;
};

} // namespace tavolet
