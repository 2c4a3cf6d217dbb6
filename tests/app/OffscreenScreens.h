/*
 * Swaps the screen configuration of Qt's offscreen platform through two functions looked up by
 * name in its native interface. The constructor keeps the configuration it finds, set derives each
 * new one from that copy, and the destructor puts it back.
 */
#pragma once

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QRect>
#include <optional>
#include <qpa/qplatformnativeinterface.h>

/// The offscreen platform's screens, changed at run time as a monitor being plugged in or out.
class OffscreenScreens
{
public:
    using Configure = void (*)(const QJsonObject &, QPlatformNativeInterface *);
    using Read = QJsonObject (*)(QPlatformNativeInterface *);

    // Needs a running QGuiApplication, which loads the platform plugin.
    OffscreenScreens()
    {
        QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
        m_configure = reinterpret_cast<Configure>(native->nativeResourceForIntegration("setConfiguration"));
        auto read = reinterpret_cast<Read>(native->nativeResourceForIntegration("configuration"));
        // A platform without this function leaves m_original empty, and available() then returns
        // false.
        if (read)
            m_original = read(native);
    }
    ~OffscreenScreens()
    {
        if (m_configure)
            m_configure(m_original, QGuiApplication::platformNativeInterface());
    }

    bool available() const { return m_configure && !m_original.isEmpty(); }

    /// The original screen plus one more at `extra`, or the original alone.
    void set(std::optional<QRect> extra)
    {
        // Starts from the original each time, so extra screens never add up: set(a) then set(b)
        // leaves the original and b.
        QJsonObject config = m_original;
        QJsonArray screens = config.value(u"screens"_qs).toArray();
        if (extra)
            screens.append(
                QJsonObject { { u"name"_qs, u"second"_qs }, { u"x"_qs, extra->x() }, { u"y"_qs, extra->y() },
                    { u"width"_qs, extra->width() }, { u"height"_qs, extra->height() } });
        config.insert(u"screens"_qs, screens);
        // Called unchecked, so test available() before using set.
        m_configure(config, QGuiApplication::platformNativeInterface());
    }

private:
    Configure m_configure = nullptr;
    QJsonObject m_original;
};
