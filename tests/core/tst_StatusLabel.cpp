/*
 * Checks that the width guide of a status title turns its digits into zeros, so that titles of the
 * same layout share one guide.
 */
#include "menu/StatusLabel.h"

#include <QTest>

using namespace tavolet;

class TestStatusLabel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void guide_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("guide");
        // The hour is padded to two zeros and the percentage to three, so this short title
        // reserves as much room as 10:00 and 100%.
        QTest::addRow("working") << u"● 0:47 · 79%"_qs << u"● 00:00 · 000%"_qs;
        QTest::addRow("ten hours left") << u"● 10:00 · 100%"_qs << u"● 00:00 · 000%"_qs;
        QTest::addRow("over time") << u"● +0:12 초과"_qs << u"● +00:00 초과"_qs;
        QTest::addRow("break") << u"☕ 회의 3:12"_qs << u"☕ 회의 00:00"_qs;
        // Two digits are only a minimum: the three of 125 stay three.
        QTest::addRow("long break") << u"☕ 휴식 125:07"_qs << u"☕ 휴식 000:00"_qs;
        QTest::addRow("no numbers") << u"로그인 만료"_qs << u"로그인 만료"_qs;
        QTest::addRow("idle") << u"○"_qs << u"○"_qs;
    }

    void guide()
    {
        QFETCH(QString, title);
        QFETCH(QString, guide);
        QCOMPARE(StatusLabel::guide(title), guide);
    }

    void guideKeepsItsWidthWhileTheTimeRunsDown()
    {
        const QString start = StatusLabel::guide(u"● 1:00 · 100%"_qs);
        for (const QString &later : { u"● 0:59 · 98%"_qs, u"● 0:05 · 8%"_qs, u"● 0:00 · 0%"_qs })
            QCOMPARE(StatusLabel::guide(later), start);
    }
};

QTEST_GUILESS_MAIN(TestStatusLabel)
#include "tst_StatusLabel.moc"
