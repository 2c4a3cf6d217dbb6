#include "panels/OverlayController.h"
#include "platform/OverlayPanel.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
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

    void entryOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("standardError");
        QTest::addRow("overlay demo without a value")
            << QStringList { u"--overlay-demo"_qs } << 64
            << QByteArray("\xec\x82\xac\xec\x9a\xa9\xeb\xb2\x95: Tavolet --overlay-demo "
                          "\"<\xeb\xac\xb8\xea\xb5\xac>\"\n");
        QTest::addRow("overlay demo")
            << QStringList { u"--overlay-demo"_qs, u"안녕하세요"_qs } << 0 << QByteArray();
    }

    void entryOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, standardError);
        QProcess app;
        app.start(QStringLiteral(TAVOLET_BINARY_DIR "/src/app/Tavolet"), arguments);
        QVERIFY(app.waitForFinished(10000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), exitCode);
        if (!standardError.isEmpty())
            QCOMPARE(app.readAllStandardError(), standardError);
    }
};

QTEST_MAIN(TestOverlayController)
#include "tst_OverlayController.moc"
