/*
 * Owns one card window per screen and keeps them in step with the current break content. update()
 * hides the cards, changes them in place or calls rebuild(); screen changes reach the same
 * rebuild() through a deferred call. The busy flag and the error line are held here rather than in
 * the views, so freshly built cards show the same state as the ones they replace. A click on a
 * card starts the return action as a coroutine, which later writes its result back and refreshes
 * the cards.
 */
#include "panels/BreakPanelController.h"

#include "panels/BreakPanelView.h"
#include "platform/HUDPanel.h"
#include "platform/ReduceMotion.h"
#include "platform/X11Window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVariantAnimation>

namespace tavolet {

namespace {

// Zero tells the callers to skip the animation and set the final state directly. The setting is
// read again for each fade.
int fadeDuration()
{
    return ReduceMotion::isOn() ? 0 : BreakPanelController::fadeMilliseconds;
}

// Absent content gives an absent id, which differs from that of a running break, so a break's
// start and end both count as a change of break.
std::optional<QString> breakIdOf(const std::optional<BreakPanelContent> &content)
{
    return content ? std::optional(content->breakId) : std::nullopt;
}

} // namespace

// The default action answers no message, so a click before setOnReturn() just goes busy and back.
BreakPanelController::BreakPanelController(QObject *parent)
    : QObject(parent)
    , m_onReturn([]() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; })
{
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        watchScreen(screen);
        scheduleRebuild();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &BreakPanelController::scheduleRebuild);
    for (QScreen *screen : QGuiApplication::screens())
        watchScreen(screen);
}

BreakPanelController::~BreakPanelController()
{
    stopFadeIn();
    // The panels have no parent, so they must be deleted here. Cards still fading out are no
    // longer in m_panels; they are removed when their animation, a child of this object, is
    // destroyed.
    for (const Card &card : std::as_const(m_panels))
        delete card.panel.data();
}

void BreakPanelController::watchScreen(QScreen *screen)
{
    connect(screen, &QScreen::geometryChanged, this, &BreakPanelController::scheduleRebuild);
}

void BreakPanelController::scheduleRebuild()
{
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before rebuilding, so a screen signal arriving during the rebuild can schedule
        // another one.
        m_rebuildPending = false;
        rebuild();
    });
}

void BreakPanelController::update(const std::optional<BreakPanelContent> &content)
{
    if (content == m_content)
        return;
    const bool wasShown = m_content.has_value();
    if (breakIdOf(content) != breakIdOf(m_content)) {
        // A failure belongs to the break it happened in: never show it on another one.
        m_errorLine.reset();
        showStateOnViews();
    }
    m_content = content;
    if (!m_content) {
        hide();
        return;
    }
    // Covers a new elapsed time as well as a switch to another break: the windows stay and a
    // running fade-in goes on. With no cards, for example when there was no screen, it falls
    // through to a rebuild.
    if (wasShown && !m_panels.isEmpty()) {
        for (const Card &card : std::as_const(m_panels))
            if (card.view)
                card.view->apply(*m_content);
        return;
    }
    rebuild();
}

void BreakPanelController::rebuild()
{
    stopFadeIn();
    for (const Card &card : std::as_const(m_panels))
        if (card.panel) {
            card.panel->orderOut();
            card.panel->deleteLater();
        }
    m_panels.clear();
    // A rebuild scheduled by a screen change can run after the break has ended; it then only
    // clears up.
    if (!m_content)
        return;

    const QSize size = BreakPanelView::cardSize;
    for (QScreen *screen : QGuiApplication::screens()) {
        auto *panel = new HUDPanel(HUDPanel::breakCard);
        panel->setWindowTitle(QStringLiteral("Tavolet break card"));
        panel->setFixedSize(size);
        auto *view = new BreakPanelView(panel);
        connect(view, &BreakPanelView::returnClicked, this, &BreakPanelController::returnPressed);
        view->apply(*m_content);
        view->showState(m_busy, m_errorLine);
        panel->setScreen(screen);
        // The full screen geometry in floating point. A 1920 × 1080 screen at (1920, 0) has its
        // centre at (2880, 540), so the 420 × 250 card goes to (2670, 415).
        const QRectF frame = screen->geometry();
        panel->move(qRound(frame.center().x() - size.width() / 2.0),
            qRound(frame.center().y() - size.height() / 2.0));
        X11Window::roundedShapeIfNoCompositor(panel, BreakPanelView::cornerRadius);
        m_panels.append({ panel, view });
    }
    for (const Card &card : std::as_const(m_panels)) {
        // Made transparent before it is ordered front, so the card does not flash at full opacity
        // ahead of the fade.
        card.panel->setAlphaValue(0.0);
        card.panel->orderFront();
    }

    const int duration = fadeDuration();
    if (duration == 0) {
        for (const Card &card : std::as_const(m_panels))
            card.panel->setAlphaValue(1.0);
        return;
    }
    auto *fade = new QVariantAnimation(this);
    fade->setDuration(duration);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // A copy, so the fade keeps to the cards it began with; the QPointers turn null for those
    // deleted meanwhile.
    const QList<Card> shown = m_panels;
    connect(fade, &QVariantAnimation::valueChanged, this, [shown](const QVariant &alpha) {
        for (const Card &card : shown)
            if (card.panel)
                card.panel->setAlphaValue(alpha.toDouble());
    });
    m_fadeIn = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void BreakPanelController::hide()
{
    stopFadeIn();
    // Taking the cards out of m_panels lets a new break build its own while these are still
    // fading.
    const QList<Card> leaving = std::exchange(m_panels, {});
    const auto remove = [](const QList<Card> &cards) {
        for (const Card &card : cards)
            if (card.panel) {
                card.panel->orderOut();
                card.panel->deleteLater();
            }
    };
    const int duration = fadeDuration();
    if (duration == 0 || leaving.isEmpty()) {
        remove(leaving);
        return;
    }
    auto *fade = new QVariantAnimation(this);
    fade->setDuration(duration);
    // Starts from the current opacity: a card hidden when its fade-in has reached 0.4 fades from
    // 0.4 to 0 without jumping to full.
    fade->setStartValue(leaving.first().panel ? leaving.first().panel->alphaValue() : 1.0);
    fade->setEndValue(0.0);
    connect(fade, &QVariantAnimation::valueChanged, this, [leaving](const QVariant &alpha) {
        for (const Card &card : leaving)
            if (card.panel)
                card.panel->setAlphaValue(alpha.toDouble());
    });
    // On destruction rather than on finishing: the panels go even when the controller goes first.
    connect(fade, &QObject::destroyed, [leaving, remove] { remove(leaving); });
    // Deletion after the last step is what triggers the removal of the cards through the destroyed
    // signal.
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void BreakPanelController::stopFadeIn()
{
    if (m_fadeIn)
        m_fadeIn->stop(); // deletes itself when stopped
}

void BreakPanelController::showStateOnViews()
{
    for (const Card &card : std::as_const(m_panels))
        if (card.view)
            card.view->showState(m_busy, m_errorLine);
}

void BreakPanelController::returnPressed()
{
    // The busy flag is shared by the cards of all screens, so a click on a second screen cannot
    // start the action twice.
    if (m_busy || !m_content)
        return;
    // Set before the coroutine starts: it runs at once up to its first suspension and may even
    // finish there, and setting the flag afterwards would leave the button disabled.
    m_busy = true;
    m_errorLine.reset();
    showStateOnViews();
    // Started and left to run: it settles the busy state and the error line itself.
    auto task = runReturn(this, m_onReturn, m_content->breakId);
}

// Static, with parameters taken by value: they live in the coroutine's frame, so the action
// survives both the controller's destruction and a later setOnReturn().
QCoro::Task<> BreakPanelController::runReturn(
    QPointer<BreakPanelController> self, ReturnAction action, QString breakId)
{
    std::optional<QString> message;
    try {
        message = co_await action();
    } catch (...) {
        message.reset(); // the action reports its failures as a message, never by throwing
    }
    if (!self)
        co_return;
    // Cleared whichever break is showing now; only the message depends on the break. If break A's
    // failure arrives during break B, the button works again and the message is dropped.
    self->m_busy = false;
    // A failure that arrives after its break was replaced by another one would be stale there.
    self->m_errorLine = breakIdOf(self->m_content) == breakId ? message : std::nullopt;
    self->showStateOnViews();
}

} // namespace tavolet
