/*
 * Keeps at most one window and its view model at a time. Both public ways of showing it lead to
 * open, which reuses the pair when both pointers are alive and otherwise has create build a new
 * one; windowClosed drops the pair again. The model and the panel report back through lambdas
 * holding guarded pointers, because the controller or the window may be gone when they run.
 */
#include "today/TodayWindowController.h"

#include "common/DefaultsStore.h"
#include "common/TimingLog.h"
#include "platform/FocusPanel.h"
#include "today/TodayView.h"
#include "today/TodayViewModel.h"
#include "today/WindowTimingProbe.h"

#include <QElapsedTimer>

namespace tavolet {

TodayWindowController::TodayWindowController(
    CLIRunner runner, std::shared_ptr<DefaultsStore> defaults, QObject *parent)
    : QObject(parent)
    , m_runner(std::move(runner))
    , m_defaults(std::move(defaults))
    , m_viewFactory([](TodayViewModel *model) { return new TodayView(model); })
{ }

TodayWindowController::~TodayWindowController()
{
    // The window has no parent: it would outlive us. Its close callback finds us gone.
    delete m_panel.data();
    delete m_viewModel.data();
}

void TodayWindowController::show(bool makeKey, bool automatic)
{
    open(makeKey, automatic, std::nullopt);
}

void TodayWindowController::showTimesUp(const TimesUpState &state, bool makeKey)
{
    open(makeKey, false, state);
}

void TodayWindowController::reloadIfOpen()
{
    if (m_viewModel)
        auto task = m_viewModel->load();
}

void TodayWindowController::open(bool makeKey, bool automatic, const std::optional<TimesUpState> &timesUp)
{
    qCDebug(timingLog, "%s: asked for", qUtf8Printable(title));
    if (!m_panel || !m_viewModel) {
        create(makeKey, automatic, timesUp);
        return;
    }
    // An automatic request leaves the level and the flag alone, so it cannot demote a window the
    // user opened.
    if (!automatic) {
        m_panel->setLevel(FocusPanel::Level::floating);
        m_viewModel->setUserOpened(true);
    }
    // A reused model may still carry the mode of its previous opening, so plain mode has to be
    // applied explicitly too.
    if (timesUp)
        m_viewModel->applyTimesUpMode(*timesUp);
    else
        m_viewModel->applyPlainMode();
    // Brought forward where it stands: the user may have moved it.
    m_panel->bringForward(makeKey);
    auto task = m_viewModel->load();
}

void TodayWindowController::create(bool makeKey, bool automatic, const std::optional<TimesUpState> &timesUp)
{
    QElapsedTimer making;
    making.start();
    auto *model = new TodayViewModel(m_runner, m_defaults);
    if (m_clock)
        model->setClock(m_clock);
    // Clock, opening kind and mode are set before m_viewFactory runs below, so the view is built
    // over a prepared model.
    model->setUserOpened(!automatic);
    if (timesUp)
        model->applyTimesUpMode(*timesUp);
    else
        model->applyPlainMode();

    QPointer<TodayWindowController> self(this);
    // The close callback is given before the panel exists; it learns its panel through this.
    auto closing = std::make_shared<QPointer<FocusPanel>>();
    auto *panel = new FocusPanel(
        title, size, minimumSize, m_viewFactory(model),
        [self, closing] {
            if (self && *closing)
                self->windowClosed(*closing);
        },
        automatic ? FocusPanel::Level::normal : FocusPanel::Level::floating);
    *closing = panel;
    QPointer<FocusPanel> window(panel);
    const auto closeThenSignal = [self, window] {
        if (window)
            window->close();
        if (self && self->m_onSessionChanged)
            self->m_onSessionChanged();
    };
    model->setOnCancel([window] {
        if (window)
            window->close();
    });
    model->setOnStarted(closeThenSignal);
    model->setOnExtended(closeThenSignal);
    model->setOnConflict([self] {
        if (self && self->m_onConflict)
            self->m_onConflict();
    });
    m_panel = panel;
    m_viewModel = model;
    panel->present(makeKey);
    qCDebug(timingLog, "%s: window made and shown in %.1f ms", qUtf8Printable(title), making.nsecsElapsed() / 1e6);
    // The probe needs the native window handle, so it is attached only after present.
    WindowTimingProbe::watch(panel);
    auto task = model->load();
}

void TodayWindowController::windowClosed(FocusPanel *panel)
{
    // A second report for the same panel finds m_panel already null and stops here, so m_onClosed
    // runs once per window.
    if (panel != m_panel)
        return;
    TodayViewModel *model = m_viewModel;
    // Cleared before m_onClosed runs, so that callback sees isOpen() false and may open a new
    // window straight away.
    m_panel.clear();
    m_viewModel.clear();
    // We are inside the panel's close: delete both once it has returned.
    panel->deleteLater();
    // The close may have been started by one of the model's own callbacks, such as the one given
    // to setOnStarted; deleting the model at once would destroy a lambda that is still running.
    if (model)
        model->deleteLater();
    if (m_onClosed)
        m_onClosed();
}

} // namespace tavolet
