#pragma once

#include <QString>

namespace tavolet {

/// The title as a text label beside the panel icon.
namespace StatusLabel {

/// The widest text the title can take while its state lasts, for panels that size the label once:
/// every number becomes zeros, the leading time at least two digits wide ("● 0:47 · 79%" gives
/// "● 00:00 · 000%") and a percentage three, so the label keeps its width as the time runs down.
QString guide(const QString &title);

} // namespace StatusLabel
} // namespace tavolet
