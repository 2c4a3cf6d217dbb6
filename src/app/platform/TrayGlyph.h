#pragma once

#include "hud/RingDisplay.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

namespace tavolet {

/// What the tray icon shows, and how it is drawn at any pixel size.
///
/// Tray panels may be light or dark and the icon cannot know which, so every colour that meets
/// the panel is a middle tone with at least 3 : 1 contrast against both a light (#f0f0f0) and a
/// dark (#303030) panel. States differ by shape as well as colour: a ring with the share left
/// (working), a ring with pause bars (break), a filled disc with "!" (over time), a plain ring
/// (idle), a crossed-out ring (recording off), three dots (no status read yet) and a triangle
/// with "!" (tool missing or not signed in). A small "!" badge marks an error line.
struct TrayGlyph
{
    enum class Shape { loading, working, onBreak, overtime, idle, off, warning };

    Shape shape = Shape::loading;
    /// Share of the plan left (working only), 0 to 1 in steps of 1/96.
    double fraction = 1;
    bool errorMark = false;

    static inline const QColor workingColour { 0x74, 0x72, 0xf2 };
    static inline const QColor breakColour { 0xd0, 0x6a, 0x00 };
    static inline const QColor overtimeColour { 0xf0, 0x39, 0x2e };
    static inline const QColor neutralColour { 0x80, 0x80, 0x80 };
    static inline const QColor warningColour { 0xa8, 0x80, 0x00 };

    /// The glyph for a ring state; `warning` (tool missing) overrides it.
    static TrayGlyph from(const RingDisplay &ring, bool warning, bool errorMark);

    /// The glyph drawn on a transparent square of `size` × `size` pixels.
    QImage render(int size) const;

    /// A themed icon's name for the glyph: two glyphs share it exactly when they are drawn alike.
    QString iconName() const;
    /// Every glyph `from` can give: each shape, each step of the working ring, with and without
    /// the error badge.
    static QList<TrayGlyph> all();

    friend bool operator==(const TrayGlyph &, const TrayGlyph &) = default;
};

} // namespace tavolet
