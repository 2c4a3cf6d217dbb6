#pragma once

#include "platform/TrayGlyph.h"

#include <QMenu>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QSystemTrayIcon;

namespace tavolet {

/// The tray item with its menu. A tray slot is a small square, so the title text cannot be drawn
/// legibly in it: the icon shows the state as a small glyph and the title becomes the tool tip.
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
    /// Draws the icon; does nothing when it is the one shown.
    void setGlyph(const TrayGlyph &glyph);
    const std::optional<TrayGlyph> &glyph() const { return m_glyph; }
    /// The tray icon itself; null on headless platforms.
    QSystemTrayIcon *trayIcon() const { return m_tray; }

Q_SIGNALS:
    void menuAboutToShow();
    void menuAboutToHide();

private:
    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon *m_tray = nullptr;
    QString m_title;
    std::optional<TrayGlyph> m_glyph;
};

} // namespace tavolet
