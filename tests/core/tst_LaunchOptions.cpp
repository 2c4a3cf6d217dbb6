/*
 * Pins how the command line turns into launch options: appearance, overlay demo and its message,
 * the window to open, the HUD demo, help, version and the first unknown argument. Both
 * table-driven tests pass a complete argument list, program name first, through the same parse
 * call and compare fields of the result. The rows concentrate on precedence, repeated options,
 * missing values and letter case. A last test fixes the usage text and its exit code.
 */
#include "menu/LaunchOptions.h"

#include <QTest>

using namespace tavolet;
using Appearance = LaunchOptions::Appearance;
using OverlayDemo = LaunchOptions::OverlayDemo;

// QTest columns store their values as QVariant, so the types used in addColumn and QFETCH must be
// known to the meta-type system.
Q_DECLARE_METATYPE(std::optional<Appearance>)
Q_DECLARE_METATYPE(std::optional<LaunchWindow>)
Q_DECLARE_METATYPE(OverlayDemo)

class TestLaunchOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<std::optional<Appearance>>("appearance");
        QTest::addColumn<OverlayDemo>("overlay");
        QTest::addColumn<QString>("message");
        QTest::addColumn<std::optional<LaunchWindow>>("window");
        QTest::addColumn<bool>("hudDemo");

        const auto none = std::optional<Appearance>();
        const auto noWindow = std::optional<LaunchWindow>();
        // Puts a program path in front, since parse takes the list with the program name first.
        // The values are read as UTF-8 because some rows hold Korean text.
        auto args = [](std::initializer_list<const char *> list) {
            QStringList out { QStringLiteral("/usr/bin/Tavolet") };
            for (const char *a : list)
                out << QString::fromUtf8(a);
            return out;
        };

        QTest::addRow("nothing") << args({}) << none << OverlayDemo::none << QString() << noWindow << false;
        QTest::addRow("dark") << args({ "--appearance", "dark" }) << std::optional(Appearance::dark)
                              << OverlayDemo::none << QString() << noWindow << false;
        // An appearance value in the wrong case is not dropped: "Dark" gives light, not an absent
        // appearance.
        QTest::addRow("capital Dark is light")
            << args({ "--appearance", "Dark" }) << std::optional(Appearance::light) << OverlayDemo::none
            << QString() << noWindow << false;
        // With light followed by dark the result is light, so a later repeat does not override the
        // first.
        QTest::addRow("first appearance counts")
            << args({ "--appearance", "light", "--appearance", "dark" }) << std::optional(Appearance::light)
            << OverlayDemo::none << QString() << noWindow << false;
        // Without a value the appearance stays absent. The overlay demo treats the same situation
        // differently and asks for the usage text.
        QTest::addRow("appearance last is ignored")
            << args({ "--appearance" }) << none << OverlayDemo::none << QString() << noWindow << false;
        QTest::addRow("overlay demo") << args({ "--overlay-demo", "안녕하세요" }) << none << OverlayDemo::show
                                      << QStringLiteral("안녕하세요") << noWindow << false;
        QTest::addRow("overlay demo first counts")
            << args({ "--overlay-demo", "하나", "--overlay-demo", "둘" }) << none << OverlayDemo::show
            << QStringLiteral("하나") << noWindow << false;
        // The message stays empty here, so the usage state is the one sign that the value was
        // missing.
        QTest::addRow("overlay demo without value")
            << args({ "--overlay-demo" }) << none << OverlayDemo::usage << QString() << noWindow << false;
        // Precedence between windows is fixed and does not follow the argument order: the end
        // prompt comes first in the list, yet the picker is opened.
        QTest::addRow("picker beats end prompt")
            << args({ "--show-end-prompt", "--show-picker" }) << none << OverlayDemo::none << QString()
            << std::optional(LaunchWindow::picker) << false;
        QTest::addRow("end prompt beats popover")
            << args({ "--show-popover", "--show-end-prompt" }) << none << OverlayDemo::none << QString()
            << std::optional(LaunchWindow::timesUp) << false;
        QTest::addRow("popover") << args({ "--show-popover" }) << none << OverlayDemo::none << QString()
                                 << std::optional(LaunchWindow::popover) << false;
        QTest::addRow("hud demo") << args({ "--hud-demo" }) << none << OverlayDemo::none << QString()
                                  << noWindow << true;
        // The misspelt case leaves the window and the HUD flag at their defaults. The other test
        // shows that such an argument is reported as unknown.
        QTest::addRow("options are case-sensitive") << args({ "--Show-Picker", "--HUD-demo" }) << none
                                                    << OverlayDemo::none << QString() << noWindow << false;
    }

    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(std::optional<Appearance>, appearance);
        QFETCH(OverlayDemo, overlay);
        QFETCH(QString, message);
        QFETCH(std::optional<LaunchWindow>, window);
        QFETCH(bool, hudDemo);

        const LaunchOptions options = LaunchOptions::parse(arguments);
        QCOMPARE(options.appearance, appearance);
        QCOMPARE(options.overlayDemo, overlay);
        QCOMPARE(options.overlayMessage, message);
        QCOMPARE(options.openAtLaunch, window);
        QCOMPARE(options.hudDemo, hudDemo);
    }

    void unknownHelpAndVersion_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<std::optional<QString>>("unknown");
        QTest::addColumn<bool>("help");
        QTest::addColumn<bool>("version");
        const auto none = std::optional<QString>();
        // The value "dark" must be consumed together with its option, or it would be reported as
        // unknown, as the bare word is further down.
        QTest::addRow("every known option") << QStringList { u"Tavolet"_qs, u"--appearance"_qs, u"dark"_qs,
            u"--show-picker"_qs, u"--show-end-prompt"_qs, u"--show-popover"_qs, u"--hud-demo"_qs }
                                            << none << false << false;
        // An argument in value position is taken as the value even when it starts with a dash.
        // Here "--help" becomes the overlay message, so help stays false, and "-x" is not
        // reported.
        QTest::addRow("values may look like options")
            << QStringList { u"Tavolet"_qs, u"--overlay-demo"_qs, u"--help"_qs, u"--appearance"_qs, u"-x"_qs }
            << none << false << false;
        // Parsing keeps the first unknown argument: "--verbose" is reported and the later "-x" is
        // not.
        QTest::addRow("unknown") << QStringList { u"Tavolet"_qs, u"--show-picker"_qs, u"--verbose"_qs,
            u"-x"_qs } << std::optional(u"--verbose"_qs)
                                 << false << false;
        QTest::addRow("case differs")
            << QStringList { u"Tavolet"_qs, u"--Help"_qs } << std::optional(u"--Help"_qs) << false << false;
        QTest::addRow("a bare word") << QStringList { u"Tavolet"_qs, u"dark"_qs } << std::optional(u"dark"_qs)
                                     << false << false;
        // Both flags are set independently, so the caller has to decide which one to act on.
        QTest::addRow("help and version")
            << QStringList { u"Tavolet"_qs, u"--version"_qs, u"--help"_qs } << none << true << true;
    }

    void unknownHelpAndVersion()
    {
        QFETCH(QStringList, arguments);
        QFETCH(std::optional<QString>, unknown);
        QFETCH(bool, help);
        QFETCH(bool, version);
        const LaunchOptions options = LaunchOptions::parse(arguments);
        QCOMPARE(options.unknownOption, unknown);
        QCOMPARE(options.help, help);
        QCOMPARE(options.version, version);
    }

    void usageText()
    {
        // The comparison is made on UTF-8 bytes and includes the closing newline, so the expected
        // text does not depend on how this source file is encoded.
        QCOMPARE(LaunchOptions::usageText.toUtf8(),
            QByteArray("\xec\x82\xac\xec\x9a\xa9\xeb\xb2\x95: Tavolet --overlay-demo "
                       "\"<\xeb\xac\xb8\xea\xb5\xac>\"\n"));
        QCOMPARE(LaunchOptions::usageExitCode, 64);
    }
};

QTEST_GUILESS_MAIN(TestLaunchOptions)
#include "tst_LaunchOptions.moc"
