/*
 * Starts the program's working parts and routes requests to open a window. Launching builds a
 * runner from the process environment, hands it to a new menu controller and starts that, then
 * opens what was asked for. Requests can arrive before the controller exists, so they are kept in
 * two members that the launch step reads once the controller is running.
 */
#include "AppDelegate.h"

#include "cli/CLIRunner.h"
#include "menu/HUDHookup.h"
#include "menu/MenuController.h"
#include "menu/TodayHookup.h"

#include <QProcessEnvironment>
#include <QTimer>

namespace tavolet {

AppDelegate::AppDelegate(
    std::optional<LaunchWindow> openAtLaunch, std::shared_ptr<Defaults> hudDefaults, QObject *parent)
    : QObject(parent)
    , m_openAtLaunch(openAtLaunch)
    , m_hudDefaults(std::move(hudDefaults))
{ }

void AppDelegate::applicationDidFinishLaunching()
{
    CLIRunner::Environment environment;
    const QProcessEnvironment process = QProcessEnvironment::systemEnvironment();
    for (const QString &key : process.keys())
        environment.insert(key, process.value(key));
    CLIRunner runner(environment, {}, runnerTimeout);

    m_menuController = new MenuController(runner, m_hudDefaults, this);
    m_menuController->start();
    // A named window wins over a plain second launch, so at most one window opens here.
    if (m_openAtLaunch)
        openLaunchWindow(*m_openAtLaunch);
    else if (m_showOnceLaunched)
        m_menuController->today()->startNew();
}

void AppDelegate::launchedAgain(const QStringList &arguments)
{
    // The handed-over arguments lack the executable's path, so an empty string takes its place at
    // the front of the list given to the parser.
    const LaunchOptions options = LaunchOptions::parse(QStringList { QString() } + arguments);
    if (options.openAtLaunch)
        openLaunchWindow(*options.openAtLaunch);
    else if (m_menuController)
        m_menuController->today()->startNew();
    else
        m_showOnceLaunched = true; // handed over before launching finished: once it has
}

void AppDelegate::openLaunchWindow(LaunchWindow window)
{
    // Too early to open anything: the request is kept for applicationDidFinishLaunching, and a
    // later one replaces it.
    if (!m_menuController) {
        m_openAtLaunch = window;
        return;
    }
    switch (window) {
    case LaunchWindow::popover:
        m_menuController->hud()->showRingPopover();
        break;
    case LaunchWindow::picker:
        m_menuController->today()->openPicker();
        break;
    case LaunchWindow::timesUp: {
        // After this launch step has returned, like any other main-thread task.
        QPointer<MenuController> menu = m_menuController;
        // The controller may be gone when the timer fires, hence the guarded pointer and the
        // check.
        QTimer::singleShot(0, this, [menu] {
            if (menu)
                auto task = menu->today()->showTimesUp();
        });
        break;
    }
    }
}

void AppDelegate::applicationWillTerminate()
{
    // Quitting before the launch step has run leaves no controller and so no login to cancel.
    if (m_menuController)
        m_menuController->cancelPendingLogin();
}

} // namespace tavolet
