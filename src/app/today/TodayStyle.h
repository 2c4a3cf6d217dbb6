#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QWidget;

namespace tavolet {

/// The today window's colours and type. Every colour follows the appearance of the palette it
/// is asked with (dark when the window colour is dark); the accent is the palette's highlight,
/// so it follows the desktop's choice.
namespace TodayStyle {

bool isDark(const QPalette &palette);

QColor mutedText(const QPalette &palette);
QColor sprintInk(const QPalette &palette);
QColor whirlwindInk(const QPalette &palette);
QColor errorInk(const QPalette &palette);
/// The accent darkened (light) or lightened (dark) so that `focusText` reads on it.
QColor focusFill(const QPalette &palette);
QColor focusText(const QPalette &palette);
QColor accent(const QPalette &palette);
QColor cardFill(const QPalette &palette);
QColor cardStroke(const QPalette &palette);
/// Paints a card's rounded, outlined background over `widget`'s whole rectangle.
void paintCard(QWidget *widget);
QColor hoverFill(const QPalette &palette);

/// `color` with its alpha multiplied by `opacity`.
QColor withOpacity(QColor color, double opacity);
/// `color` moved by `fraction` (0…1) toward `target`.
QColor blend(const QColor &color, const QColor &target, double fraction);

/// The application font at `pixelSize` with `weight`. Hangul falls back to an installed Korean
/// face when the chosen family has no Hangul glyphs.
QFont font(int pixelSize, QFont::Weight weight = QFont::Normal);
/// Like `font`, with digits of one width so that counts and times do not jitter.
QFont monospacedDigitFont(int pixelSize, QFont::Weight weight = QFont::Normal);

/// A borderless menu button without the menu arrow.
inline const QString menuButtonStyleSheet
    = QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }");

/// A flat push button (a row's actions, dropping a carried text) whose keyboard focus shows as a
/// ring in the palette's accent; Fusion draws no focus mark on flat buttons.
inline const QString flatButtonStyleSheet
    = QStringLiteral("QPushButton { border: 2px solid transparent; border-radius: 5px; padding: 1px 6px;"
                     " background: transparent; }"
                     " QPushButton:hover { background: palette(midlight); }"
                     " QPushButton:focus { border-color: palette(highlight); }");

/// Makes the Korean faces the preferred fallback of the application's font families; called
/// once before the first today window is built.
void installHangulFallback();

} // namespace TodayStyle
} // namespace tavolet
