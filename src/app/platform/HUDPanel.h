#pragma once

#include <QList>
#include <QWidget>

namespace tavolet {

/// A borderless floating panel that never takes the keyboard focus and never activates the
/// application: the ring, its popover and the break card live in these. It floats above normal
/// windows on every desktop; among our own panels a higher `level` stays above a lower one
/// (ring and popover below the break card, the overlay messages above all).
class HUDPanel : public QWidget
{
    Q_OBJECT

public:
    /// Stacking order among our floating panels.
    enum Level : int {
        floating = 3,
        breakCard = 4,
    };

    explicit HUDPanel(int level = floating, QWidget *parent = nullptr);
    ~HUDPanel() override;

    int level() const { return m_level; }

    /// Shows the panel without activating it, on every desktop, and restacks our panels by level.
    void orderFront();
    /// Hides the panel.
    void orderOut();
    /// The panel's opacity, 0 to 1 (a fade animates this).
    void setAlphaValue(double alpha) { setWindowOpacity(alpha); }
    double alphaValue() const { return windowOpacity(); }

    /// Every panel that exists, in creation order.
    static const QList<HUDPanel *> &all();

protected:
    void showEvent(QShowEvent *event) override;

private:
    int m_level;
};

} // namespace tavolet
