/*
 * Runs the overlay controller against real timers and the application's own screens. A shown
 * message has to put up one panel per screen, run its completion once after display and fade, and
 * leave no panels behind; a newer message has to take over from one still on show. The fitting
 * test leaves the controller out and checks line breaks and font size on a single panel.
 */
#include "panels/OverlayController.h"
#include "platform/OverlayPanel.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>

using namespace tavolet;

class TestOverlayController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsOnEveryScreenThenFades()
    {
        OverlayController overlay;
        int completions = 0;
        QElapsedTimer clock;
        clock.start();
        qint64 completedAt = -1;
        overlay.show(u"집중 시간이 절반 지났어요"_qs, [&] {
            ++completions;
            completedAt = clock.elapsed();
        });
        QCOMPARE(overlay.panels().size(), QGuiApplication::screens().size());
        QVERIFY(overlay.panels().first()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(completions, 1, 3000);
        // The 50 ms allowance lets timers fire a little early without failing the check; the upper
        // bound is the 3000 ms wait above.
        QVERIFY(
            completedAt >= OverlayController::shownMilliseconds + OverlayController::fadeMilliseconds - 50);
        QVERIFY(overlay.panels().isEmpty());
    }

    void newerMessageReplacesAndOnlyItsCompletionRuns()
    {
        OverlayController overlay;
        QStringList completed;
        overlay.show(u"첫 번째"_qs, [&] { completed << u"first"_qs; });
        const QList<OverlayPanel *> first = overlay.panels();
        QTest::qWait(500);
        overlay.show(u"두 번째"_qs, [&] { completed << u"second"_qs; });
        QCOMPARE(overlay.generation(), 2);
        QCOMPARE(overlay.panels().first()->message(), u"두 번째"_qs);
        QTest::qWait(900); // the first message's timer fires here and must do nothing
        QVERIFY(completed.isEmpty());
        QCOMPARE(overlay.panels().size(), QGuiApplication::screens().size());
        QTRY_COMPARE_WITH_TIMEOUT(completed, QStringList { u"second"_qs }, 3000);
        // The extra 200 ms gives a late or repeated completion time to turn up; the list must
        // still hold one entry.
        QTest::qWait(200);
        QCOMPARE(completed, QStringList { u"second"_qs });
    }

    void messageFitting_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<double>("minSize");
        QTest::addColumn<double>("maxSize");
        QTest::addRow("short: one line at 48") << u"휴식 끝"_qs << 1 << 48.0 << 48.0;
        // The service's own notice text is too wide for one line at 32 and is wrapped, not cut.
        QTest::addRow("notice: two lines")
            << u"계획한 시간의 절반이 지났어요. 잘하고 있어요!"_qs << 2 << 24.0 << 40.0;
        QTest::addRow("far too wide: two lines at the smallest size")
            << QString(200, u'가') << 2 << 24.0 << 24.0;
    }

    void messageFitting()
    {
        QFETCH(QString, message);
        QFETCH(int, lineCount);
        QFETCH(double, minSize);
        QFETCH(double, maxSize);
        OverlayPanel panel(message, QGuiApplication::primaryScreen());
        QCOMPARE(panel.lines().size(), lineCount);
        QVERIFY(panel.fontSize() >= minSize && panel.fontSize() <= maxSize);
        // A message with spaces is broken at a space, which belongs to neither line, so joining
        // with one restores it. The 200 syllables contain no space and are joined with nothing. A
        // cut or lost character fails here.
        QCOMPARE(panel.lines().join(lineCount == 2 && message.contains(u' ') ? u" "_qs : QString()), message);
    }
};

QTEST_MAIN(TestOverlayController)
#include "tst_OverlayController.moc"
