/*
 * Checks that the marks used in visible texts turn into words or pauses fit for a screen reader,
 * while plain text passes through unchanged.
 */
#include "common/SpokenText.h"
#include "focus/StatusFormatter.h"
#include "today/ScrumProgress.h"

#include <QTest>

using namespace tavolet;

class TestSpokenText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void marksBecomeWords_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("spoken");
        QTest::addRow("idle title alone") << StatusFormatter::idleTitle << SpokenText::idle;
        // The mark is dropped here instead of translated, or the phrase would be spoken twice.
        QTest::addRow("idle line: the words already say it") << StatusFormatter::idleLine << u"집중 없음"_qs;
        // The leading mark becomes a phrase and the middle dot becomes a comma.
        QTest::addRow("working title") << u"\u25CF 0:48 \u00B7 20%"_qs << u"집중 중, 0:48, 20%"_qs;
        QTest::addRow("over time") << u"\u25CF +0:05 초과"_qs << u"집중 중, +0:05 초과"_qs;
        QTest::addRow("card progress") << ScrumProgress { 1, 3, 33 }.text() << u"완료 1/3, 33%"_qs;
        QTest::addRow("issue and title") << u"TAV-12 \u00B7 로그인 고치기"_qs << u"TAV-12, 로그인 고치기"_qs;
        // The warning mark turns into a prefix with a colon; the close mark goes, along with the
        // spaces before it.
        QTest::addRow("popover error line with its close mark")
            << u"\u26A0\uFE0E 연장하지 못했어요.  \u2715"_qs << u"오류: 연장하지 못했어요."_qs;
        QTest::addRow("the popover's more button") << u"\u22EF"_qs << u"더 보기"_qs;
        // With no message after it, the warning mark is spoken without the colon.
        QTest::addRow("tool missing title") << StatusFormatter::cliMissingTitle << u"오류"_qs;
        QTest::addRow("plain text untouched") << u"회의록 정리"_qs << u"회의록 정리"_qs;
        QTest::addRow("a dot inside a word stays") << u"v1.2"_qs << u"v1.2"_qs;
    }

    void marksBecomeWords()
    {
        QFETCH(QString, shown);
        QFETCH(QString, spoken);
        QCOMPARE(SpokenText::of(shown), spoken);
    }
};

QTEST_GUILESS_MAIN(TestSpokenText)
#include "tst_SpokenText.moc"
