#pragma once

#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace tavolet {

/// A titled floating window hosting one view: the memo prompt of an "other" break and the today
/// window. Closing it by any means (its close button, `close()`, the owner) calls `onClose` once
/// per closing; the panel is not deleted by closing, its owner decides (with `deleteLater`, since
/// `onClose` runs inside the close).
class FocusPanel final : public QWidget
{
    Q_OBJECT

public:
    enum class Level {
        /// Above normal windows and on every desktop: a window the user asked for.
        floating,
        /// An ordinary window: one that opened by itself and must not push itself forward.
        normal,
    };

    /// Without `minSize` the window keeps exactly `size`; with it, it can be resized down to
    /// `minSize` and starts at `size`. The panel takes ownership of `rootView`.
    FocusPanel(const QString &title, QSize size, std::optional<QSize> minSize, QWidget *rootView,
        std::function<void()> onClose, Level level = Level::floating);

    QWidget *rootView() const { return m_rootView; }
    Level level() const { return m_level; }
    /// Changes the level of the window as it stands: shown or minimised, focused or not.
    void setLevel(Level level);

    /// Centres the window on the screen the user is at (`PointerScreen::current`) and shows it as
    /// `bringForward` does.
    void present(bool makeKey);

    /// Shows the window where it stands, restored if it was minimised: with `makeKey` raised and
    /// focused; otherwise quietly, neither raised nor focused (a window raised without the focus
    /// asks for attention, and desktops announce it).
    void bringForward(bool makeKey);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static Qt::WindowFlags flagsFor(Level level);
    void centreOnUserScreen();
    void restore();
    void prepareQuietMapping();

    QWidget *m_rootView;
    std::function<void()> m_onClose;
    Level m_level;
    /// Shown without the focus and not mapped yet: out of the taskbar until it is.
    bool m_quietMapping = false;
};

} // namespace tavolet
