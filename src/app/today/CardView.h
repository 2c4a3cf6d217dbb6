#pragma once

#include "today/BoardCard.h"
#include "today/TodayViewModel.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace tavolet {

class ElidedLabel;
class ProgressBar;
class RowView;
class Spinner;
class TodayTextField;

/// One scrum of the day: its project, progress, rows, and the footer that adds sprint issues or
/// whirlwind tasks. A new value of the card updates the rows in place: rows keep their widgets
/// (and with them the keyboard focus) as long as their item stays on the card. From the keyboard
/// the rows come before the footer; Up and Down move between the rows.
class CardView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString emptyText = QStringLiteral("등록된 할 일이 없어요.");
    static QString fullText();

    CardView(TodayViewModel *model, const BoardCard &card, QWidget *parent = nullptr);

    const BoardCard &card() const { return m_card; }
    const QString &scrumId() const { return m_card.scrumId; }

    /// Shows the card as it now stands on the board, with the model's state for it (busy, typed
    /// text, candidates, selection, editing). Parts equal to what is shown are left alone.
    void display(const BoardCard &card);

    RowView *rowView(const QString &itemId) const { return m_rowsById.value(itemId); }
    const QList<RowView *> &rowViews() const { return m_rows; }
    TodayTextField *draftField() const { return m_draftField; }
    QPushButton *addButton() const { return m_addButton; }
    QToolButton *sprintMenuButton() const { return m_sprintButton; }
    QLabel *fullLabel() const { return m_fullLabel; }
    QLabel *progressLabel() const { return m_progress; }
    /// The card's tab stops in order: each row and its own stops, then the footer's controls.
    QList<QWidget *> tabStops() const;

Q_SIGNALS:
    /// The card or one of its rows moved (a reload, a row edited in place, a card above grew).
    void moved();

protected:
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void displayRows();
    void displayFooter();
    void fillSprintMenu();
    void addWhirlwind();
    void followKeyboard(QWidget *from, QWidget *to);
    bool moveBetweenRows(RowView *row, int step);

    QPointer<TodayViewModel> m_model;
    BoardCard m_card;
    bool m_shownOnce = false;
    bool m_returnFocus = false;

    ElidedLabel *m_name;
    Spinner *m_spinner;
    QLabel *m_progress;
    ProgressBar *m_bar;
    QWidget *m_rowsBox;
    QVBoxLayout *m_rowsLayout;
    QLabel *m_empty;
    QWidget *m_footer;
    QLabel *m_fullLabel;
    QToolButton *m_sprintButton;
    TodayTextField *m_draftField;
    QPushButton *m_addButton;

    QList<RowView *> m_rows;
    QHash<QString, RowView *> m_rowsById;
};

} // namespace tavolet
