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

QTEST_GUILESS_MAIN(tst_OverlayLayout)
#include "tst_OverlayLayout.moc"
