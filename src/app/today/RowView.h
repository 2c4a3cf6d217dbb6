#pragma once

#include "today/BoardRow.h"
#include "today/EditAction.h"
#include "today/ItemRef.h"
#include "today/TodayViewModel.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

class QCheckBox;
class QPushButton;

namespace tavolet {

class TodayTextField;

/// One to-do item of a card: check box, kind chip, identifier and title (painted, so that a row
/// costs two widgets), the "추천" and "집중" chips, and on hover the row's actions. Clicking the
/// row picks it for the next session. The hover actions and the in-place editor are made the
/// first time they are needed. From the keyboard the row is a tab stop of its own: Space picks
/// it, and its actions show while the keyboard is on the row or one of its buttons.
class RowView final : public QWidget
{
    Q_OBJECT

public:
    /// What the row shows besides the item itself; compared as a whole.
    struct State
    {
        bool selected = false;
        bool selectable = false;
        bool recommended = false;
        bool busy = false;
        bool editing = false;
        friend bool operator==(const State &, const State &) = default;
    };

    static inline const QString selectActionName = QStringLiteral("집중 선택");
    static inline const QString deselectActionName = QStringLiteral("집중에서 빼기");
    static inline const QString deleteActionName = QStringLiteral("삭제");
    static inline const QString removeFromTodayActionName = QStringLiteral("오늘에서 빼기");

    RowView(TodayViewModel *model, const QString &scrumId, const BoardRow &row, const State &state,
        QWidget *parent = nullptr);

    const BoardRow &row() const { return m_row; }
    const State &state() const { return m_state; }
    ItemRef ref() const { return { m_scrumId, m_row.itemId }; }
    bool isHovering() const { return m_hovering; }
    /// Shows or hides the hover state (actions, fill, pointing hand). Qt tells a row only when the
    /// pointer crosses its edge; when the row itself moves under a still pointer, its board does.
    void setHovering(bool hovering);
    /// Shows the row's actions while the keyboard focus is on the row or inside it.
    void setKeyboardWithin(bool within);
    /// The row's own tab stops after the row itself, in order: check box, editor, actions.
    QList<QWidget *> tabStops() const;

    /// Shows a new value of the item and its state; does nothing when both are as shown.
    void display(const BoardRow &row, const State &state);
    /// Shows the text being edited (the view model holds it).
    void showEditingText(const QString &text);

    QCheckBox *checkBox() const { return m_check; }
    /// The editor's field while the row is being edited, else null.
    TodayTextField *editorField() const;
    /// The hover action buttons (null until first shown).
    QWidget *actions() const { return m_actions; }
    /// Where the identifier and title were last painted.
    QRect labelRect() const { return m_labelRect; }

    // The row's intents, shared by the mouse, the hover buttons and assistive technology.
    void toggleSelection();
    void remove();
    void beginEditing();
    QString removeActionName() const;
    EditAction editAction();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool showsActions() const
    {
        return (m_hovering || m_keyboardWithin) && !m_state.busy && !m_state.editing;
    }
    bool clickSelects() const { return m_state.selectable && !m_state.editing; }
    void ensureActions();
    void ensureEditor();
    void applyCheck();
    void applyTrailing();
    void applyCursor();
    void layoutChildren();
    int trailingWidth() const;
    /// Calls `intent` with the current card and row when both are still on the board.
    template <typename Intent> void withCardAndRow(Intent intent);

    QPointer<TodayViewModel> m_model;
    QString m_scrumId;
    BoardRow m_row;
    State m_state;
    bool m_hovering = false;
    bool m_keyboardWithin = false;
    bool m_pressed = false;

    QCheckBox *m_check = nullptr;
    QWidget *m_actions = nullptr;
    QWidget *m_editor = nullptr;
    TodayTextField *m_editorField = nullptr;
    QPushButton *m_saveButton = nullptr;

    // Where the last paint put the label and the "추천" chip, for their help texts.
    QRect m_labelRect;
    QRect m_recommendedRect;
};

} // namespace tavolet
