#pragma once

#include <QProxyStyle>

namespace tavolet {

/// Fusion, with frames of check boxes and radio buttons that stay visible on a dark palette
/// (Fusion derives them from the window colour, which makes them black on black).
class AppearanceStyle final : public QProxyStyle
{
    Q_OBJECT

public:
    AppearanceStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget) const override;
};

} // namespace tavolet
