#pragma once

#include "menu/MenuCommand.h"
#include "menu/MenuEntry.h"

#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;

namespace tavolet {

/// Renders the status menu's entries into a `QMenu` and keeps them current.
///
/// Open: this class alone decides whether the menu is open (`isOpen()`). It is open while the
/// `QMenu` is on screen (the tray's menu) or while a panel host draws it (`setOpenInPanel`, told
/// by the host's "opened" and "closed" events; the host never makes the `QMenu` visible).
///
/// A closed menu is rebuilt from scratch. An open one is updated in place: items that stay keep
/// their `QAction` (texts, enabled states, check marks and tool tips change), and only items that
/// appear or disappear are added or removed, so the menu never shrinks or closes under the user.
/// An item stays when its kind and title stay (the header, the error line and separators by
/// place); a kept action may stand for another position of the command list, and a choice always
/// reports its current one. Removed items are kept alive until the menu has closed, because a
/// submenu or action may still be delivering a signal. Choices of items are reported while the
/// menu is still activating; the receiver must not open anything modal from there (queue it).
///
/// With a panel host (DBusMenuExporter) this means: the host's ids are the `QAction`s, so while
/// the host has the menu open every kept item keeps its id and a change of text or state reaches
/// the host as a property update, never as a new layout; only an item that appears or disappears
/// changes the layout. A click the host sends for an id it read earlier runs that item's current
/// command, and one for a removed item is refused. Once the host has closed the menu, the next
/// update may rebuild it with new ids.
class StatusMenu final : public QObject
{
    Q_OBJECT

public:
    /// A check-mark item of the application's own, inserted before "종료".
    struct Switch
    {
        QString title;
        bool checked = false;
        bool enabled = true;
        QString toolTip;
        /// Runs once the menu's activation has returned.
        std::function<void()> toggle;
        /// Without a check mark: an item of ours that opens something rather than switching.
        bool checkable = true;
    };

    /// Warning sign with text presentation, then a space.
    static inline const QString errorPrefix = QStringLiteral("\u26A0\uFE0E ");
    /// The error line is elided to the menu's width, but never to less than this.
    static constexpr int minimumErrorWidth = 280;

    explicit StatusMenu(QMenu *menu, QObject *parent = nullptr);
    ~StatusMenu() override;

    QMenu *menu() const { return m_menu; }
    /// On screen here, or drawn by a panel host that has it open.
    bool isOpen() const;
    /// A panel host opened (true) or closed (false) its drawing of the menu.
    void setOpenInPanel(bool open);

    /// Shows `header` as a first disabled line, then `entries`, with `switches` and a separator
    /// directly before the first "종료" action. Returns the commands of the action items in item
    /// order; the tag reported by `itemSelected` indexes this list.
    QList<MenuCommand> show(
        const QString &header, const QList<MenuEntry> &entries, const QList<Switch> &switches);
    /// Changes only the header line (every second while the menu is open).
    void setHeader(const QString &header);
    QAction *headerItem() const;

Q_SIGNALS:
    /// An action item was chosen; `tag` indexes the list returned by the last `show`.
    void itemSelected(int tag);

private:
    struct Row;

    void reconcile(QMenu *menu, const QList<Row> &rows);
    QAction *create(QMenu *menu, const Row &row);
    void update(QAction *item, const Row &row);
    /// Detaches an item; it is deleted once the menu is closed (at once when it is closed now).
    void retire(QMenu *menu, QAction *item);
    void releaseRetired();
    /// The `QMenu` itself is on screen (only then does it have a real width).
    bool isVisible() const;
    void elideErrorLine();

    QPointer<QMenu> m_menu;
    bool m_openInPanel = false;
    QList<std::function<void()>> m_toggles;
    QList<QPointer<QObject>> m_retired;
};

} // namespace tavolet
