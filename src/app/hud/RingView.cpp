/*
 * Draws the progress ring and animates it between displays. apply compares the new display with
 * the last one, then starts, stops or skips two animations: the arc's move to a new fraction and
 * the pulse on a break. Their ticks go through setFraction and setOpacity, which ask for a repaint
 * only when the rounded value changes. paintEvent rounds in the same way, so the picture matches
 * what those checks compared.
 */
#include "hud/RingView.h"

#include "hud/HUDColours.h"
#include "hud/RingAccessible.h"
#include "hud/RingLayout.h"

#include <QConicalGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavolet {

namespace {

// Shared by all rings in the process and raised by each paintEvent, including those that return
// before drawing.
int g_totalRepaints = 0;
// Opacity is compared and drawn in steps of 1/64. The pulse from 1 down to 0.45 covers steps 64 to
// 29, so one half asks for at most 35 repaints however many ticks it gets.
constexpr int opacitySteps = 64;

QVariantAnimation *pulseHalf(double from, double to, QObject *parent)
{
    auto *half = new QVariantAnimation(parent);
    half->setStartValue(from);
    half->setEndValue(to);
    half->setDuration(RingView::pulseMilliseconds);
    half->setEasingCurve(QEasingCurve::InOutSine);
    return half;
}

} // namespace

RingView::RingView(QWidget *parent)
    : QWidget(parent)
{
    // The size is fixed because paintEvent works from RingLayout's constants, not from the
    // widget's own size.
    setFixedSize(int(RingLayout::diameter), int(RingLayout::diameter));
    setAttribute(Qt::WA_TranslucentBackground);
    // Before anything of the view reaches assistive technology: an interface made earlier (a
    // screen reader is on at start-up) would stay the plain one.
    RingAccessible::install();
    setAccessibleName(QStringLiteral("집중 링"));
    m_fractionAnimation.setDuration(fractionMilliseconds);
    m_fractionAnimation.setEasingCurve(QEasingCurve::Linear);
    connect(&m_fractionAnimation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { setFraction(value.toDouble()); });

    // Opacity 1 → 0.45 → 1, eased both ways, forever.
    for (auto *half : { pulseHalf(1.0, pulseLow, &m_pulse), pulseHalf(pulseLow, 1.0, &m_pulse) }) {
        connect(half, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setOpacity(value.toDouble()); });
        m_pulse.addAnimation(half);
    }
    m_pulse.setLoopCount(-1);
}

int RingView::totalRepaints()
{
    return g_totalRepaints;
}

void RingView::setAccessibilityText(const QString &text)
{
    if (accessibleDescription() != text)
        setAccessibleDescription(text);
}

double RingView::arcSteps() const
{
    // A quarter of a device pixel along the stroke's centre line.
    return std::ceil(2 * std::numbers::pi * RingLayout::strokeRadius * devicePixelRatioF() * 4);
}

int RingView::quantised(double fraction) const
{
    // Clamping makes values outside 0 to 1 count as an empty or full ring.
    return int(std::lround(std::clamp(fraction, 0.0, 1.0) * arcSteps()));
}

void RingView::setFraction(double fraction)
{
    const bool changed = quantised(fraction) != quantised(m_fraction);
    // Stored even when no repaint follows; otherwise many small steps would each be compared with
    // a stale value's successor and the reported fraction would lag.
    m_fraction = fraction;
    if (changed)
        update();
}

void RingView::setOpacity(double opacity)
{
    const bool changed = std::lround(opacity * opacitySteps) != std::lround(m_opacity * opacitySteps);
    m_opacity = opacity;
    if (changed)
        update();
}

void RingView::apply(const RingDisplay &display, bool reduceMotion)
{
    // An identical display returns before the animations are touched, so repeated calls don't cut
    // short an arc that is still moving.
    if (m_shown && m_shown->state == display.state && m_shown->fraction == display.fraction
        && m_shown->toolTip == display.toolTip && m_shownReduceMotion == reduceMotion)
        return;
    // Must be worked out before m_shown and m_shownReduceMotion are overwritten below. The arc
    // glides only within one state and with motion allowed both before and now; the first display
    // and a change of state jump.
    const bool animate = m_shown && m_shown->state == display.state && !reduceMotion && !m_shownReduceMotion;
    const bool stateChanged = !m_shown || m_shown->state != display.state;
    m_shown = display;
    m_shownReduceMotion = reduceMotion;

    const double target = std::clamp(display.fraction, 0.0, 1.0);
    // Stopping leaves m_fraction where the last tick put it, so a new run starts from the arc on
    // screen and does not skip back.
    m_fractionAnimation.stop();
    // An animation whose ends draw the same arc would only spend frames: jump instead.
    if (animate && quantised(m_fraction) != quantised(target)) {
        m_fractionAnimation.setStartValue(m_fraction);
        m_fractionAnimation.setEndValue(target);
        m_fractionAnimation.start();
    } else {
        setFraction(target);
    }

    // A pulse already running is left alone, as starting it on each update would throw it back to
    // full opacity.
    if (display.state == RingDisplay::State::onBreak && !reduceMotion) {
        if (m_pulse.state() != QAbstractAnimation::Running)
            m_pulse.start();
    } else if (m_pulse.state() != QAbstractAnimation::Stopped) {
        m_pulse.stop();
        // Stopping the pulse leaves the opacity wherever it was, so it is put back to 1 for the
        // next break.
        setOpacity(1);
    }
    // A new state can need other colours while the fraction and opacity stay the same, in which
    // case the setters ask for no repaint.
    if (stateChanged)
        update();
}

void RingView::paintEvent(QPaintEvent *)
{
    ++m_repaints;
    ++g_totalRepaints;
    if (!m_shown)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double r = RingLayout::strokeRadius;
    const QPointF centre(RingLayout::diameter / 2, RingLayout::diameter / 2);
    const QRectF circle(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    const double width = RingLayout::lineWidth;
    const double fraction = quantised(m_fraction) / arcSteps();
    const RingDisplay::State state = m_shown->state;

    QPen track(HUDColours::ringTrack, width, Qt::SolidLine, Qt::FlatCap);
    if (state == RingDisplay::State::disabled) {
        track.setColor(HUDColours::ringIdle);
        // Qt measures dashes in multiples of the pen width, hence the division.
        track.setDashPattern({ 3 / width, 2 / width }); // 3 on, 2 off in points
    } else if (state == RingDisplay::State::idle || state == RingDisplay::State::signedOut) {
        track.setColor(HUDColours::ringIdle);
    }
    // The track is painted before the break case lowers the painter's opacity, so only the arc
    // pulses.
    painter.setPen(track);
    painter.drawEllipse(circle);

    // From twelve o'clock clockwise; Qt counts angles counter-clockwise in 1/16 degrees.
    const auto arc = [&](const QPen &pen, double share) {
        if (share <= 0)
            return;
        painter.setPen(pen);
        // A full turn is drawn as a closed circle, without caps. A share of 0.25 starts at 90 * 16
        // = 1440 and spans -1440, which ends at three o'clock.
        if (share >= 1)
            painter.drawEllipse(circle);
        else
            painter.drawArc(circle, 90 * 16, -int(std::lround(share * 360 * 16)));
    };
    switch (state) {
    case RingDisplay::State::working: {
        QConicalGradient gradient(centre, 90 - RingLayout::gradientRotation * 180 / std::numbers::pi);
        // Qt's conical gradient turns counter-clockwise: list the colours backwards so the arc
        // runs pink, purple, blue as it grows clockwise.
        gradient.setColorAt(0, HUDColours::gradientPink);
        gradient.setColorAt(1.0 / 3, HUDColours::gradientBlue);
        gradient.setColorAt(2.0 / 3, HUDColours::gradientPurple);
        gradient.setColorAt(1, HUDColours::gradientPink);
        arc(QPen(QBrush(gradient), width, Qt::SolidLine, Qt::RoundCap), fraction);
        break;
    }
    case RingDisplay::State::onBreak: {
        // Rounded as in setOpacity: 0.5 becomes step 32 and is drawn as 32 / 64.
        painter.setOpacity(std::lround(m_opacity * opacitySteps) / double(opacitySteps));
        arc(QPen(HUDColours::breakStroke, width, Qt::SolidLine, Qt::RoundCap), fraction);
        break;
    }
    case RingDisplay::State::overtime:
        // Time over is shown as a full circle whatever the fraction is.
        arc(QPen(HUDColours::overtimeStroke, width, Qt::SolidLine, Qt::RoundCap), 1);
        break;
    // These states show the track alone.
    case RingDisplay::State::idle:
    case RingDisplay::State::disabled:
    case RingDisplay::State::signedOut:
        break;
    }
}

} // namespace tavolet
