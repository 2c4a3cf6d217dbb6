/*
 * Starts the program in stages, each of which may end it. Options that only print text are
 * answered first, before a QApplication exists. Then come the application object and its
 * appearance, the overlay demo, and the claim to be the single instance. Only the process that
 * wins the claim builds the delegate, connects it and enters the event loop.
 */
#include "AppDelegate.h"
#include "common/ApplicationIdentifier.h"
#include "menu/LaunchOptions.h"
#include "panels/OverlayController.h"
#include "platform/Appearance.h"
#include "platform/Defaults.h"
#include "platform/DesktopColorScheme.h"
#include "platform/InheritedSignals.h"
#include "platform/PlatformChoice.h"
#include "platform/PointerScreen.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

using namespace tavolet;

int main(int argc, char *argv[])
{
    InheritedSignals::reset();
    // Built by hand from argv because QCoreApplication::arguments() needs an application object,
    // which does not exist yet.
    const QStringList arguments = [&] {
        QStringList list;
        for (int i = 0; i < argc; ++i)
            list << QString::fromLocal8Bit(argv[i]);
        return list;
    }();
    const LaunchOptions options = LaunchOptions::parse(arguments);
    // These three need no display and start nothing.
    if (options.help) {
        std::fputs(LaunchOptions::helpText.toUtf8().constData(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs("Tavolet " TAVOLET_VERSION "\n", stdout);
        return 0;
    }
    if (options.unknownOption) {
        const QString text
            = LaunchOptions::unknownOptionText.arg(*options.unknownOption) + LaunchOptions::helpText;
        std::fputs(text.toUtf8().constData(), stderr);
        return LaunchOptions::usageExitCode;
    }
    if (options.overlayDemo == LaunchOptions::OverlayDemo::usage) {
        std::fputs(LaunchOptions::usageText.toUtf8().constData(), stderr);
        return LaunchOptions::usageExitCode;
    }

    // Comes before the QApplication, whose constructor loads Qt's platform plugin; a choice made
    // later would have no effect.
    PlatformChoice::apply();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavolet"));
    QApplication::setDesktopFileName(ApplicationIdentifier);
    // An accessory: no main window, and closing a panel never ends the process.
    QApplication::setQuitOnLastWindowClosed(false);
    // Without "--appearance" the desktop's preference counts, light until it is known.
    Appearance::apply(options.appearance == LaunchOptions::Appearance::dark);
    PointerScreen::rememberClicks();

    // Handled before the instance claim, so the demo runs even beside a running instance and hands
    // nothing to it.
    if (options.overlayDemo == LaunchOptions::OverlayDemo::show) {
        OverlayController overlay;
        overlay.show(options.overlayMessage, [] { QCoreApplication::exit(0); });
        return QApplication::exec();
    }

    // A later launch hands its options to the running instance and ends.
    SingleInstance instance;
    // mid(1) drops the program's own name and passes on just the options.
    if (!instance.claim(arguments.mid(1)))
        return 0;

    // Declared outside the condition so that the watcher lives until main returns. It stays null
    // when an appearance was given, so the desktop can't override that choice.
    std::unique_ptr<DesktopColorScheme> scheme;
    if (!options.appearance) {
        scheme = std::make_unique<DesktopColorScheme>();
        QObject::connect(scheme.get(), &DesktopColorScheme::changed, &app, &Appearance::apply);
    }

    std::shared_ptr<Defaults> hudDefaults = Defaults::standard();
    if (options.hudDemo) {
        // If the demo's suite can't be had, the standard defaults stay in use.
        if (auto demo = Defaults::suite(QStringLiteral(".hud-demo")))
            hudDefaults = demo;
    }
    TerminationSignals termination;
    // A termination signal becomes an ordinary quit, so aboutToQuit still reaches
    // applicationWillTerminate.
    QObject::connect(&termination, &TerminationSignals::received, &app, &QCoreApplication::quit);
    // Declared after the objects it is connected to, and so destroyed before them.
    AppDelegate delegate(options.openAtLaunch, hudDefaults);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    QObject::connect(&instance, &SingleInstance::argumentsReceived, &delegate, &AppDelegate::launchedAgain);
    // The zero timer fires once the event loop runs, so the delegate finishes launching with all
    // the connections above in place.
    QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
    return QApplication::exec();
}
