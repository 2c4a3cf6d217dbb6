/*
 * Pins the geometry of the ring and its pill: frame sizes, hit areas, conversion between ring and
 * panel positions, rounding, and the square that covers a rotated gradient. Every test is a table
 * whose expected numbers were worked out separately from the layout code, so a changed dimension
 * shows up as a failing row. The y axis grows upward, with the pill at the bottom of the panel and
 * the ring at its top.
 */
#include "CGGeometryText.h"
#include "hud/RingLayout.h"

#include <QTest>
#include <numbers>

using namespace tavolet;

class tst_RingLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pillFrame_data();
    void pillFrame();
    void hits_data();
    void hits();
    void panelFrameRoundTrip_data();
    void panelFrameRoundTrip();
    void aligned_data();
    void aligned();
    void gradientCoverSide_data();
    void gradientCoverSide();
};

// The text width is rounded up to an even number, 16 of padding is added, and the result is capped
// at 88 and centred in the panel. For 31.2 that gives 32 + 16 = 48 and x = (88 - 48) / 2 = 20. The
// even width keeps x whole.
void tst_RingLayout::pillFrame_data()
{
    QTest::addColumn<double>("textWidth");
    QTest::addColumn<CGRect>("frame");

    QTest::addRow("31.2 rounds up to 32") << 31.2 << CGRect(20, 0, 48, 18);
    QTest::addRow("odd 31 rounds up to even 32") << 31.0 << CGRect(20, 0, 48, 18);
    QTest::addRow("just over 32") << 32.01 << CGRect(19, 0, 50, 18);
    QTest::addRow("empty text keeps the padding") << 0.0 << CGRect(36, 0, 16, 18);
    QTest::addRow("72 fills the panel exactly") << 72.0 << CGRect(0, 0, 88, 18);
    QTest::addRow("90 is capped") << 90.0 << CGRect(0, 0, 88, 18);
}

void tst_RingLayout::pillFrame()
{
    QFETCH(double, textWidth);
    QTEST(RingLayout::pillFrame(textWidth), "frame");
}

void tst_RingLayout::hits_data()
{
    QTest::addColumn<CGPoint>("point");
    QTest::addColumn<bool>("pillShown");
    QTest::addColumn<double>("pillTextWidth");
    QTest::addColumn<bool>("hit");

    // The ring's centre is (44, 32) in the large panel and (10, 10) in the bare one.
    QTest::addRow("centre + (8, 8), distance 11.3") << CGPoint { 52, 40 } << true << 31.2 << true;
    QTest::addRow("centre + (9, 9), distance 12.7") << CGPoint { 53, 41 } << true << 31.2 << false;
    // The radius of 12 is inclusive: the point lies exactly 12 above the centre and still hits.
    QTest::addRow("distance exactly 12") << CGPoint { 44, 44 } << true << 31.2 << true;
    QTest::addRow("bare ring, distance 11.3") << CGPoint { 18, 18 } << false << 0.0 << true;
    QTest::addRow("bare ring, distance 12.7") << CGPoint { 19, 19 } << false << 0.0 << false;
    QTest::addRow("inside the pill") << CGPoint { 21, 5 } << true << 31.2 << true;
    // For a text width of 31.2 the pill spans x from 20 to 68, so 15 misses it. The next row
    // widens the pill to the full 88 and the same point hits.
    QTest::addRow("beside a narrow pill") << CGPoint { 15, 5 } << true << 31.2 << false;
    QTest::addRow("same point, wide pill") << CGPoint { 15, 5 } << true << 90.0 << true;
    // The pill covers y from 0 up to but not including 18.
    QTest::addRow("pill's top edge is outside") << CGPoint { 21, 18 } << true << 31.2 << false;
    QTest::addRow("below the ring, no pill") << CGPoint { 10, -5 } << false << 90.0 << false;
}

void tst_RingLayout::hits()
{
    QFETCH(CGPoint, point);
    QFETCH(bool, pillShown);
    QFETCH(double, pillTextWidth);
    QTEST(RingLayout::hits(point, pillShown, pillTextWidth), "hit");
}

void tst_RingLayout::panelFrameRoundTrip_data()
{
    QTest::addColumn<CGPoint>("ringTopLeft");
    QTest::addColumn<bool>("pillShown");
    QTest::addColumn<CGRect>("panel");

    // The ring starts 34 from the left of the panel and touches its top, so x = 100 - 34 = 66 and
    // y = 500 - 42 = 458.
    QTest::addRow("with pill") << CGPoint { 100, 500 } << true << CGRect(66, 458, 88, 42);
    QTest::addRow("without pill") << CGPoint { 100, 500 } << false << CGRect(100, 480, 20, 20);
    QTest::addRow("negative coordinates") << CGPoint { -1920, -20 } << true << CGRect(-1954, -62, 88, 42);
}

void tst_RingLayout::panelFrameRoundTrip()
{
    QFETCH(CGPoint, ringTopLeft);
    QFETCH(bool, pillShown);
    QFETCH(CGRect, panel);

    QCOMPARE(RingLayout::panelFrame(ringTopLeft, pillShown), panel);
    QCOMPARE(RingLayout::ringTopLeft(panel, pillShown), ringTopLeft);
    QCOMPARE(RingLayout::panelSize(pillShown), panel.size);
    // The ring inside the panel sits exactly at the ring's place on the screen.
    const CGRect ring = RingLayout::ringFrame(pillShown);
    // maxY is the ring's top edge, as y grows upward: 458 + 42 = 500. The extra parentheses keep
    // the comma inside the braces from splitting the macro arguments.
    QCOMPARE((CGPoint { panel.minX() + ring.minX(), panel.minY() + ring.maxY() }), ringTopLeft);
}

void tst_RingLayout::aligned_data()
{
    QTest::addColumn<CGPoint>("point");
    QTest::addColumn<CGPoint>("aligned");

    // Adding a half and flooring would turn -2.5 into -2; the row demands -3.
    QTest::addRow("halves away from zero") << CGPoint { 10.5, -2.5 } << CGPoint { 11, -3 };
    QTest::addRow("below halves") << CGPoint { 10.49, -2.49 } << CGPoint { 10, -2 };
    QTest::addRow("whole points stay") << CGPoint { -7, 0 } << CGPoint { -7, 0 };
}

void tst_RingLayout::aligned()
{
    QFETCH(CGPoint, point);
    QTEST(RingLayout::aligned(point), "aligned");
}

// The cover is side * (|cos| + |sin|), rounded up. For π/7 that is 20 * 1.335 = 26.7, so 27; for
// π/4 it is 28.28, so 29, where rounding to nearest would give 28.
void tst_RingLayout::gradientCoverSide_data()
{
    QTest::addColumn<double>("side");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<double>("cover");

    constexpr double pi = std::numbers::pi;
    // Takes the angle from the layout itself, so a change to that constant can move this row away
    // from 27.
    QTest::addRow("π/7") << 20.0 << RingLayout::gradientRotation << 27.0;
    QTest::addRow("-π/7") << 20.0 << -pi / 7 << 27.0;
    QTest::addRow("π/2 + π/7 folds back") << 20.0 << pi / 2 + pi / 7 << 27.0;
    QTest::addRow("no rotation") << 20.0 << 0.0 << 20.0;
    QTest::addRow("quarter turn") << 20.0 << pi / 2 << 20.0;
    QTest::addRow("π/4 is the widest") << 20.0 << pi / 4 << 29.0;
}

void tst_RingLayout::gradientCoverSide()
{
    QFETCH(double, side);
    QFETCH(double, rotation);
    QTEST(RingLayout::gradientCoverSide(side, rotation), "cover");
}

QTEST_GUILESS_MAIN(tst_RingLayout)
#include "tst_RingLayout.moc"
