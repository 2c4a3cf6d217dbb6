#include "panels/OverlayLayout.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tavolet;

class tst_OverlayLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void constants();
    void fontSize_data();
    void fontSize();
    void fit_data();
    void fit();
};

void tst_OverlayLayout::constants()
{
    QCOMPARE(OverlayLayout::labelMaxWidth, 592.0);
}

void tst_OverlayLayout::fontSize_data()
{
    QTest::addColumn<double>("fitsUpTo");
    QTest::addColumn<double>("size");

    // The fake measure gives exactly the limit, 592, up to `fitsUpTo` points and half a point more above.
    QTest::addRow("short text") << 100.0 << 48.0;
    QTest::addRow("exactly the limit at 48") << 48.0 << 48.0;
    QTest::addRow("middle size") << 40.0 << 40.0;
    QTest::addRow("between whole sizes") << 39.5 << 39.0;
    QTest::addRow("fits only at 33") << 33.0 << 33.0;
    QTest::addRow("fits only at 32: not tried") << 32.0 << 32.0;
    QTest::addRow("nothing fits") << 0.0 << 32.0;
}

void tst_OverlayLayout::fontSize()
{
    QFETCH(double, fitsUpTo);
    const QString text = u"휴식 시간이 끝났어요"_s;
    QList<double> tried;
    const auto measure = [&](const QString &measured, double size) {
        tried.append(size);
        const double fitting = measured == text ? OverlayLayout::labelMaxWidth : 0.0;
        return size <= fitsUpTo ? fitting : fitting + 0.5;
    };

    const double size = OverlayLayout::fontSize(text, OverlayLayout::labelMaxWidth, measure);

    QTEST(size, "size");
    // Sizes are tried from the largest down in whole points and never below 33.
    QVERIFY(!tried.isEmpty());
    QCOMPARE(tried.first(), 48.0);
    for (qsizetype i = 1; i < tried.size(); ++i)
        QCOMPARE(tried[i], tried[i - 1] - 1);
    QVERIFY(tried.last() >= 33);
}

namespace {

// Nine-letter words joined by single spaces: "aaaaaaaaa bbbbbbbbb …".
QString words(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QString(9, QChar(u'a' + i));
    return list.join(u' ');
}

} // namespace

void tst_OverlayLayout::fit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("size");
    QTest::addColumn<QStringList>("lines");

    // The fake font is monospaced: every UTF-16 unit is half the font size wide, so one line holds
    // 1184 / size units (37 at 32, 29 at 40, 49 at 24).
    QTest::addRow("short text: one line at 48") << u"휴식 끝"_s << 48.0 << QStringList { u"휴식 끝"_s };
    QTest::addRow("fits one line at 32 exactly")
        << QString(37, u'x') << 32.0 << QStringList { QString(37, u'x') };
    QTest::addRow("too wide at 32: two balanced lines at 40")
        << words(4) << 40.0 << QStringList { words(2), words(4).mid(20) };
    QTest::addRow("runs of white space are the break")
        << u"aaaaaaaaaaaaaaaaaaa   bbbbbbbbbbbbbbbbbbb"_s << 40.0
        << QStringList { u"aaaaaaaaaaaaaaaaaaa"_s, u"bbbbbbbbbbbbbbbbbbb"_s };
    // Seven words: the longer line has 39 units at best, which fits at 30 (39 × 15 = 585) and no larger.
    QTest::addRow("largest size at which both lines fit; longer first line on a tie")
        << words(7) << 30.0 << QStringList { words(4), words(7).mid(40) };
    QTest::addRow("no spaces: broken between characters")
        << QString(45, u'x') << 40.0 << QStringList { QString(23, u'x'), QString(22, u'x') };
    QTest::addRow("combining marks stay with their letter") << u"e\u0301"_s.repeated(
        23) << 40.0 << QStringList { u"e\u0301"_s.repeated(12), u"e\u0301"_s.repeated(11) };
    // Thirteen words need 129 units: not even two lines of 49 at 24. The first line takes as many
    // words as fit; the view cuts the second at its tail.
    QTest::addRow("too long for two lines at 24: first line filled, rest truncated later")
        << words(13) << 24.0 << QStringList { words(5), words(13).mid(50) };
}

void tst_OverlayLayout::fit()
{
    QFETCH(QString, text);
    const auto measure = [](const QString &measured, double size) { return measured.size() * size / 2; };

    const OverlayFit fitted = OverlayLayout::fit(text, OverlayLayout::labelMaxWidth, measure);

    QTEST(fitted.fontSize, "size");
    QTEST(fitted.lines, "lines");
}

QTEST_GUILESS_MAIN(tst_OverlayLayout)
#include "tst_OverlayLayout.moc"
