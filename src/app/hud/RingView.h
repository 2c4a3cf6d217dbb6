#pragma once

#include "hud/RingDisplay.h"

#include <QSequentialAnimationGroup>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <optional>

namespace tavolet {

/// The 20-point progress ring: a pink-purple-blue gradient arc while working, a solid orange arc
/// (pulsing) on break, a full red circle over time, a grey track otherwise (dashed when recording
/// is off). Repaints only when what it draws changes: the arc's end is quantised to a quarter of a
/// device pixel along the stroke, so a one-second step of a long session usually draws nothing new.
class RingView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fractionMilliseconds = 1000;
    static constexpr int pulseMilliseconds = 1200;
    static constexpr double pulseLow = 0.45;

    explicit RingView(QWidget *parent = nullptr);

    /// Called by an accessibility press.
    std::function<void()> onClick;

    void apply(const RingDisplay &display, bool reduceMotion);
    void setAccessibilityText(const QString &text);

    const std::optional<RingDisplay> &shown() const { return m_shown; }
    /// The fraction the arc shows now (between the old and new one while animating).
    double shownFraction() const { return m_fraction; }
    bool isAnimatingFraction() const { return m_fractionAnimation.state() == QAbstractAnimation::Running; }
    bool isPulsing() const { return m_pulse.state() == QAbstractAnimation::Running; }
    int repaints() const { return m_repaints; }
    /// Repaints of every ring since start (for the drawing-budget figures).
    static int totalRepaints();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    /// Arc positions per turn that the eye can tell apart at this ring's pixel size.
    double arcSteps() const;
    int quantised(double fraction) const;
    void setFraction(double fraction);
    void setOpacity(double opacity);

    std::optional<RingDisplay> m_shown;
    bool m_shownReduceMotion = false;
    double m_fraction = 1;
    double m_opacity = 1;
    QVariantAnimation m_fractionAnimation;
    QSequentialAnimationGroup m_pulse;
    int m_repaints = 0;
};

} // namespace tavolet
