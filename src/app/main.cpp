#include "AppDelegate.h"
#include "common/ApplicationIdentifier.h"
#include "menu/LaunchOptions.h"
#include "panels/OverlayController.h"
#include "platform/Appearance.h"
#include "platform/Defaults.h"
#include "platform/InheritedSignals.h"
#include "platform/TerminationSignals.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

using namespace tavolet;

int main(int argc, char *argv[])
{
    InheritedSignals::reset();
    const LaunchOptions options = LaunchOptions::parse([&] {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        return arguments;
    }());
    if (options.overlayDemo == LaunchOptions::OverlayDemo::usage) {
        std::fputs(LaunchOptions::usageText.toUtf8().constData(), stderr);
        return LaunchOptions::usageExitCode;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavolet"));
    QApplication::setDesktopFileName(ApplicationIdentifier);
    // An accessory: no main window, and closing a panel never ends the process.
    QApplication::setQuitOnLastWindowClosed(false);
    if (options.appearance)
        Appearance::apply(*options.appearance == LaunchOptions::Appearance::dark);

    if (options.overlayDemo == LaunchOptions::OverlayDemo::show) {
        OverlayController overlay;
        overlay.show(options.overlayMessage, [] { QCoreApplication::exit(0); });
        return QApplication::exec();
    }

    std::shared_ptr<Defaults> hudDefaults = Defaults::standard();
    if (options.hudDemo) {
        if (auto demo = Defaults::suite(QStringLiteral(".hud-demo")))
            hudDefaults = demo;
    }
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &app, &QCoreApplication::quit);
    AppDelegate delegate(options.openAtLaunch, hudDefaults);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
    return QApplication::exec();
}
