#include "platform/StatusItem.h"

#include "menu/StatusLabel.h"
#include "platform/StatusNotifierItem.h"

#include <QCursor>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QSystemTrayIcon>

namespace tavolet {

namespace {

const QColor workingColour(0x5e, 0x5c, 0xe6); // between the ring's pink-purple-blue gradient
const QColor breakColour(0xff, 0x95, 0x00);
const QColor overtimeColour(0xff, 0x3b, 0x30);
const QColor idleColour(0x9a, 0x9a, 0x9e);
const QColor warningColour(0xff, 0xcc, 0x00);

void paintWarning(QPainter &p, double side)
{
    QPainterPath triangle;
    triangle.moveTo(side / 2, side * 0.08);
    triangle.lineTo(side * 0.96, side * 0.9);
    triangle.lineTo(side * 0.04, side * 0.9);
    triangle.closeSubpath();
    p.fillPath(triangle, warningColour);
    p.setPen(QPen(Qt::black, side * 0.1, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(side / 2, side * 0.36), QPointF(side / 2, side * 0.62));
    p.drawPoint(QPointF(side / 2, side * 0.76));
}

QIcon iconOf(const std::pair<RingDisplay, bool> &glyph)
{
    QIcon icon;
    for (int size : { 16, 22, 24, 32, 48 })
        icon.addPixmap(StatusItem::paintGlyph(glyph.first, glyph.second, size));
    return icon;
}

} // namespace

QPixmap StatusItem::paintGlyph(const RingDisplay &ring, bool warning, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (warning || ring.state == RingDisplay::State::signedOut) {
        paintWarning(p, size);
        return pixmap;
    }
    const double stroke = size * 0.2;
    const QRectF circle(stroke / 2 + 1, stroke / 2 + 1, size - stroke - 2, size - stroke - 2);
    const double fraction = std::clamp(ring.fraction, 0.0, 1.0);
    auto arc = [&](const QColor &colour, double share, Qt::PenStyle style = Qt::SolidLine) {
        p.setPen(QPen(colour, stroke, style, Qt::FlatCap));
        if (share >= 1.0)
            p.drawEllipse(circle);
        else
            p.drawArc(circle, 90 * 16, -int(std::lround(share * 360 * 16)));
    };
    switch (ring.state) {
    case RingDisplay::State::working:
        arc(QColor(idleColour.red(), idleColour.green(), idleColour.blue(), 110), 1.0);
        arc(workingColour, fraction);
        break;
    case RingDisplay::State::onBreak:
        arc(breakColour, 1.0);
        break;
    case RingDisplay::State::overtime:
        arc(overtimeColour, 1.0);
        break;
    case RingDisplay::State::disabled:
        arc(idleColour, 1.0, Qt::DotLine);
        break;
    case RingDisplay::State::idle:
    case RingDisplay::State::signedOut:
        arc(idleColour, 1.0);
        break;
    }
    return pixmap;
}

StatusItem::StatusItem(QObject *parent)
    : QObject(parent)
    , m_menu(std::make_unique<QMenu>())
{
    connect(m_menu.get(), &QMenu::aboutToShow, this, &StatusItem::menuAboutToShow);
    connect(m_menu.get(), &QMenu::aboutToHide, this, &StatusItem::menuAboutToHide);

    m_panelItem = new StatusNotifierItem(m_menu.get(), QDBusConnection::sessionBus(), this);
    m_panelItem->setIconSource([this](int size) { return glyphImage(size); });
    connect(m_panelItem, &StatusNotifierItem::inPanelChanged, this, &StatusItem::choosePresentation);

    // Headless platforms have no tray at all: the item then keeps its title and menu only.
    const QString platform = QGuiApplication::platformName();
    m_trayPlatform = platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
    setGlyph(RingDisplay {}, false);
    choosePresentation();
}

void StatusItem::choosePresentation()
{
    const bool panel = m_panelItem->inPanel();
    if (panel && m_tray) {
        m_tray->hide();
    } else if (!panel && m_trayPlatform) {
        // Created only when needed: Qt's own tray icon would register a second, label-less
        // StatusNotifierItem while a watcher is there. The XEmbed host may appear later (a panel
        // that starts after us): Qt keeps the icon and shows it when one arrives.
        if (!m_tray) {
            m_tray = new QSystemTrayIcon(this);
            m_tray->setContextMenu(m_menu.get());
            connect(
                m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::Trigger)
                        m_menu->popup(QCursor::pos());
                });
            if (m_glyph)
                m_tray->setIcon(iconOf(*m_glyph));
            m_tray->setToolTip(m_title);
        }
        m_tray->show();
    }
    Q_EMIT placeChanged();
}

bool StatusItem::inPanel() const
{
    return m_panelItem->inPanel()
        || (m_tray && m_tray->isVisible() && QSystemTrayIcon::isSystemTrayAvailable());
}

QImage StatusItem::glyphImage(int size) const
{
    const auto glyph = m_glyph.value_or(std::pair { RingDisplay {}, false });
    return paintGlyph(glyph.first, glyph.second, size).toImage();
}

StatusItem::~StatusItem() = default;

void StatusItem::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    if (m_tray)
        m_tray->setToolTip(title);
    m_panelItem->setLabel(title, StatusLabel::guide(title));
    m_panelItem->setToolTip(title);
}

void StatusItem::setGlyph(const RingDisplay &ring, bool warning)
{
    // The tool tip of the ring changes every second; the glyph only needs its state and fill.
    RingDisplay drawn = ring;
    drawn.toolTip.clear();
    drawn.fraction = std::round(std::clamp(ring.fraction, 0.0, 1.0) * 96) / 96;
    const std::pair<RingDisplay, bool> glyph { drawn, warning };
    if (m_glyph == glyph)
        return;
    m_glyph = glyph;
    m_panelItem->updateIcon();
    if (m_tray)
        m_tray->setIcon(iconOf(glyph));
}

} // namespace tavolet
