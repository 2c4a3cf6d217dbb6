/*
 * Derives colours from a palette, makes fonts from the application's font, and paints the card
 * background. The colour functions choose between a light and a dark variant through isDark and
 * keep no state, so callers must ask again after a palette change. installHangulFallback alters
 * the application's font, which font copies at each call, so it has to run before fonts are made.
 */
#include "today/TodayStyle.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QWidget>

namespace tavolet::TodayStyle {

namespace {

// QColor::fromRgb ignores the alpha byte, so six-digit constants such as 0x5B5F66 come out opaque.
QColor light(const QPalette &palette, QRgb lightColor, QRgb darkColor)
{
    return QColor::fromRgb(isDark(palette) ? darkColor : lightColor);
}

/// Korean faces in order of preference; the first installed one joins every family's fallbacks.
const QStringList hangulFamilies = {
    QStringLiteral("NanumGothic"),
    QStringLiteral("Noto Sans CJK KR"),
    QStringLiteral("Noto Sans KR"),
    QStringLiteral("NanumSquareRound"),
    QStringLiteral("UnDotum"),
};

} // namespace

// Lightness runs from 0 to 255: a window grey of 32 counts as dark, while 128 already counts as
// light.
bool isDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor mutedText(const QPalette &palette)
{
    return light(palette, 0x5B5F66, 0xA9ADB4);
}

QColor sprintInk(const QPalette &palette)
{
    return light(palette, 0x0B57D0, 0x8AB4F8);
}

QColor whirlwindInk(const QPalette &palette)
{
    return light(palette, 0xA14A00, 0xFDBA74);
}

QColor errorInk(const QPalette &palette)
{
    return light(palette, 0xB3261E, 0xF2B8B5);
}

QColor accent(const QPalette &palette)
{
    // The Active group is named so that the accent stays the same when the window loses focus.
    QColor color = palette.color(QPalette::Active, QPalette::Highlight).toRgb();
    if (!color.isValid())
        color = QColor::fromRgb(0x007AFF); // the system blue
    // blend carries this alpha into focusFill, so a translucent highlight must be made opaque
    // here.
    color.setAlpha(255);
    return color;
}

// The fallback accent (0, 122, 255) becomes about (0, 79, 166) in light and (115, 182, 255) in
// dark, against which focusText puts white or black.
QColor focusFill(const QPalette &palette)
{
    return isDark(palette) ? blend(accent(palette), Qt::white, 0.45)
                           : blend(accent(palette), Qt::black, 0.35);
}

QColor focusText(const QPalette &palette)
{
    return isDark(palette) ? QColor(Qt::black) : QColor(Qt::white);
}

QColor cardFill(const QPalette &palette)
{
    return isDark(palette) ? withOpacity(Qt::white, 0.06) : withOpacity(Qt::white, 0.72);
}

QColor cardStroke(const QPalette &palette)
{
    return isDark(palette) ? withOpacity(Qt::white, 0.10) : withOpacity(Qt::black, 0.08);
}

QColor hoverFill(const QPalette &palette)
{
    return isDark(palette) ? withOpacity(Qt::white, 0.06) : withOpacity(Qt::black, 0.04);
}

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

// Mixes each channel linearly and keeps the alpha of color; the alpha of target is ignored.
QColor blend(const QColor &color, const QColor &target, double fraction)
{
    const auto mix = [fraction](float from, float to) { return from + (to - from) * float(fraction); };
    const QColor a = color.toRgb();
    const QColor b = target.toRgb();
    return QColor::fromRgbF(
        mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()), a.alphaF());
}

QFont font(int pixelSize, QFont::Weight weight)
{
    QFont f = QGuiApplication::font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

QFont monospacedDigitFont(int pixelSize, QFont::Weight weight)
{
    QFont f = font(pixelSize, weight);
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    f.setFeature(QFont::Tag("tnum"), 1);
#endif
    return f;
}

void installHangulFallback()
{
    static bool installed = false;
    if (installed)
        return;
    // Set before the search, so a run that finds no Korean face is not repeated either.
    installed = true;
    const QStringList available = QFontDatabase::families();
    QStringList korean;
    // Every installed face is kept, in the order of hangulFamilies.
    for (const QString &family : hangulFamilies) {
        if (available.contains(family))
            korean.append(family);
    }
    if (korean.isEmpty())
        return;
    // Latin text keeps the desktop's face; glyphs it lacks come from the Korean face first.
    const QString base = QGuiApplication::font().family();
    QStringList fallbacks = QFont::substitutes(base);
    for (const QString &family : korean) {
        if (!fallbacks.contains(family))
            fallbacks.append(family);
    }
    QFont::insertSubstitutions(base, fallbacks);
    QFont appFont = QGuiApplication::font();
    QStringList families = appFont.families();
    // The base family must come first in the list; with a Korean face in front, Latin text would
    // change too.
    if (families.isEmpty())
        families.append(base);
    for (const QString &family : korean) {
        if (!families.contains(family))
            families.append(family);
    }
    appFont.setFamilies(families);
    QGuiApplication::setFont(appFont);
}

// Call this from the widget's paint event. The half-pixel inset centres the 1-pixel outline on
// pixel rows: a width of 100 gives a path from 0.5 to 99.5, and the stroke covers 0 to 100 without
// being clipped.
void paintCard(QWidget *widget)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(shape, cardFill(widget->palette()));
    painter.setPen(QPen(cardStroke(widget->palette()), 1));
    painter.drawPath(shape);
}

} // namespace tavolet::TodayStyle
