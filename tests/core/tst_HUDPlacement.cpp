/*
 * Checks the geometry of floating panels and the tracking of their moves: restoring a saved
 * position, choosing a screen, keeping a frame on the screens, placing a popover beside its
 * anchor, and telling a user's drag from a move made by the program. Coordinates have their origin
 * at the bottom left with y growing upwards, so a panel's top-left point carries its largest y.
 * The geometry tests feed each row to a function that takes the screens as arguments, so no real
 * display is involved. The move tracker keeps state, so its rows are sequences of steps whose
 * order matters.
 */
#include "CGGeometryText.h"
#include "hud/HUDMoveTracker.h"
#include "hud/HUDPlacement.h"
#include "hud/PopoverPlacement.h"
#include "hud/RingLayout.h"

#include <QTest>
#include <limits>

using namespace Qt::StringLiterals;
using namespace tavolet;

using OptionalPoint = std::optional<CGPoint>;
using OptionalIndex = std::optional<qsizetype>;
using Screens = QList<CGRect>;
// QTEST and QFETCH look a column up by exact type, so a result of type std::optional<CGPoint>
// needs a column of that type, not one of plain CGPoint.
Q_DECLARE_METATYPE(OptionalPoint)
Q_DECLARE_METATYPE(OptionalIndex)
Q_DECLARE_METATYPE(tavolet::PopoverPlacement::Side)
Q_DECLARE_METATYPE(tavolet::HUDMoveTracker)

class tst_HUDPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void restoredRing_data();
    void restoredRing();
    void restoredSmallPanel_data();
    void restoredSmallPanel();
    void decode_data();
    void decode();
    void screenFor_data();
    void screenFor();
    void keptOnScreens_data();
    void keptOnScreens();
    void popoverAnchor();
    void popoverPlace_data();
    void popoverPlace();
    void moveTracker_data();
    void moveTracker();
};

namespace {

// The top edge is y = 875 and the right edge x = 1440; the boundary rows below are computed from
// these two numbers.
const CGRect laptop(0, 0, 1440, 875);
// Two monitors side by side, and the right one replaced by a shorter one that starts higher up.
const CGRect leftMonitor(0, 0, 1280, 800);
const CGRect rightMonitor(1280, 0, 1280, 800);
// Its bottom edge is at y = 200, so the area below it, to the right of the left monitor, belongs
// to no screen.
const CGRect shortRightMonitor(1280, 200, 1280, 600);
// Where the ring goes on `laptop` without a usable saved place.
const CGPoint laptopDefault { 1440 - 12 - 88 + 34, 875 - 12 };

} // namespace

// A saved point is used only if enough of the large panel's strip would be visible on a single
// screen; otherwise the default place on the main screen is used. Most rows come in pairs, one
// just inside a limit and one just outside.
void tst_HUDPlacement::restoredRing_data()
{
    QTest::addColumn<OptionalPoint>("saved");
    QTest::addColumn<Screens>("screens");
    QTest::addColumn<CGRect>("main");
    QTest::addColumn<CGPoint>("ring");

    const Screens one { laptop };
    QTest::addRow("inside") << OptionalPoint({ 1000, 800 }) << one << laptop << CGPoint { 1000, 800 };
    // The saved point lies outside the new screen, so the default is worked out from the new size:
    // 1000 - 12 - 88 + 34 = 934 and 700 - 12 = 688.
    QTest::addRow("screen replaced by a smaller one")
        << OptionalPoint({ 1000, 800 }) << Screens { CGRect(0, 0, 1000, 700) } << CGRect(0, 0, 1000, 700)
        << CGPoint { 934, 688 };
    QTest::addRow("nothing saved") << OptionalPoint() << one << laptop << laptopDefault;
    // With no screen to test against, the saved point cannot be confirmed, and the default still
    // comes from the main rectangle that was passed in.
    QTest::addRow("no screens") << OptionalPoint({ 1000, 800 }) << Screens {} << laptop << laptopDefault;
    // The strip of the large panel starts 34 points left of the ring and is 88 wide.
    QTest::addRow("39 points on the right edge")
        << OptionalPoint({ 1435, 800 }) << one << laptop << laptopDefault;
    // The strip runs from 1434 - 34 = 1400 to 1488, which leaves 40 points before the edge at
    // 1440. One point further right leaves 39 and is refused.
    QTest::addRow("40 points on the right edge")
        << OptionalPoint({ 1434, 800 }) << one << laptop << CGPoint { 1434, 800 };
    QTest::addRow("39 points on the left edge")
        << OptionalPoint({ -15, 800 }) << one << laptop << laptopDefault;
    // On this side the strip runs from -48 to 40, so again 40 points are visible.
    QTest::addRow("40 points on the left edge")
        << OptionalPoint({ -14, 800 }) << one << laptop << CGPoint { -14, 800 };
    // The numbers fit a strip 24 points high: with its top at 876, one point is above the screen
    // and 23 remain. That is refused, while 23.5 in the next row is accepted.
    QTest::addRow("23 points high at the top")
        << OptionalPoint({ 500, 876 }) << one << laptop << laptopDefault;
    QTest::addRow("23.5 points high at the top")
        << OptionalPoint({ 500, 875.5 }) << one << laptop << CGPoint { 500, 875.5 };
    QTest::addRow("24 points high at the top")
        << OptionalPoint({ 500, 875 }) << one << laptop << CGPoint { 500, 875 };
    // Near the bottom the visible height is simply the y of the top edge, here 23.
    QTest::addRow("23 points high at the bottom")
        << OptionalPoint({ 500, 23 }) << one << laptop << laptopDefault;
    QTest::addRow("24 points high at the bottom")
        << OptionalPoint({ 500, 24 }) << one << laptop << CGPoint { 500, 24 };
    QTest::addRow("on the second screen")
        << OptionalPoint({ 2000, 1000 }) << Screens { laptop, CGRect(1440, 0, 1920, 1080) } << laptop
        << CGPoint { 2000, 1000 };
    QTest::addRow("second screen removed") << OptionalPoint({ 2000, 1000 }) << one << laptop << laptopDefault;
    // The strip covers 1396 to 1484 and splits evenly at 1440. The 44 points on either screen are
    // enough.
    QTest::addRow("44 of 88 points on the main screen")
        << OptionalPoint({ 1430, 800 }) << Screens { laptop, CGRect(1440, 0, 1920, 1080) } << laptop
        << CGPoint { 1430, 800 };
    // Here the main screen has too little, but the 58 points on its neighbour suffice, so any
    // screen may satisfy the limit, not just the main one.
    QTest::addRow("30 on the main screen, 58 on the second")
        << OptionalPoint({ 1444, 800 }) << Screens { laptop, CGRect(1440, 0, 1920, 1080) } << laptop
        << CGPoint { 1444, 800 };
    // The second screen now starts at 1470. The pieces add up to 58 points, but they must not be
    // summed: each one is below 40.
    QTest::addRow("30 and 28 across a gap: neither piece is enough")
        << OptionalPoint({ 1444, 800 }) << Screens { laptop, CGRect(1470, 0, 1920, 1080) } << laptop
        << laptopDefault;
    // The right edge is 1440 + 1920 = 3360 and the top 1080, less the margin of 12.
    QTest::addRow("default follows the main screen, not the first")
        << OptionalPoint() << Screens { laptop, CGRect(1440, 0, 1920, 1080) } << CGRect(1440, 0, 1920, 1080)
        << CGPoint { 3360 - 12 - 88 + 34, 1068 };
}

void tst_HUDPlacement::restoredRing()
{
    QFETCH(OptionalPoint, saved);
    QFETCH(Screens, screens);
    QFETCH(CGRect, main);
    QTEST(RingLayout::restoredRingTopLeft(saved, screens, main), "ring");
}

void tst_HUDPlacement::restoredSmallPanel_data()
{
    QTest::addColumn<OptionalPoint>("saved");
    QTest::addColumn<CGPoint>("topLeft");

    // A 30-point panel needs only half its width, 15 points, on the screen.
    const CGPoint fallback = HUDPlacement::defaultTopLeft(laptop, 30);
    QTest::addRow("default") << OptionalPoint() << CGPoint { 1398, 863 };
    // The panel spans 1425 to 1455, so 15 points lie left of the edge at 1440. The fixed 40 of the
    // large strip could never be met by a panel 30 wide.
    QTest::addRow("15 points visible") << OptionalPoint({ 1425, 500 }) << CGPoint { 1425, 500 };
    QTest::addRow("14 points visible") << OptionalPoint({ 1426, 500 }) << fallback;
}

void tst_HUDPlacement::restoredSmallPanel()
{
    QFETCH(OptionalPoint, saved);
    QTEST(HUDPlacement::restoredTopLeft(saved, CGSize { 30, 30 }, { laptop }, laptop), "topLeft");
}

// Only a list of exactly two finite numbers becomes a point. Anything else has to give an empty
// result, so that a damaged setting leads to the default place and not to a panel out of reach.
void tst_HUDPlacement::decode_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<OptionalPoint>("point");

    QTest::addRow("two doubles") << QVariant(QVariantList { 10.0, 20.0 }) << OptionalPoint({ 10, 20 });
    // Negative coordinates are valid, since a screen may lie left of or below the main one.
    QTest::addRow("two integers") << QVariant(QVariantList { 10, -20 }) << OptionalPoint({ 10, -20 });
    // Ties encode() to decode(): whatever form encode() writes, fractions and signs must survive
    // the round trip.
    QTest::addRow("encoded form") << QVariant::fromValue(HUDPlacement::encode({ 1434.5, -7 }))
                                  << OptionalPoint({ 1434.5, -7 });
    QTest::addRow("one number") << QVariant(QVariantList { 10.0 }) << OptionalPoint();
    QTest::addRow("three numbers") << QVariant(QVariantList { 1, 2, 3 }) << OptionalPoint();
    QTest::addRow("empty list") << QVariant(QVariantList {}) << OptionalPoint();
    QTest::addRow("text") << QVariant(u"10,20"_s) << OptionalPoint();
    QTest::addRow("numeric texts, as an INI file gives them back")
        << QVariant(QStringList { u"1434.5"_s, u"-20"_s }) << OptionalPoint({ 1434.5, -20 });
    QTest::addRow("a word among numbers") << QVariant(QVariantList { u"ten"_s, 20.0 }) << OptionalPoint();
    QTest::addRow("an empty text") << QVariant(QStringList { u""_s, u"20"_s }) << OptionalPoint();
    // "inf" is text that QString converts to a number successfully, so the check for finite values
    // has to come after the conversion.
    QTest::addRow("infinite as text") << QVariant(QStringList { u"inf"_s, u"20"_s }) << OptionalPoint();
    QTest::addRow("a number") << QVariant(10.0) << OptionalPoint();
    QTest::addRow("nothing") << QVariant() << OptionalPoint();
    QTest::addRow("not a number") << QVariant(QVariantList { std::numeric_limits<double>::quiet_NaN(), 20.0 })
                                  << OptionalPoint();
    QTest::addRow("infinite") << QVariant(QVariantList { 10.0, std::numeric_limits<double>::infinity() })
                              << OptionalPoint();
}

void tst_HUDPlacement::decode()
{
    QFETCH(QVariant, stored);
    QTEST(HUDPlacement::decode(stored), "point");
}

// The screen showing the largest part of the frame wins; a frame on no screen goes to the nearest
// one. The result is an index into the list, empty only when the list is.
void tst_HUDPlacement::screenFor_data()
{
    QTest::addColumn<CGRect>("frame");
    QTest::addColumn<Screens>("screens");
    QTest::addColumn<OptionalIndex>("screen");

    const Screens two { leftMonitor, rightMonitor };
    QTest::addRow("inside the first") << CGRect(100, 100, 20, 20) << two << OptionalIndex(0);
    QTest::addRow("inside the second") << CGRect(1500, 100, 20, 20) << two << OptionalIndex(1);
    // The pill's panel in the right monitor's bottom-right corner: its centre (2544, -4) is on
    // no screen, yet only the right monitor shows any of it.
    QTest::addRow("corner of the second, centre on no screen")
        << CGRect(2500, -25, 88, 42) << two << OptionalIndex(1);
    // The frame covers 1265 to 1285: 15 points on the first screen and 5 on the second. Starting
    // at 1275 reverses the shares.
    QTest::addRow("straddling, more on the first") << CGRect(1265, 100, 20, 20) << two << OptionalIndex(0);
    QTest::addRow("straddling, more on the second") << CGRect(1275, 100, 20, 20) << two << OptionalIndex(1);
    // With 10 points on either side, the earlier screen in the list wins, which keeps the choice
    // stable.
    QTest::addRow("straddling evenly: the first") << CGRect(1270, 100, 20, 20) << two << OptionalIndex(0);
    QTest::addRow("on no screen, right of the second")
        << CGRect(3000, 100, 20, 20) << two << OptionalIndex(1);
    QTest::addRow("on no screen, left of the first") << CGRect(-500, 100, 20, 20) << two << OptionalIndex(0);
    // The frame is straight below the second screen, 280 points away. The first is also 10 points
    // to the side, so it is slightly farther.
    QTest::addRow("on no screen, nearer the second's corner")
        << CGRect(1290, -300, 20, 20) << two << OptionalIndex(1);
    QTest::addRow("mirrored screens: the first")
        << CGRect(10, 10, 20, 20) << Screens { leftMonitor, leftMonitor } << OptionalIndex(0);
    QTest::addRow("no screens") << CGRect(10, 10, 20, 20) << Screens {} << OptionalIndex();
}

void tst_HUDPlacement::screenFor()
{
    QFETCH(CGRect, frame);
    QFETCH(Screens, screens);
    QTEST(HUDPlacement::screenFor(frame, screens), "screen");
}

// A frame that the screens cover completely, even jointly, stays where it is. Otherwise it is
// moved, not resized, into the screen that screenFor() would pick.
void tst_HUDPlacement::keptOnScreens_data()
{
    QTest::addColumn<CGRect>("frame");
    QTest::addColumn<Screens>("screens");
    QTest::addColumn<CGRect>("kept");

    const Screens two { leftMonitor, rightMonitor };
    // Returns its argument unchanged; it only marks the rows in which the frame must not move.
    const auto same = [](const CGRect &frame) { return frame; };
    QTest::addRow("on one screen") << CGRect(100, 100, 20, 20) << two << same(CGRect(100, 100, 20, 20));
    // It has 10 points on the left monitor and 78 on the right, with no gap between them, so
    // nothing is hidden and nothing has to move.
    QTest::addRow("straddling two side by side")
        << CGRect(1270, 100, 88, 42) << two << same(CGRect(1270, 100, 88, 42));
    QTest::addRow("touching the outer edges")
        << CGRect(2540, 0, 20, 20) << two << same(CGRect(2540, 0, 20, 20));
    QTest::addRow("past the right edge") << CGRect(2550, 100, 20, 20) << two << CGRect(2540, 100, 20, 20);
    // Both axes are corrected at once: x becomes 2560 - 88 = 2472 and y rises to 0.
    QTest::addRow("into the bottom-right corner")
        << CGRect(2530, -10, 88, 42) << two << CGRect(2472, 0, 88, 42);
    QTest::addRow("past the top") << CGRect(100, 790, 20, 20) << two << CGRect(100, 780, 20, 20);
    QTest::addRow("past the left edge") << CGRect(-5, 100, 20, 20) << two << CGRect(0, 100, 20, 20);
    // The right half of the frame, x 1280 to 1290, lies below the monitor that starts at y = 200.
    // Only the left monitor shows any of it, so x becomes 1280 - 20 = 1260.
    QTest::addRow("across the step below the shorter monitor") << CGRect(1270, 150, 20,
        20) << Screens { leftMonitor, shortRightMonitor } << CGRect(1260, 150, 20, 20);
    // The left monitor shows 5 by 20 points, the right one 15 by 10. The larger area, 150 against
    // 100, decides for the right monitor, whose bottom-left corner is (1280, 200).
    QTest::addRow("across the step, mostly on the shorter monitor") << CGRect(1275, 190, 20,
        20) << Screens { leftMonitor, shortRightMonitor } << CGRect(1280, 200, 20, 20);
    QTest::addRow("on no screen: into the nearest")
        << CGRect(3000, 100, 20, 20) << two << CGRect(2540, 100, 20, 20);
    // When the frame cannot fit, the top edge is kept at 800, so y = 800 - 1000 = -200 and the
    // excess runs off the right and bottom.
    QTest::addRow("larger than the screen: its top-left on it")
        << CGRect(100, 100, 2000, 1000) << Screens { leftMonitor } << CGRect(0, -200, 2000, 1000);
    QTest::addRow("no screens") << CGRect(-50, -50, 20, 20) << Screens {} << same(CGRect(-50, -50, 20, 20));
}

void tst_HUDPlacement::keptOnScreens()
{
    QFETCH(CGRect, frame);
    QFETCH(Screens, screens);
    QTEST(HUDPlacement::keptOnScreens(frame, screens), "kept");
}

// With the flag set, the whole panel is the anchor. Without it the anchor is a 20-point square,
// which for a panel already that size is the panel itself.
void tst_HUDPlacement::popoverAnchor()
{
    const CGRect panel(66, 458, 88, 42);
    QCOMPARE(PopoverPlacement::anchor(panel, true), panel);
    QCOMPARE(PopoverPlacement::anchor(CGRect(100, 480, 20, 20), false), CGRect(100, 480, 20, 20));
    // While the panel still has its large size, the bare ring is its bottom-left square.
    QCOMPARE(PopoverPlacement::anchor(panel, false), CGRect(66, 458, 20, 20));
}

// The popover goes 8 points to the right of the ring with the top edges level, or to the left if
// the right lacks room. It is then clamped to the visible area.
void tst_HUDPlacement::popoverPlace_data()
{
    QTest::addColumn<CGRect>("ring");
    QTest::addColumn<CGSize>("size");
    QTest::addColumn<CGRect>("visible");
    QTest::addColumn<CGRect>("frame");
    QTest::addColumn<PopoverPlacement::Side>("side");

    using Side = PopoverPlacement::Side;
    const CGSize popover { 300, 200 };
    // x = 100 + 20 + 8 = 128, and y = 520 - 200 = 320 puts both tops at 520.
    QTest::addRow("room on the right")
        << CGRect(100, 500, 20, 20) << popover << laptop << CGRect(128, 320, 300, 200) << Side::right;
    // 1112 + 20 + 8 + 300 is exactly 1440, so touching the edge still counts as fitting.
    QTest::addRow("exactly fits on the right")
        << CGRect(1112, 500, 20, 20) << popover << laptop << CGRect(1140, 320, 300, 200) << Side::right;
    QTest::addRow("right edge: left of the anchor")
        << CGRect(1400, 800, 20, 20) << popover << laptop << CGRect(1092, 620, 300, 200) << Side::left;
    // Level tops would give y = 70 - 200 = -130, so the popover is raised to the bottom of the
    // visible area: 0 here, 40 in the next row.
    QTest::addRow("near the bottom: pushed up")
        << CGRect(100, 50, 20, 20) << popover << laptop << CGRect(128, 0, 300, 200) << Side::right;
    QTest::addRow("near the bottom above a dock")
        << CGRect(100, 50, 20, 20) << popover << CGRect(0, 40, 1440, 835) << CGRect(128, 40, 300, 200)
        << Side::right;
    // The ring's top at 890 is above the visible 875, so the popover is lowered to 875 - 200 =
    // 675.
    QTest::addRow("anchor above the visible top")
        << CGRect(100, 870, 20, 20) << popover << laptop << CGRect(128, 675, 300, 200) << Side::right;
    QTest::addRow("wider than both sides")
        << CGRect(240, 500, 20, 20) << CGSize { 600, 100 } << CGRect(0, 0, 500, 875)
        << CGRect(0, 420, 600, 100) << Side::left;
    // The right side would end at 478, beyond 400, and the left would start at 150 - 8 - 300 =
    // -158. Left is chosen and moved to 0, so the popover overlaps the ring.
    QTest::addRow("no room either side, clamped to the left edge")
        << CGRect(150, 500, 20, 20) << popover << CGRect(0, 0, 400, 875) << CGRect(0, 320, 300, 200)
        << Side::left;
    QTest::addRow("second screen, left side")
        << CGRect(3340, 900, 20, 20) << popover << CGRect(1440, 0, 1920, 1080) << CGRect(3032, 720, 300, 200)
        << Side::left;
}

void tst_HUDPlacement::popoverPlace()
{
    QFETCH(CGRect, ring);
    QFETCH(CGSize, size);
    QFETCH(CGRect, visible);

    const PopoverPlacement::Placement placed = PopoverPlacement::place(ring, size, visible);

    QTEST(placed.frame, "frame");
    QTEST(placed.side, "side");
}

void tst_HUDPlacement::moveTracker_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("results");
    QTest::addColumn<HUDMoveTracker>("end");

    // Steps: will = willMove, begin/end = programmatic bracket, drag = didMove(mouseDown: true),
    // moved = didMove(mouseDown: false), up = mouseUp. Results: T/F per step that answers, "." otherwise.
    const HUDMoveTracker idle;
    // The first mouse-up ends the drag and answers true; a second one finds no drag and answers
    // false.
    QTest::addRow("drag") << QStringList { u"will"_s, u"drag"_s, u"drag"_s, u"up"_s, u"up"_s } << u".TTTF"_s
                          << idle;
    // A move reported with the button already released answers true and also finishes the drag, so
    // the mouse-up after it has nothing left to report.
    QTest::addRow("move that ends without the mouse")
        << QStringList { u"will"_s, u"moved"_s, u"up"_s } << u".TF"_s << idle;
    // The willMove inside the bracket must not start a drag; otherwise the mouse-up after "end"
    // would answer true.
    QTest::addRow("programmatic move")
        << QStringList { u"begin"_s, u"will"_s, u"moved"_s, u"end"_s, u"up"_s } << u"..F.F"_s << idle;
    // Neither the drag nor the bracket is closed by these steps, so both flags are still set at
    // the end.
    QTest::addRow("programmatic move inside a drag") << QStringList { u"will"_s, u"begin"_s, u"drag"_s,
        u"moved"_s } << u"..FF"_s << HUDMoveTracker { true, true };
    QTest::addRow("drag resumes after the program's move") << QStringList { u"will"_s, u"begin"_s, u"drag"_s,
        u"end"_s, u"drag"_s, u"up"_s } << u"..F.TT"_s << idle;
    // The mouse-up answers false inside the bracket, but it still ends the drag. If it were
    // ignored, the last move would wrongly count as the user's.
    QTest::addRow("mouse up during a programmatic move drops the drag")
        << QStringList { u"will"_s, u"begin"_s, u"up"_s, u"end"_s, u"moved"_s } << u"..F.F"_s << idle;
    QTest::addRow("move without willMove")
        << QStringList { u"drag"_s, u"moved"_s, u"up"_s } << u"FFF"_s << idle;
}

// Replays the steps on a fresh tracker and adds one character per step, so a mismatch in the
// results points to the step that caused it.
void tst_HUDPlacement::moveTracker()
{
    QFETCH(QStringList, steps);
    HUDMoveTracker tracker;
    QString results;
    auto answer = [&](bool store) { results += store ? u'T' : u'F'; };
    for (const QString &step : steps) {
        if (step == u"will"_s) {
            tracker.willMove();
            results += u'.';
        } else if (step == u"begin"_s) {
            tracker.beginProgrammatic();
            results += u'.';
        } else if (step == u"end"_s) {
            tracker.endProgrammatic();
            results += u'.';
        } else if (step == u"drag"_s) {
            answer(tracker.didMove(true));
        } else if (step == u"moved"_s) {
            answer(tracker.didMove(false));
        } else if (step == u"up"_s) {
            answer(tracker.mouseUp());
        } else {
            // A misspelt step fails the row instead of being skipped, which would leave a sequence
            // other than the one written.
            QFAIL(qPrintable(step));
        }
    }
    QTEST(results, "results");
    // Compared as well as the answers, because a flag left set would show only in a later move.
    QTEST(tracker, "end");
}

QTEST_GUILESS_MAIN(tst_HUDPlacement)
#include "tst_HUDPlacement.moc"
