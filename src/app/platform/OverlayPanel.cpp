#include "platform/OverlayPanel.h"

#include "panels/OverlayLayout.h"
#include "platform/X11Window.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

namespace tavolet {

namespace {
constexpr double cornerRadius = 24;
constexpr double backgroundAlpha = 0.72;
constexpr int pointerWatchMs = 50;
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
    setWindowTitle(QStringLiteral("Tavolet overlay"));
    const QSize size(int(OverlayLayout::panelSize.width), int(OverlayLayout::panelSize.height));
    setFixedSize(size);
    setScreen(screen);
    const QRect frame = screen->geometry();
    move(frame.center().x() - size.width() / 2 + 1, frame.center().y() - size.height() / 2 + 1);
    X11Window::roundedShapeIfNoCompositor(this, cornerRadius);
    if (X11Window::isXwayland()) {
        m_pointerWatch = new QTimer(this);
        m_pointerWatch->setInterval(pointerWatchMs);
        connect(m_pointerWatch, &QTimer::timeout, this, &OverlayPanel::stepAsideFromPointer);
    }
}

void OverlayPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_pointerWatch) {
        m_pointerAtShow = QCursor::pos();
        m_pointerWatch->start();
    }
}

void OverlayPanel::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_pointerWatch)
        m_pointerWatch->stop();
}

void OverlayPanel::stepAsideFromPointer()
{
    // Under Xwayland the compositor (sway, GNOME Shell) gives the band every click over it
    // whatever its X11 input shape, and the X server has no window below to pass it to. Once the pointer
    // comes onto the band, the band goes, so the click meant for the window below reaches it. The pointer's
    // position is known only after it has moved over an X11 surface: one unchanged since showing says
    // nothing.
    const QPoint pointer = QCursor::pos();
    if (pointer != m_pointerAtShow && geometry().contains(pointer))
        hide();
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
