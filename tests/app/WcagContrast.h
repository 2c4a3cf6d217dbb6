#pragma once

#include <QColor>
#include <algorithm>
#include <cmath>

/// Contrast as the Web Content Accessibility Guidelines measure it (4.5 : 1 for small text,
/// 3 : 1 for large text and for the parts of a control).
namespace WcagContrast {

/// Relative luminance of an opaque sRGB colour.
inline double luminance(const QColor &colour)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

inline double ratio(const QColor &a, const QColor &b)
{
    const double one = luminance(a);
    const double other = luminance(b);
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}

} // namespace WcagContrast
