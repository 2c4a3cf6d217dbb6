/*
 * Checks that a text of several lines becomes one line, with each run of white space turned into
 * one plain space and none left at the ends.
 */
#include "cli/TextLines.h"

#include <QTest>

using namespace tavolet;

class TestTextLines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::addRow("plain") << u"서버가 잠시 아파요"_qs << u"서버가 잠시 아파요"_qs;
        QTest::addRow("line breaks of every kind")
            << u"첫 줄\n둘째 줄\r\n셋째\u2028넷째\u0085다섯"_qs << u"첫 줄 둘째 줄 셋째 넷째 다섯"_qs;
        // The no-break space and the ideographic space count as white space too.
        QTest::addRow("runs of white space") << u"a \t\t b\u00a0\u3000c"_qs << u"a b c"_qs;
        QTest::addRow("ends dropped") << u"\n\n  오류  \n"_qs << u"오류"_qs;
        QTest::addRow("only white space") << u" \n\t "_qs << QString();
        // The last line break is at the end, so 80 lines give 79 spaces.
        QTest::addRow("eighty short lines")
            << QString(u"x\n"_qs).repeated(80) << (QString(u"x "_qs).repeated(79) + u"x"_qs);
    }

    void oneLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, line);
        QCOMPARE(TextLines::oneLine(text), line);
    }
};

QTEST_GUILESS_MAIN(TestTextLines)
#include "tst_TextLines.moc"
