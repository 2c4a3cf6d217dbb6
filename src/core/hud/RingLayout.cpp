/*
 * Turns the fixed sizes of ring and pill into frames, hit tests and screen positions. The ring's
 * top-left corner is the anchor: panelFrame and ringTopLeft convert between it and the panel, so
 * the panel can change size with the pill while the ring stays put.
 */
#include "hud/RingLayout.h"

#include "hud/HUDPlacement.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavolet::RingLayout {

namespace {

// 18 + 4 + 20 makes 42, and the ring's x below is (88 - 20) / 2 = 34.
constexpr double largePanelHeight = pillHeight + pillGap + diameter;
// The ring's x inside the large panel: centred horizontally.
constexpr double largeRingX = (pillMaxWidth - diameter) / 2;

} // namespace

CGRect ringFrame(bool pillShown)
{
    if (pillShown)
        return { largeRingX, pillHeight + pillGap, diameter, diameter };
    return { 0, 0, diameter, diameter };
}

CGSize panelSize(bool pillShown)
{
    if (pillShown)
        return { pillMaxWidth, largePanelHeight };
    return { diameter, diameter };
}

CGRect pillFrame(double textWidth)
{
    // A text width of 32.3 becomes 33, then the even 34; with padding the pill is 50 wide at x 19.
    // An even width keeps that x whole.
    const double even = 2 * std::ceil(std::ceil(textWidth) / 2);
    const double width = std::min(even + 2 * pillPadding, pillMaxWidth);
    return { (pillMaxWidth - width) / 2, 0, width, pillHeight };
}

bool hits(CGPoint point, bool pillShown, double pillTextWidth)
{
    const CGRect ring = ringFrame(pillShown);
    const double distance = std::hypot(point.x - ring.midX(), point.y - ring.midY());
    if (distance <= diameter / 2 + hitTolerance)
        return true;
    return pillShown && pillFrame(pillTextWidth).contains(point);
}

CGRect panelFrame(CGPoint ringTopLeft, bool pillShown)
{
    const CGSize size = panelSize(pillShown);
    return { ringTopLeft.x - (size.width - diameter) / 2, ringTopLeft.y - size.height, size.width,
        size.height };
}

CGPoint ringTopLeft(const CGRect &panelFrame, bool pillShown)
{
    return { panelFrame.minX() + (pillShown ? largeRingX : 0), panelFrame.maxY() };
}

CGPoint aligned(CGPoint point)
{
    return { std::round(point.x), std::round(point.y) };
}

double gradientCoverSide(double side, double rotation)
{
    // A square looks the same after each quarter turn, so only the rest matters. fmod keeps the
    // sign of a negative rotation, hence the abs for the sine.
    const double a = std::fmod(rotation, std::numbers::pi / 2);
    return std::ceil((std::sin(std::abs(a)) + std::cos(a)) * side);
}

CGPoint restoredRingTopLeft(
    std::optional<CGPoint> saved, const QList<CGRect> &screens, const CGRect &mainVisibleFrame)
{
    // Always judged with the large panel, so the pill appearing later cannot push it off-screen.
    std::optional<CGPoint> savedPanel;
    // Shifts from the ring's corner to the large panel's, 34 points to the left; the return value
    // shifts back.
    if (saved)
        savedPanel = CGPoint { saved->x - largeRingX, saved->y };
    const CGPoint panel
        = HUDPlacement::restoredTopLeft(savedPanel, panelSize(true), screens, mainVisibleFrame);
    return { panel.x + largeRingX, panel.y };
}

} // namespace tavolet::RingLayout
