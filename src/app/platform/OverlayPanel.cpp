#include "platform/OverlayPanel.h"

#include "panels/OverlayLayout.h"
#include "platform/X11Window.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace tavolet {

namespace {
constexpr double cornerRadius = 24;
constexpr double backgroundAlpha = 0.72;
} // namespace

QFont OverlayPanel::messageFont(double pointSize)
{
    // Layout sizes are screen points, i.e. Qt's device-independent pixels, not typographic points.
    QFont font = QGuiApplication::font();
    font.setPixelSize(qRound(pointSize));
    font.setWeight(QFont::DemiBold);
    return font;
}

OverlayPanel::OverlayPanel(const QString &message, QScreen *screen)
    : QWidget(nullptr,
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint
            | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput)
    , m_message(message)
    , m_fit(OverlayLayout::fit(message, OverlayLayout::labelMaxWidth, [](const QString &text, double size) {
        return QFontMetricsF(messageFont(size)).horizontalAdvance(text);
    }))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    const QSize size(int(OverlayLayout::panelSize.width), int(OverlayLayout::panelSize.height));
    setFixedSize(size);
    setScreen(screen);
    const QRect frame = screen->geometry();
    move(frame.center().x() - size.width() / 2 + 1, frame.center().y() - size.height() / 2 + 1);
    X11Window::roundedShapeIfNoCompositor(this, cornerRadius);
}

void OverlayPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath band;
    band.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(band, QColor::fromRgbF(0, 0, 0, backgroundAlpha));

    const QFont font = messageFont(m_fit.fontSize);
    const double inset = OverlayLayout::horizontalInset;
    const QRectF label = QRectF(rect()).adjusted(inset, 0, -inset, 0);
    QStringList shown;
    for (const QString &line : m_fit.lines)
        shown << QFontMetricsF(font).elidedText(line, Qt::ElideRight, label.width());
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(label, Qt::AlignCenter, shown.join(QLatin1Char('\n')));
}

} // namespace tavolet
