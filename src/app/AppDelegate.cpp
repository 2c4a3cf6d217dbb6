#include "AppDelegate.h"

#include "cli/CLIRunner.h"
#include "menu/HUDHookup.h"
#include "menu/MenuController.h"

#include <QProcessEnvironment>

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
    if (m_openAtLaunch)
        openLaunchWindow(*m_openAtLaunch);
}

void AppDelegate::openLaunchWindow(LaunchWindow window)
{
    if (window == LaunchWindow::popover && m_menuController)
        m_menuController->hud()->showRingPopover();
    // The today window and the end prompt attach to this signal.
    Q_EMIT launchWindowRequested(window);
}

void AppDelegate::applicationWillTerminate()
{
    if (m_menuController)
        m_menuController->cancelPendingLogin();
}

} // namespace tavolet
