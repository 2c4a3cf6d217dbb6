#pragma once

#include "platform/TrayGlyph.h"

#include <QImage>
#include <QMenu>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QSystemTrayIcon;

namespace tavolet {

class GlyphIconTheme;
class StatusNotifierItem;

/// The tray item with its menu. A tray slot is a small square, so the title text cannot be drawn
/// legibly in it: the icon shows the state as a small glyph and the title becomes the tool tip.
/// Where a StatusNotifierWatcher runs on the session bus the item goes to the panel as a
/// StatusNotifierItem instead, with the title as a text label beside the glyph; otherwise it is an
/// XEmbed tray icon; and without either it has nowhere to show (`inPanel()` is false).
/// A watcher that appears or leaves later moves the item between the two.
class StatusItem final : public QObject
{
    Q_OBJECT

public:
    explicit StatusItem(QObject *parent = nullptr);
    ~StatusItem() override;

    QMenu *menu() const { return m_menu.get(); }
    const QString &title() const { return m_title; }
    /// The title as a line of words, shown as the tool tip (and read by screen readers).
    const QString &toolTip() const { return m_toolTip; }
    /// Applies the title (the panel's label) and its tool tip; does nothing when both are shown.
    void setTitle(const QString &title, const QString &toolTip);
    /// Draws the icon; does nothing when it is the one shown.
    void setGlyph(const TrayGlyph &glyph);
    const std::optional<TrayGlyph> &glyph() const { return m_glyph; }
    /// The tray icon itself; null on headless platforms and while the panel item is used.
    QSystemTrayIcon *trayIcon() const { return m_tray; }
    /// The folder of named glyph icons the panel item points hosts to.
    const GlyphIconTheme &iconTheme() const { return *m_iconTheme; }
    /// The StatusNotifierItem (exported whenever there is a session bus).
    StatusNotifierItem *panelItem() const { return m_panelItem; }
    /// Whether the item shows anywhere: a panel took the StatusNotifierItem or a tray host is there.
    bool inPanel() const;

Q_SIGNALS:
    void menuAboutToShow();
    void menuAboutToHide();
    /// A panel host opened or closed its drawing of the menu (the `QMenu` itself stays hidden).
    void panelMenuOpenChanged(bool open);
    /// `inPanel()` may have changed.
    void placeChanged();

private:
    QImage glyphImage(int size) const;
    /// The StatusNotifierItem when a panel has it, else the XEmbed tray icon.
    void choosePresentation();

    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<GlyphIconTheme> m_iconTheme;
    StatusNotifierItem *m_panelItem = nullptr;
    bool m_trayPlatform = false;
    QSystemTrayIcon *m_tray = nullptr;
    QString m_title;
    QString m_toolTip;
    std::optional<TrayGlyph> m_glyph;
};

} // namespace tavolet
