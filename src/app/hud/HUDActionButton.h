#pragma once

#include <QAbstractButton>
#include <QColor>

namespace tavolet {

/// A button of the popover's row: a rounded rectangle in blue (armed or prominent) or faint white,
/// lighter while pressed, with a medium 12-point white title.
class HUDActionButton final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 24;

    HUDActionButton(const QString &title, const QColor &background, QWidget *parent = nullptr);

    const QColor &background() const { return m_background; }
    QSize sizeHint() const override;

    /// The focus ring is drawn: the button has the focus, and it came from the keyboard.
    bool showsFocusRing() const { return hasFocus() && m_keyboardFocus; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QColor m_background;
    /// The focus came from the keyboard: only then the ring shows (a popover that takes the
    /// focus whenever it opens, as under Wayland, hands it to the first button by itself).
    bool m_keyboardFocus = false;
};

} // namespace tavolet
