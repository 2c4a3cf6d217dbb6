#pragma once

#include "hud/RingDisplay.h"

#include <QMenu>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QSystemTrayIcon;

namespace tavolet {

/// The tray item with its menu. A tray slot is a small square, so the title text cannot be drawn
/// legibly in it: the icon shows the state as a tiny ring and the title becomes the tool tip.
/// Works without any tray host (the item then simply has nowhere to show).
class StatusItem final : public QObject
{
    Q_OBJECT

public:
    explicit StatusItem(QObject *parent = nullptr);
    ~StatusItem() override;

    QMenu *menu() const { return m_menu.get(); }
    const QString &title() const { return m_title; }
    /// Applies the title as the tool tip; does nothing when it is the one shown.
    void setTitle(const QString &title);
    /// The icon: the ring state, or a warning sign when `warning` (tool missing, login not valid).
    void setGlyph(const RingDisplay &ring, bool warning);
    /// The tray icon itself; null on headless platforms.
    QSystemTrayIcon *trayIcon() const { return m_tray; }

    /// Draws the tray glyph at a given pixel size.
    static QPixmap paintGlyph(const RingDisplay &ring, bool warning, int size);

Q_SIGNALS:
    void menuAboutToShow();
    void menuAboutToHide();

private:
    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon *m_tray = nullptr;
    QString m_title;
    std::optional<std::pair<RingDisplay, bool>> m_glyph;
};

} // namespace tavolet
