/*
 * Reads the command line in two passes. The first looks up each known option by name; the second
 * walks the arguments in order to find the first unknown one and to notice help and version.
 * Nothing is printed here: parse only records its findings for the caller.
 */
#include "menu/LaunchOptions.h"

namespace tavolet {

namespace {

/// The argument after the first occurrence of `option`, if the option is present and followed.
std::optional<QString> valueAfter(const QStringList &arguments, const QString &option, bool *present)
{
    const qsizetype at = arguments.indexOf(option);
    *present = at >= 0;
    // `present` is already set here, so the caller can tell an option without a value from an
    // absent one.
    if (at < 0 || at + 1 >= arguments.size())
        return std::nullopt;
    return arguments.at(at + 1);
}

} // namespace

LaunchOptions LaunchOptions::parse(const QStringList &arguments)
{
    LaunchOptions options;
    bool present = false;

    // Any value other than "dark" means light; without a value the option has no effect.
    if (const auto value = valueAfter(arguments, QStringLiteral("--appearance"), &present))
        options.appearance = *value == QLatin1String("dark") ? Appearance::dark : Appearance::light;

    if (const auto value = valueAfter(arguments, QStringLiteral("--overlay-demo"), &present)) {
        options.overlayDemo = OverlayDemo::show;
        options.overlayMessage = *value;
    } else if (present) {
        // The option came last, with no message after it.
        options.overlayDemo = OverlayDemo::usage;
    }

    // The order of these tests decides, not the order on the command line: the picker wins over
    // the end prompt, and that over the popover.
    if (arguments.contains(QStringLiteral("--show-picker")))
        options.openAtLaunch = LaunchWindow::picker;
    else if (arguments.contains(QStringLiteral("--show-end-prompt")))
        options.openAtLaunch = LaunchWindow::timesUp;
    else if (arguments.contains(QStringLiteral("--show-popover")))
        options.openAtLaunch = LaunchWindow::popover;

    options.hudDemo = arguments.contains(QStringLiteral("--hud-demo"));

    static const QStringList withValue { QStringLiteral("--appearance"), QStringLiteral("--overlay-demo") };
    static const QStringList flags { QStringLiteral("--show-picker"), QStringLiteral("--show-end-prompt"),
        QStringLiteral("--show-popover"), QStringLiteral("--hud-demo"), QStringLiteral("--help"),
        QStringLiteral("--version") };
    // Starts at 1 to skip the executable's path and stops at the first unknown option, so a
    // "--help" after it is not noticed.
    for (qsizetype i = 1; i < arguments.size() && !options.unknownOption; ++i) {
        const QString &argument = arguments.at(i);
        if (withValue.contains(argument))
            ++i; // its value, whatever it looks like
        else if (!flags.contains(argument))
            options.unknownOption = argument;
        // `argument` still refers to the option even when its value was just skipped, so "--help"
        // given as a value does not count.
        options.help = options.help || argument == QLatin1String("--help");
        options.version = options.version || argument == QLatin1String("--version");
    }
    return options;
}

} // namespace tavolet
