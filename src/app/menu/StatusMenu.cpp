/*
 * Renders a list of menu entries into a QMenu and can change it while it is open. Entries become
 * rows with a key; rows whose key matches an item on screen update that item, and the others are
 * created or retired. Chosen actions are reported as tags into the command list returned by the
 * last call to show, while switches run callbacks kept here. Items removed from an open menu are
 * held until it closes, and the error line is shortened last, once the other rows have set the
 * width.
 */
#include "menu/StatusMenu.h"

#include "cli/TextLines.h"

#include <QAction>
#include <QActionEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QWidgetAction>

namespace tavolet {

namespace {

// Each item carries its row's key under this property, which is how a later update finds it again.
const char *const keyProperty = "tavoletMenuKey";

/// Lets a plain "q" (as well as Ctrl+Q) choose "종료" while the menu is open.
class QuitKeyFilter final : public QObject
{
public:
    QuitKeyFilter(QAction *quit, QObject *parent)
        : QObject(parent)
        , m_quit(quit)
    { }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Other events pass on to the menu, and so do key presses once the quit action is gone.
        if (event->type() != QEvent::KeyPress || !m_quit)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad flag is masked out so that it does not count as a modifier.
        const auto mods = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_Q && (mods == Qt::NoModifier || mods == Qt::ControlModifier)) {
            m_quit->trigger();
            // Consumes the key, so the menu does not handle it a second time.
            return true;
        }
        return false;
    }

private:
    QPointer<QAction> m_quit;
};

QLabel *errorLabel(QAction *item)
{
    // Gives null for an ordinary item, so callers can pass whatever item they have.
    auto *widgetAction = qobject_cast<QWidgetAction *>(item);
    return widgetAction ? qobject_cast<QLabel *>(widgetAction->defaultWidget()) : nullptr;
}

} // namespace

/// One line of the rendered menu. Lines with the same key are the same item across updates.
struct StatusMenu::Row
{
    // The numeric value becomes part of the key, which keeps an action and a submenu with the same
    // title apart.
    enum class Kind { header, separator, info, error, action, submenu, toggle };

    Kind kind = Kind::info;
    QString title;
    QString toolTip;
    bool enabled = false;
    bool checked = false;
    bool checkable = true;
    /// Index into the commands (actions) or the switches (toggles); -1 when none.
    int tag = -1;
    // Marks the row that the switches are placed in front of and that gets the quit shortcut.
    bool quit = false;
    QList<Row> children;

    // Header and error have fixed keys, so a new text changes the item in place. For most other
    // rows the title is part of the key: an action titled Stop gets "4:Stop", and renaming it
    // makes a new item. Separators all share one key.
    QString key() const
    {
        switch (kind) {
        case Kind::header:
            return QStringLiteral("header");
        case Kind::separator:
            return QStringLiteral("-");
        case Kind::error:
            return QStringLiteral("error");
        default:
            return QString::number(int(kind)) + u':' + title;
        }
    }
};

StatusMenu::StatusMenu(QMenu *menu, QObject *parent)
    : QObject(parent)
    , m_menu(menu)
{
    m_menu->setToolTipsVisible(true);
    connect(m_menu, &QMenu::aboutToHide, this, &StatusMenu::releaseRetired);
}

StatusMenu::~StatusMenu()
{
    // Retired items still held here have no deletion pending, so they are deleted directly. An
    // object that has already gone reads as null, and deleting null does nothing.
    for (const QPointer<QObject> &object : std::as_const(m_retired))
        delete object.data();
}

bool StatusMenu::isOpen() const
{
    // A panel may draw the menu itself while the QMenu stays hidden, so either sign counts as
    // open.
    return isVisible() || m_openInPanel;
}

bool StatusMenu::isVisible() const
{
    return m_menu && m_menu->isVisible();
}

void StatusMenu::setOpenInPanel(bool open)
{
    if (open == m_openInPanel)
        return;
    // Must change before the release below, which does nothing while the menu counts as open.
    m_openInPanel = open;
    if (!open)
        releaseRetired();
}

QAction *StatusMenu::headerItem() const
{
    const QList<QAction *> items = m_menu->actions();
    return !items.isEmpty() && items.first()->property(keyProperty).toString() == QLatin1String("header")
        ? items.first()
        : nullptr;
}

void StatusMenu::setHeader(const QString &header)
{
    // Changes only the first item, so the title can tick without a rebuild. Before the first
    // rendering there is no header and nothing happens.
    if (QAction *item = headerItem(); item && item->text() != header)
        item->setText(header);
}

QList<MenuCommand> StatusMenu::show(
    const QString &header, const QList<MenuEntry> &entries, const QList<Switch> &switches)
{
    QList<MenuCommand> commands;
    // A std::function because it calls itself for submenus. Commands are numbered in the order
    // they are met, across all levels: action A, a submenu with B and C, then D get tags 0, 1, 2
    // and 3. An action without a command keeps -1 and reports nothing when chosen.
    const std::function<Row(const MenuEntry &)> toRow = [&](const MenuEntry &entry) {
        Row row;
        row.title = entry.title;
        row.enabled = entry.isEnabled;
        switch (entry.kind) {
        case MenuEntry::Kind::separator:
            row.kind = Row::Kind::separator;
            break;
        case MenuEntry::Kind::info:
            row.kind = Row::Kind::info;
            row.toolTip = entry.toolTip.value_or(QString());
            row.enabled = false;
            break;
        case MenuEntry::Kind::error:
            row.kind = Row::Kind::error;
            row.enabled = false;
            break;
        case MenuEntry::Kind::action:
            row.kind = Row::Kind::action;
            if (entry.command) {
                row.tag = int(commands.size());
                row.quit = entry.command->kind() == MenuCommand::Kind::quit;
                commands.append(*entry.command);
            }
            break;
        case MenuEntry::Kind::submenu:
            row.kind = Row::Kind::submenu;
            for (const MenuEntry &child : entry.children)
                row.children.append(toRow(child));
            break;
        }
        return row;
    };

    QList<Row> rows;
    const auto line = [](Row::Kind kind, const QString &title = {}) {
        Row row;
        row.kind = kind;
        row.title = title;
        return row;
    };
    rows << line(Row::Kind::header, header) << line(Row::Kind::separator);
    // The switches go in once, before the first quit entry at the top level. Without such an entry
    // they are not shown. Their tags count from 0 on their own, separate from the command tags.
    bool switchesPlaced = false;
    for (const MenuEntry &entry : entries) {
        Row row = toRow(entry);
        if (row.quit && !switchesPlaced) {
            switchesPlaced = true;
            for (int i = 0; i < switches.size(); ++i) {
                Row toggle = line(Row::Kind::toggle, switches[i].title);
                toggle.toolTip = switches[i].toolTip;
                toggle.enabled = switches[i].enabled;
                toggle.checked = switches[i].checked;
                toggle.checkable = switches[i].checkable;
                toggle.tag = i;
                rows << toggle;
            }
            if (!switches.isEmpty())
                rows << line(Row::Kind::separator);
        }
        rows << row;
    }
    // Refilled in the order of the switches, so that a toggle's tag finds its callback here.
    m_toggles.clear();
    for (const Switch &item : switches)
        m_toggles << item.toggle;

    // An open menu skips this step and keeps its matching items, so they stay where the user sees
    // them.
    if (!isOpen()) {
        // Nothing of the menu is on screen: start afresh.
        for (QAction *item : m_menu->actions())
            retire(m_menu, item);
    }
    reconcile(m_menu, rows);
    // Has to follow the reconciling, because the room for the text depends on the width of the
    // finished menu.
    elideErrorLine();
    return commands;
}

// Turns the items on screen into the wanted rows with as few replacements as the keys allow. With
// A, B, C shown and A, C, D wanted, A and C are updated in place, B is retired and D is appended.
void StatusMenu::reconcile(QMenu *menu, const QList<Row> &rows)
{
    const QList<QAction *> shown = menu->actions();
    // Longest common subsequence of keys: those items stay, the rest are removed or added.
    const qsizetype n = shown.size();
    const qsizetype m = rows.size();
    // Entry i, j holds how many items can be kept from shown item i and row j onwards. It is
    // filled from the end, and the extra row and column of zeros stand for a list that has run
    // out.
    QList<QList<int>> common(n + 1, QList<int>(m + 1, 0));
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            common[i][j] = shown[i]->property(keyProperty).toString() == rows[j].key()
                ? common[i + 1][j + 1] + 1
                : std::max(common[i + 1][j], common[i][j + 1]);

    qsizetype i = 0;
    qsizetype j = 0;
    while (j < m) {
        if (i < n && shown[i]->property(keyProperty).toString() == rows[j].key()) {
            update(shown[i], rows[j]);
            ++i;
            ++j;
        } else if (i < n && common[i + 1][j] >= common[i][j + 1]) {
            // Dropping the old item loses no later match. On a tie, removal comes before
            // insertion.
            retire(menu, shown[i]);
            ++i;
        } else {
            // New items go before the next old item not yet handled. When none is left, the null
            // pointer makes Qt append.
            QAction *before = i < n ? shown[i] : nullptr;
            QAction *item = create(menu, rows[j]);
            menu->insertAction(before, item);
            ++j;
        }
    }
    // Old items left over after the last row have no counterpart.
    for (; i < n; ++i)
        retire(menu, shown[i]);
}

QAction *StatusMenu::create(QMenu *menu, const Row &row)
{
    QAction *item = nullptr;
    switch (row.kind) {
    case Row::Kind::separator:
        item = new QAction(menu);
        item->setSeparator(true);
        break;
    case Row::Kind::error: {
        // A plain menu item cannot be coloured: the red line is a label in the menu.
        auto *widgetAction = new QWidgetAction(menu);
        // Made without a parent because the widget action takes ownership of its default widget.
        auto *label = new QLabel;
        label->setStyleSheet(QStringLiteral("QLabel { color: #ff3b30; padding: 4px 12px; }"));
        widgetAction->setDefaultWidget(label);
        item = widgetAction;
        break;
    }
    case Row::Kind::submenu: {
        auto *submenu = new QMenu(row.title, menu);
        submenu->setToolTipsVisible(true);
        // This action belongs to the submenu, not to the parent menu, which is why retiring it has
        // to delete the submenu.
        item = submenu->menuAction();
        break;
    }
    case Row::Kind::action:
        item = new QAction(menu);
        if (row.quit) {
            item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
            item->setShortcutContext(Qt::ApplicationShortcut);
            // The filter is a child of the quit item and disappears with it, so a rebuilt menu
            // does not gather old filters.
            menu->installEventFilter(new QuitKeyFilter(item, item));
        }
        // The tag is read when the item is chosen: an item updated in place may stand for
        // another position of the command list than when it was made.
        connect(item, &QAction::triggered, this, [this, item] {
            const int tag = item->data().toInt();
            if (tag >= 0)
                Q_EMIT itemSelected(tag);
        });
        break;
    case Row::Kind::toggle:
        item = new QAction(menu);
        item->setCheckable(row.checkable);
        connect(item, &QAction::triggered, this, [this, item] {
            const int index = item->data().toInt();
            // The list may have been replaced since the item was made, so the index is checked
            // against the current one. Retired items carry -1 and stop here.
            if (index < 0 || index >= m_toggles.size() || !m_toggles.at(index))
                return;
            // Queued: the switch may rebuild the menu, which must not happen inside its activation.
            QMetaObject::invokeMethod(this, m_toggles.at(index), Qt::QueuedConnection);
        });
        break;
    case Row::Kind::header:
    case Row::Kind::info:
        item = new QAction(menu);
        break;
    }
    // Set only at creation: an item is updated later only by a row with the same key.
    item->setProperty(keyProperty, row.key());
    update(item, row);
    return item;
}

void StatusMenu::update(QAction *item, const Row &row)
{
    switch (row.kind) {
    case Row::Kind::separator:
        return;
    case Row::Kind::error: {
        const QString text = errorPrefix + TextLines::oneLine(row.title);
        // The tool tip keeps the full message, while the label shows a single shortened line.
        if (QLabel *label = errorLabel(item)) {
            label->setToolTip(row.title);
            if (item->text() != text)
                label->clear(); // elided again once every line is in place
        }
        // The action holds the whole line, not the shortened one. It serves as the source for the
        // shortening and as the comparison for the next update.
        item->setText(text);
        item->setEnabled(false);
        return;
    }
    case Row::Kind::submenu:
        item->setText(row.title);
        item->menu()->setTitle(row.title);
        item->setEnabled(row.enabled);
        // Submenu items are matched in the same way, so an open submenu keeps the items that did
        // not change.
        reconcile(item->menu(), row.children);
        return;
    case Row::Kind::toggle:
        // A click flips the check mark by itself, so the real state is written back here. This
        // emits toggled but not triggered, so the callback does not run again.
        if (item->isCheckable())
            item->setChecked(row.checked);
        break;
    default:
        break;
    }
    item->setText(row.title);
    item->setEnabled(row.enabled);
    // No tool tip on actions: an empty one keeps the title from being shown as one.
    item->setToolTip(row.toolTip);
    item->setData(row.tag);
}

// Takes an item out of the menu at once but delays its deletion, since the item may be the one
// being activated. While the menu is open the object is kept until it closes.
void StatusMenu::retire(QMenu *menu, QAction *item)
{
    menu->removeAction(item);
    item->setData(-1); // a late choice of a removed item is ignored
    QObject *owner = item;
    // For a submenu of this menu the QMenu is the owner, and deleting it removes its action too.
    if (QMenu *submenu = item->menu(); submenu && submenu->parent() == menu) {
        submenu->hide();
        owner = submenu;
    }
    if (isOpen())
        m_retired << owner;
    else
        owner->deleteLater();
}

void StatusMenu::releaseRetired()
{
    if (isOpen())
        return; // a submenu closed, the menu is still up
    // Entries whose object has been destroyed meanwhile are null and skipped. Deletion is deferred
    // because this can run inside a signal of the closing menu.
    for (const QPointer<QObject> &object : std::as_const(m_retired))
        if (object)
            object->deleteLater();
    m_retired.clear();
}

void StatusMenu::elideErrorLine()
{
    QAction *error = nullptr;
    for (QAction *item : m_menu->actions())
        if (item->property(keyProperty).toString() == QLatin1String("error"))
            error = item;
    QLabel *label = error ? errorLabel(error) : nullptr;
    // An empty label is the sign that the text is new or has changed. Otherwise the line shortened
    // earlier stays as it is.
    if (!label || !label->text().isEmpty())
        return;
    const QStyle *style = m_menu->style();
    const int frame = 2
        * (style->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, m_menu)
            + style->pixelMetric(QStyle::PM_MenuHMargin, nullptr, m_menu));
    // A hidden menu has no settled width yet, so its size hint is used. The label is still empty
    // at this point, so a long error does not widen the menu it is fitted to.
    const int menuWidth = isVisible() ? m_menu->width() : m_menu->sizeHint().width();
    const QMargins padding = label->contentsMargins();
    // With a menu width of 300, if that is not below the minimum, a frame of 4 and no margins, 300
    // - 4 - 24 leaves 272 pixels for the text. A negative result is raised to 0 below.
    const int available
        = std::max(menuWidth, minimumErrorWidth) - frame - 24 - padding.left() - padding.right();
    label->setText(label->fontMetrics().elidedText(error->text(), Qt::ElideRight, std::max(available, 0)));
    if (isVisible()) {
        // The label's new size reaches the open menu only through its item.
        QActionEvent changed(QEvent::ActionChanged, error);
        QCoreApplication::sendEvent(m_menu, &changed);
    }
}

} // namespace tavolet
