#include "../e2e/LocalService.h"
#include "GnomeShell.h"
#include "platform/SingleInstance.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

/// In GNOME Shell: what the today window paints reaches the screen, also when its repaints follow
/// each other closely (an action's busy look, its new row, then the settled card within a few
/// milliseconds) and the pointer stays still afterwards.
class tst_GnomeTodayRepaint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addedTasksReachTheScreen();

private:
    static QString run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(20000) || process.exitCode() != 0)
            return {};
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    static void xdotool(const QStringList &arguments) { run(QStringLiteral("xdotool"), arguments); }

    /// Polls `condition` until it holds or `milliseconds` have passed. Taking pictures takes a
    /// while, and QTRY counts only its own waits, so it would stretch its timeout many times over.
    template <typename Condition> static bool eventually(Condition condition, int milliseconds = 20000)
    {
        const QDeadlineTimer deadline(milliseconds);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QTest::qWait(100);
        }
        return true;
    }

    /// A picture of an X window: of the screen for the root window (`crop` a part of it), of its own
    /// pixels for a window the shell redirects.
    static QImage capture(const QString &window, const QRect &crop = {})
    {
        QStringList arguments { QStringLiteral("-window"), window };
        if (!crop.isEmpty())
            arguments << QStringLiteral("-crop")
                      << QStringLiteral("%1x%2+%3+%4")
                             .arg(crop.width())
                             .arg(crop.height())
                             .arg(crop.x())
                             .arg(crop.y());
        QProcess import;
        import.start(QStringLiteral("import"), arguments << QStringLiteral("png:-"));
        // A window that is gone turns import into an interactive pick that waits for a click.
        if (!import.waitForFinished(5000)) {
            import.kill();
            import.waitForFinished();
            return {};
        }
        return QImage::fromData(import.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
    }

    /// Pixels that differ between two pictures of the same size (every pixel when the sizes differ).
    static qsizetype differing(const QImage &a, const QImage &b)
    {
        if (a.isNull() || a.size() != b.size())
            return std::numeric_limits<qsizetype>::max();
        qsizetype count = 0;
        for (int y = 0; y < a.height(); ++y) {
            const auto *left = reinterpret_cast<const QRgb *>(a.constScanLine(y));
            const auto *right = reinterpret_cast<const QRgb *>(b.constScanLine(y));
            for (int x = 0; x < a.width(); ++x)
                count += left[x] != right[x];
        }
        return count;
    }
};

void tst_GnomeTodayRepaint::addedTasksReachTheScreen()
{
    QVERIFY2(GnomeShell::available(), "run under tests/support/gnome-shell-session");
    QTemporaryDir dir;
    const LocalService service(dir.filePath(QStringLiteral("store.db")));
    QVERIFY(service.run({ QStringLiteral("admin"), QStringLiteral("seed") }));

    QProcessEnvironment environment = service.processEnvironment();
    environment.insert(QStringLiteral("DOVRIK_CLI"), LocalService::binary());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const QString tavolet = QStringLiteral(TAVOLET_BINARY_DIR "/src/app/Tavolet");
    QProcess app;
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(tavolet, QStringList {});
    QVERIFY(app.waitForStarted());

    // Once the running instance listens, "새 집중 시작…" from a second launch.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(tavolet::SingleInstance::socketPath()), 60000);
    QProcess picker;
    picker.setProcessEnvironment(environment);
    picker.start(tavolet, { QStringLiteral("--show-picker") });
    QVERIFY(picker.waitForFinished(20000));
    QCOMPARE(picker.exitCode(), 0);
    QString window;
    QVERIFY(eventually([&] {
        return !(window = run(QStringLiteral("xdotool"),
                     { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                         QStringLiteral("^오늘 할 일$") })
                              .section(u'\n', 0, 0))
                    .isEmpty();
    }));

    // The window's own pixels (a redirected window keeps them) against the screen at its place.
    QRect place;
    QVERIFY(eventually([&] {
        const QString info = run(QStringLiteral("xwininfo"), { QStringLiteral("-id"), window });
        const auto number = [&info](const char *label) {
            const QRegularExpression pattern(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(label)));
            return pattern.match(info).captured(1).toInt();
        };
        place = QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
            number("Height"));
        return place.width() > 0
            && GnomeShell::eval(QStringLiteral("global.get_window_actors().some(a => a.visible"
                                               " && a.meta_window.get_title() == '오늘 할 일')"))
                   .toBool();
    }));
    const auto shown = [&place] { return capture(QStringLiteral("root"), place); };
    // The text cursor blinks between two pictures; a card left half drawn differs in thousands.
    constexpr qsizetype sameness = 300;

    // The board is drawn once the window holds still: the loading screen and the refresh both
    // turn a spinner, and nothing has the text cursor yet. A click before that lands on the
    // loading screen, and the Return below would then start a session instead of adding a task.
    QVERIFY(eventually([&] {
        const QImage before = capture(window);
        QTest::qWait(500);
        return !before.isNull() && differing(before, capture(window)) == 0;
    }));

    // The first card's "회오리 업무 추가" field in the demo seed's layout; the click also gives the
    // window the focus if the shell held it back. The pointer stays there: from now on nothing but
    // the typing and the action itself repaints the window.
    xdotool({ QStringLiteral("mousemove"), QString::number(place.x() + 285), QString::number(place.y() + 338),
        QStringLiteral("click"), QStringLiteral("1") });
    // No banner over the window either.
    QVERIFY(eventually([] {
        return GnomeShell::eval(
            QStringLiteral("Main.messageTray._notification === null && global.get_window_actors().some("
                           "a => a.meta_window.has_focus() && a.meta_window.get_title() == '오늘 할 일')"))
            .toBool();
    }));

    // A few tasks in a row: the shell's gap is short, so a single one does not always meet it.
    for (int task = 1; task <= 8; ++task) {
        xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
            QStringLiteral("weekly report %1").arg(task) });
        QImage typed;
        qsizetype stale = 0;
        QVERIFY2(
            eventually([&] { return (stale = differing(shown(), typed = capture(window))) <= sameness; }),
            qPrintable(QStringLiteral("typing task %1: %2 pixels on the screen are from an earlier frame")
                           .arg(task)
                           .arg(stale)));
        xdotool({ QStringLiteral("key"), QStringLiteral("Return") });

        // Once the window's pixels have moved on from the typed text and hold still across a
        // picture of the screen, the screen must show them.
        QVERIFY2(eventually([&] {
            const QImage painted = capture(window);
            if (differing(painted, typed) <= sameness)
                return false;
            stale = differing(shown(), painted);
            return stale <= sameness && differing(capture(window), painted) <= sameness;
        }),
            qPrintable(QStringLiteral("task %1: %2 pixels on the screen are from an earlier frame")
                           .arg(task)
                           .arg(stale)));
    }

    app.terminate();
    QVERIFY(app.waitForFinished(10000));
}

QTEST_GUILESS_MAIN(tst_GnomeTodayRepaint)
#include "tst_GnomeTodayRepaint.moc"
