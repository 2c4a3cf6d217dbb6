#pragma once

#include "geometry/CGSize.h"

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

/// Measures the width of a text drawn at a font size (points).
using Measure = std::function<double(const QString &text, double fontSize)>;

/// The largest size from `maxFontSize` down to just above `minFontSize` at which the whole text
/// fits `maxWidth`; `minFontSize` when none does (the label then truncates the text).
double fontSize(const QString &text, double maxWidth, const Measure &measure);

} // namespace OverlayLayout

} // namespace tavolet
