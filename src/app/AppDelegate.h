#pragma once

#include "menu/LaunchOptions.h"
#include "menu/MenuController.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

namespace tavolet {

class Defaults;

/// Creates the runner and the menu controller once the event loop runs, and cancels a sign-in
/// that still waits for browser approval when the application quits.
class AppDelegate final : public QObject
{
    Q_OBJECT

public:
    static constexpr double runnerTimeout = 30.0;

    AppDelegate(std::optional<LaunchWindow> openAtLaunch, std::shared_ptr<Defaults> hudDefaults,
        QObject *parent = nullptr);

    void applicationDidFinishLaunching();
    void applicationWillTerminate();
    /// Opens a window asked for at launch, or handed over by a later launch.
    void openLaunchWindow(LaunchWindow window);
    /// A later launch handed over its options (without the executable's path). Options that ask
    /// for no window, as a plain launch from the desktop's application list, mean "show yourself":
    /// the today window, as "새 집중 시작…" opens it.
    void launchedAgain(const QStringList &arguments);

    MenuController *menuController() const { return m_menuController; }

private:
    std::optional<LaunchWindow> m_openAtLaunch;
    bool m_showOnceLaunched = false;
    std::shared_ptr<Defaults> m_hudDefaults;
    QPointer<MenuController> m_menuController;
};

} // namespace tavolet
