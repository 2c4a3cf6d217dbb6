/*
 * Puts a message panel on each screen, waits, fades the panels and then runs a completion. show()
 * closes what is left of the previous message, creates the panels and arms a timer; fadeOut()
 * takes over from there. A generation number ties the timer and the fade to the message that
 * started them, so their callbacks can tell when a newer one has replaced it.
 */
#include "panels/OverlayController.h"

#include "platform/OverlayPanel.h"
#include "platform/X11Window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVariantAnimation>

namespace tavolet {

OverlayController::OverlayController(QObject *parent)
    : QObject(parent)
{ }

OverlayController::~OverlayController()
{
    dismissAll();
}

QList<OverlayPanel *> OverlayController::panels() const
{
    QList<OverlayPanel *> shown;
    for (const auto &panel : m_panels)
        if (panel)
            shown << panel.data();
    return shown;
}

void OverlayController::dismissAll()
{
    for (const auto &panel : std::as_const(m_panels))
        if (panel)
            panel->close();
    m_panels.clear();
}

void OverlayController::show(const QString &message, std::function<void()> completion)
{
    dismissAll();
    // An older message's timer is not stopped but made stale: if message 1 is replaced after 0.5
    // s, its timer still fires at 1 s, finds generation 2 and does nothing.
    const int generation = ++m_generation;
    for (QScreen *screen : QGuiApplication::screens()) {
        auto *panel = new OverlayPanel(message, screen);
        panel->show();
        panel->raise();
        m_panels << panel;
    }
    QTimer::singleShot(
        shownMilliseconds, this, [this, generation, completion = std::move(completion)]() mutable {
            if (m_generation == generation)
                fadeOut(generation, std::move(completion));
        });
}

void OverlayController::fadeOut(int generation, std::function<void()> completion)
{
    // A copy of its own, because a newer show() empties and refills m_panels while this animation
    // may still be running.
    const QList<QPointer<OverlayPanel>> fading = m_panels;
    auto *fade = new QVariantAnimation(this);
    fade->setDuration(fadeMilliseconds);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QVariantAnimation::valueChanged, this, [fading](const QVariant &opacity) {
        for (const auto &panel : fading)
            if (panel)
                X11Window::setOpacity(panel, opacity.toDouble());
    });
    connect(fade, &QVariantAnimation::finished, this,
        [this, fading, generation, completion = std::move(completion)] {
            for (const auto &panel : fading)
                if (panel)
                    panel->close();
            if (m_generation != generation)
                return;
            // Cleared before the completion runs, since that may call show() and fill the list
            // with new panels.
            m_panels.clear();
            if (completion)
                completion();
        });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace tavolet
