#pragma once

#include <QAbstractButton>

namespace tavolet {

/// The break card's one button: a blue 200 × 40 pill with a white title that darkens while held.
/// It never takes the keyboard focus, so the first click on a card that is not focused acts at
/// once. Disabled, it is drawn at 0.55 opacity.
class BreakReturnButton final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr QSize buttonSize { 200, 40 };
    static constexpr double cornerRadius = 10;
    static constexpr double disabledAlpha = 0.55;
    /// How far towards black the fill goes while the mouse is down.
    static constexpr double pressedDarkening = 0.25;

    explicit BreakReturnButton(QWidget *parent = nullptr);

    /// The opacity the button is drawn with: 1 when enabled, `disabledAlpha` otherwise.
    double alphaValue() const { return isEnabled() ? 1.0 : disabledAlpha; }
    QColor fillColor() const;

    QSize sizeHint() const override { return buttonSize; }

    static QFont titleFont();

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tavolet
