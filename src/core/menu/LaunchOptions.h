#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tavolet {

/// Which window the application opens right after start, for manual checks.
enum class LaunchWindow { picker, timesUp, popover };

/// The process's command line, read once at start. Options are whole, case-sensitive arguments;
/// for options with a value only the first occurrence counts.
struct LaunchOptions
{
    enum class Appearance { dark, light };
    enum class OverlayDemo { none, show, usage };

    std::optional<Appearance> appearance;
    OverlayDemo overlayDemo = OverlayDemo::none;
    QString overlayMessage;
    std::optional<LaunchWindow> openAtLaunch;
    bool hudDemo = false;

    static inline const QString usageText = QStringLiteral("사용법: Tavolet --overlay-demo \"<문구>\"\n");
    static constexpr int usageExitCode = 64;

    /// `arguments` includes the executable's own path, which matches nothing.
    static LaunchOptions parse(const QStringList &arguments);

    friend bool operator==(const LaunchOptions &, const LaunchOptions &) = default;
};

} // namespace tavolet
