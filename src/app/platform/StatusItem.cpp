#include "platform/StatusItem.h"

#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QSystemTrayIcon>

namespace tavolet {

StatusItem::StatusItem(QObject *parent)
    : QObject(parent)
    , m_menu(std::make_unique<QMenu>())
{
    connect(m_menu.get(), &QMenu::aboutToShow, this, &StatusItem::menuAboutToShow);
    connect(m_menu.get(), &QMenu::aboutToHide, this, &StatusItem::menuAboutToHide);

    // Headless platforms have no tray at all: the item then keeps its title and menu only.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return;
    // The tray host may appear later (a panel that starts after us): Qt keeps the icon and shows
    // it when one arrives, so the icon is created whether or not a host is there now.
    m_tray = new QSystemTrayIcon(this);
    m_tray->setContextMenu(m_menu.get());
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            m_menu->popup(QCursor::pos());
    });
    setGlyph(TrayGlyph {});
    m_tray->show();
}

StatusItem::~StatusItem() = default;

void StatusItem::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    if (m_tray)
        m_tray->setToolTip(title);
}

void StatusItem::setGlyph(const TrayGlyph &glyph)
{
    if (m_glyph == glyph)
        return;
    m_glyph = glyph;
    if (!m_tray)
        return;
    QIcon icon;
    for (int size : { 16, 22, 24, 32, 48 })
        icon.addPixmap(QPixmap::fromImage(glyph.render(size)));
    m_tray->setIcon(icon);
}

} // namespace tavolet
