#pragma once

#include <QString>

namespace tavolet {

/// Which Qt platform Tavolet runs on, decided before the application object exists.
///
/// Its floating surfaces need what only X11 gives an ordinary client (exact placement, stacking
/// above other windows, never taking focus, input shapes, the Escape grab): in a Wayland session
/// Tavolet therefore runs through Xwayland, unless the user chose a platform (QT_QPA_PLATFORM) or
/// the X display cannot be reached, in which case Qt's own choice stands.
class PlatformChoice final
{
public:
    enum class Outcome {
        /// Not a Wayland session, or the user's choice: nothing changed.
        unchanged,
        /// QT_QPA_PLATFORM set to xcb (and XAUTHORITY when it had to be found).
        xwayland,
        /// Wayland session without a reachable X display: Qt picks the native platform.
        nativeWayland,
    };

    /// The pure rule.
    static Outcome decide(bool waylandSession, bool platformChosen, bool xReachable);

    /// Reads the environment, tries the X display and changes the environment accordingly. For
    /// `nativeWayland` it writes one line to standard error.
    static Outcome apply();

    /// The line written when no X display can be reached.
    static inline const QString fallbackNote = QStringLiteral(
        "Tavolet: no X display (Xwayland) answers; running on Wayland, where the ring and the break "
        "card cannot be placed exactly.\n");
};

} // namespace tavolet
