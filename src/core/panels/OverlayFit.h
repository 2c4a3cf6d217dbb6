#pragma once

#include <QStringList>

namespace tavolet {

/// How an overlay message is drawn: its font size and its one or two lines.
struct OverlayFit
{
    double fontSize = 0;
    QStringList lines;
    friend bool operator==(const OverlayFit &, const OverlayFit &) = default;
};

} // namespace tavolet
