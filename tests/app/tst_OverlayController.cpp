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
        QTest::qWait(200);
        QCOMPARE(completed, QStringList { u"second"_qs });
    }

    void messageTooWideIsDrawnSmallest()
    {
        OverlayPanel wide(QString(200, u'가'), QGuiApplication::primaryScreen());
        QCOMPARE(wide.fontSize(), 32.0);
        OverlayPanel shortText(u"휴식 끝"_qs, QGuiApplication::primaryScreen());
        QCOMPARE(shortText.fontSize(), 48.0);
    }
};

QTEST_MAIN(TestOverlayController)
#include "tst_OverlayController.moc"
