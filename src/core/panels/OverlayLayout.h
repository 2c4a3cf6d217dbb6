#pragma once

#include "geometry/CGSize.h"
#include "panels/OverlayFit.h"

#include <QString>
#include <functional>

namespace tavolet {

/// Layout of the short full-width overlay messages.
namespace OverlayLayout {

inline constexpr CGSize panelSize { 640, 160 };
inline constexpr double horizontalInset = 24;
inline constexpr double maxFontSize = 48;
inline constexpr double minFontSize = 32;
inline constexpr double fontStep = 1;
inline constexpr double labelMaxWidth = panelSize.width - 2 * horizontalInset;
/// Sizes tried for a message that needs two lines (two lines of 40 still fit the band's height).
inline constexpr double wrapMaxFontSize = 40;
inline constexpr double wrapMinFontSize = 24;

/// Measures the width of a text drawn at a font size (points).
using Measure = std::function<double(const QString &text, double fontSize)>;

/// The largest size from `maxFontSize` down to just above `minFontSize` at which the whole text
/// fits `maxWidth`; `minFontSize` when none does (the label then truncates the text).
double fontSize(const QString &text, double maxWidth, const Measure &measure);

/// One line at `fontSize` when it fits (at `minFontSize` included). Otherwise two lines at the largest
/// size from `wrapMaxFontSize` down to `wrapMinFontSize` at which both fit, broken at white space
/// (between characters in a text without any) where the longer line is shortest. When even that
/// fails, two lines at `wrapMinFontSize` with as much as fits on the first; the view truncates the
/// second at its tail.
OverlayFit fit(const QString &text, double maxWidth, const Measure &measure);

} // namespace OverlayLayout

} // namespace tavolet
