/*
 * Keeps one menu, title and glyph and presents them through a StatusNotifierItem or a
 * QSystemTrayIcon. The panel item exists from construction on and is handed the changes in either
 * case. The tray icon is made the first time no panel has the item, from the stored glyph and tool
 * tip, and is later hidden rather than deleted. Each change of the panel's answer runs the choice
 * between the two again.
 */
#include "platform/StatusItem.h"

#include "menu/StatusLabel.h"
#include "platform/DBusMenuExporter.h"
#include "platform/GlyphIconTheme.h"
#include "platform/StatusNotifierItem.h"

#include <QCursor>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QIcon>
#include <QSystemTrayIcon>

namespace tavolet {

namespace {

QIcon iconOf(const TrayGlyph &glyph)
{
    QIcon icon;
    for (int size : { 16, 22, 24, 32, 48 })
        icon.addPixmap(QPixmap::fromImage(glyph.render(size)));
    return icon;
}

} // namespace

StatusItem::StatusItem(QObject *parent)
    : QObject(parent)
    , m_menu(std::make_unique<QMenu>())
    , m_iconTheme(std::make_unique<GlyphIconTheme>())
{
    connect(m_menu.get(), &QMenu::aboutToShow, this, &StatusItem::menuAboutToShow);
    connect(m_menu.get(), &QMenu::aboutToHide, this, &StatusItem::menuAboutToHide);

    m_panelItem = new StatusNotifierItem(m_menu.get(), QDBusConnection::sessionBus(), this);
    if (m_iconTheme->isValid())
        m_panelItem->setIconThemePath(m_iconTheme->path());
    // This call draws the icon at once, before any glyph is set; glyphImage() then falls back to a
    // default glyph.
    m_panelItem->setIconSource([this](int size) { return glyphImage(size); });
    connect(m_panelItem, &StatusNotifierItem::inPanelChanged, this, &StatusItem::choosePresentation);
    if (DBusMenuExporter *exporter = m_panelItem->menuExporter())
        connect(exporter, &DBusMenuExporter::hostOpenChanged, this, &StatusItem::panelMenuOpenChanged);

    // Headless platforms have no tray at all: the item then keeps its title and menu only.
    const QString platform = QGuiApplication::platformName();
    m_trayPlatform = platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
    // m_glyph is still empty, so even a default glyph counts as a change and reaches the panel
    // item. It comes before choosePresentation() so that a tray icon made there already has a
    // picture.
    setGlyph(TrayGlyph {});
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
            m_tray->setToolTip(m_toolTip);
        }
        m_tray->show();
    }
    Q_EMIT placeChanged();
}

bool StatusItem::inPanel() const
{
    // A visible tray icon is not enough: Qt reports it visible after show() even when no tray host
    // is there to draw it.
    return m_panelItem->inPanel()
        || (m_tray && m_tray->isVisible() && QSystemTrayIcon::isSystemTrayAvailable());
}

QImage StatusItem::glyphImage(int size) const
{
    return m_glyph.value_or(TrayGlyph {}).render(size);
}

StatusItem::~StatusItem() = default;

void StatusItem::setTitle(const QString &title, const QString &toolTip)
{
    if (title == m_title && toolTip == m_toolTip)
        return;
    m_title = title;
    m_toolTip = toolTip;
    if (m_tray)
        m_tray->setToolTip(toolTip);
    m_panelItem->setLabel(title, StatusLabel::guide(title));
    m_panelItem->setToolTip(toolTip);
}

void StatusItem::setGlyph(const TrayGlyph &glyph)
{
    if (m_glyph == glyph)
        return;
    // Stored before updateIcon(), which renders through glyphImage() and so reads m_glyph; the
    // other order would send the previous picture.
    m_glyph = glyph;
    m_panelItem->updateIcon(m_iconTheme->isValid() ? glyph.iconName() : QString());
    if (m_tray)
        m_tray->setIcon(iconOf(glyph));
}

} // namespace tavolet
