/*
 * Presents a RowView to assistive technology as a checkable, selectable list item. Name, state and
 * actions are read from the row at each query, so nothing is cached here, and actions run through
 * the row's own methods.
 */
#include "today/RowAccessible.h"

#include "common/SpokenText.h"
#include "platform/AccessibleFactory.h"
#include "today/RowView.h"

namespace tavolet {

RowAccessible::RowAccessible(RowView *row)
    : QAccessibleWidget(row, QAccessible::ListItem)
{ }

void RowAccessible::install()
{
    installAccessible<RowView, RowAccessible>();
}

RowView *RowAccessible::row() const
{
    // The cast holds because the constructor accepts nothing but a RowView.
    return static_cast<RowView *>(widget());
}

QString RowAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name)
        return SpokenText::of(row()->row().title);
    if (t == QAccessible::Description) {
        // What the chips and the struck-through text show.
        QStringList parts { row()->row().kind == BoardKind::sprint ? kindSprint : kindWhirlwind };
        if (row()->row().done)
            parts.append(doneWord);
        if (row()->state().recommended)
            parts.append(recommendedWord);
        return parts.join(QStringLiteral(", "));
    }
    return QAccessibleWidget::text(t);
}

QAccessible::State RowAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    // A row that is already selected still reports itself selectable, even when the model would
    // not let it be picked now.
    s.selectable = row()->state().selectable || row()->state().selected;
    s.selected = row()->state().selected;
    s.checkable = true;
    s.checked = row()->row().done;
    return s;
}

QStringList RowAccessible::actionNames() const
{
    QStringList names;
    if (row()->state().selectable)
        names.append(row()->state().selected ? RowView::deselectActionName : RowView::selectActionName);
    // While the card is busy, removing and editing are not offered; selection depends on its own
    // flag.
    if (!row()->state().busy) {
        names.append(row()->removeActionName());
        row()->editAction().addTo(names);
    }
    return names;
}

void RowAccessible::doAction(const QString &actionName)
{
    // Checks against the names offered at this moment, so a request for an action that has since
    // gone does nothing. It also means the last branch below can only be the edit action.
    if (!actionNames().contains(actionName))
        return;
    if (actionName == RowView::selectActionName || actionName == RowView::deselectActionName)
        row()->toggleSelection();
    else if (actionName == row()->removeActionName())
        row()->remove();
    else
        row()->editAction().run(actionName);
}

QStringList RowAccessible::keyBindingsForAction(const QString &) const
{
    return {};
}

} // namespace tavolet
