/*
 * Plays a damped-spring opening on a picture of the HUD view rather than on the view itself.
 * playOpening grabs the picture, hides the live view and starts the animation, whose ticks change
 * the scale that paintEvent draws with. When the animation finishes, stopOpening drops the picture
 * and shows the view again.
 */
#include "hud/PopoverContainer.h"

#include "hud/HUDView.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tavolet {

namespace {

// A spring of mass 1, stiffness 520 and damping 34, released from rest.
constexpr double stiffness = 520;
constexpr double damping = 34;
constexpr double decay = damping / 2; // ζω₀ for mass 1
// Close enough to rest that nothing moves by a visible amount any more.
constexpr double restingAmplitude = 0.001;

double settlingSeconds()
{
    // The decay envelope falls to 0.001 after ln(1000) / 17, about 0.406 s, so springMilliseconds
    // gives 406 and the 0.18 floor does not apply.
    return std::log(1 / restingAmplitude) / decay;
}

/// The spring's progress (0 → 1, with a small overshoot) at `t` of its whole duration.
qreal springCurve(qreal t)
{
    const double seconds = t * PopoverContainer::springMilliseconds() / 1000.0;
    // Real only while the spring is underdamped: 520 - 17 * 17 = 231, so omega is about 15.2.
    // Damping raised past 2 * sqrt(stiffness) would make this NaN.
    const double omega = std::sqrt(stiffness - decay * decay);
    return 1
        - std::exp(-decay * seconds)
        * (std::cos(omega * seconds) + decay / omega * std::sin(omega * seconds));
}

} // namespace

int PopoverContainer::springMilliseconds()
{
    return int(std::lround(std::max(settlingSeconds(), 0.18) * 1000));
}

PopoverContainer::PopoverContainer(HUDView *view, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
{
    setAttribute(Qt::WA_TranslucentBackground);
    view->setParent(this);
    m_spring.setStartValue(0.0);
    m_spring.setEndValue(1.0);
    m_spring.setDuration(springMilliseconds());
    QEasingCurve curve;
    curve.setCustomType(springCurve);
    m_spring.setEasingCurve(curve);
    connect(&m_spring, &QVariantAnimation::valueChanged, this, [this](const QVariant &progress) {
        m_scale = startScale + (1 - startScale) * progress.toDouble();
        update();
    });
    connect(&m_spring, &QVariantAnimation::finished, this, &PopoverContainer::stopOpening);
}

void PopoverContainer::playOpening(bool pivotAtRight)
{
    m_spring.stop();
    m_view->show();
    m_snapshot = m_view->grab();
    m_pivot = QPointF(pivotAtRight ? m_view->width() : 0, 0);
    m_scale = startScale;
    m_view->hide();
    m_spring.start();
    update();
}

void PopoverContainer::stopOpening()
{
    m_spring.stop();
    // A null picture is what tells paintEvent to draw nothing, leaving the area to the live view.
    m_snapshot = QPixmap();
    m_scale = 1;
    m_view->show();
    update();
}

void PopoverContainer::paintEvent(QPaintEvent *)
{
    if (m_snapshot.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Keeps the pivot in place while scaling: with the pivot at x = 300 and scale 0.6, the left
    // edge lands at 300 - 0.6 * 300 = 120.
    painter.translate(m_pivot);
    painter.scale(m_scale, m_scale);
    painter.translate(-m_pivot);
    painter.drawPixmap(QPointF(0, 0), m_snapshot);
}

} // namespace tavolet
