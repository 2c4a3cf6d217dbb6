#pragma once

#include <QList>
#include <QWidget>
#include <optional>

namespace tavolet {

/// A borderless floating panel that never takes the keyboard focus and never activates the
/// application: the ring, its popover and the break card live in these. It floats above normal
/// windows on every desktop; among our own panels a higher `level` stays above a lower one
/// (ring and popover below the break card, the overlay messages above all). One exception to
/// the focus: in a Wayland session a panel made with `Keyboard::whileShown` (the popover) takes
/// it when shown, since neither Escape nor a click elsewhere reaches us while a Wayland window
/// has it.
class HUDPanel : public QWidget
{
    Q_OBJECT

public:
    /// Stacking order among our floating panels.
    enum Level : int {
        floating = 3,
        breakCard = 4,
    };

    enum class Keyboard {
        never,
        /// In a Wayland session: focused while shown, so that Escape reaches it and losing the
        /// focus says the user went elsewhere. On X11 the same as `never`.
        whileShown,
    };

    explicit HUDPanel(int level = floating, QWidget *parent = nullptr, Keyboard keyboard = Keyboard::never);
    ~HUDPanel() override;

    int level() const { return m_level; }
    /// Whether this panel takes the keyboard focus when shown (see `Keyboard::whileShown`).
    bool takesKeyboard() const { return m_takesKeyboard || m_lentKeyboard; }
    /// Takes the keyboard focus now, though made to `never` take it: a keyboard user opened the
    /// panel and must reach its buttons. Until `takeKeyboardBack`.
    void lendKeyboard();
    void takeKeyboardBack();

    /// Sets the panel's frame and keeps it there: sway centres every floating window it manages,
    /// on mapping and on every move it is asked for, so there the panel is placed through sway.
    /// On Qt's Wayland platform the size is pinned, so that a tiling compositor floats the panel.
    void place(const QRect &frame);

    /// Shows the panel on every desktop, without activating it unless it `takesKeyboard`, and
    /// restacks our panels by level.
    void orderFront();
    /// Hides the panel.
    void orderOut();
    /// The panel's opacity, 0 to 1 (a fade animates this).
    void setAlphaValue(double alpha);
    double alphaValue() const { return m_alpha; }

    /// Every panel that exists, in creation order.
    static const QList<HUDPanel *> &all();
    /// Makes panels made from now on behave as in a Wayland session or not, whatever the display
    /// (tests); `std::nullopt` asks the display again.
    static void overrideWaylandSession(std::optional<bool> on);

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void followWantedPosition();
    void pinSize(bool pinned);
    void acceptFocus(bool accept);

    int m_level;
    bool m_takesKeyboard;
    bool m_lentKeyboard = false;
    std::optional<QPoint> m_wanted;
    double m_alpha = 1.0;
};

} // namespace tavolet
