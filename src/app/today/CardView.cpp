/*
 * Builds the widgets of one scrum's card once and then refreshes them in place. display() keeps
 * the new BoardCard, displayRows() matches row widgets to items by id, and displayFooter() sets
 * the controls that add work. Typed text goes to the model as a draft keyed by scrum id and is
 * shown from there again, so the model holds it rather than the field. The actions that add an
 * item look the card up in the model's current board when they run, instead of using the copy kept
 * here. The card also follows the keyboard focus, to tell rows when it enters or leaves them.
 */
#include "today/CardView.h"

#include "common/SpokenText.h"
#include "platform/AccessibleFactory.h"
#include "today/Divider.h"
#include "today/ElidedLabel.h"
#include "today/ProgressBar.h"
#include "today/RowView.h"
#include "today/Spinner.h"
#include "today/TodayBoard.h"
#include "today/TodayStyle.h"
#include "today/TodaySymbol.h"
#include "today/TodayTextField.h"
#include "today/TodayViewModel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

namespace tavolet {

// The number comes from TodayBoard::maxItemsPerScrum, so the sentence follows the limit when that
// constant changes.
QString CardView::fullText()
{
    return QStringLiteral("할 일은 최대 ") + QString::number(TodayBoard::maxItemsPerScrum)
        + QStringLiteral("개까지 둘 수 있어요.");
}

CardView::CardView(TodayViewModel *model, const BoardCard &card, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_card(card)
{
    // A group named by its project, its progress the description: moving into it, a screen reader
    // says which project it is and how far it is done.
    installAccessible<CardView, AccessibleWithRole<QAccessible::Grouping>>();
    // The fixed vertical policy keeps the card at the height its layout asks for, so spare room on
    // the board does not stretch it.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    // Rows run the card's full width (their selection fill does); the rest is inset to line up
    // with the rows' content.
    layout->setContentsMargins(4, 10, 4, 10);
    layout->setSpacing(6);
    auto *top = new QVBoxLayout;
    top->setContentsMargins(8, 0, 8, 0);
    top->setSpacing(6);
    auto *bottom = new QVBoxLayout;
    bottom->setContentsMargins(8, 0, 8, 0);
    bottom->setSpacing(8);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    m_name = new ElidedLabel(card.projectName, this);
    m_name->setFont(TodayStyle::font(13, QFont::DemiBold));
    m_spinner = new Spinner(12, this);
    m_spinner->hide();
    m_progress = new QLabel(this);
    m_progress->setFont(TodayStyle::monospacedDigitFont(12, QFont::Medium));
    heading->addWidget(m_name, 1);
    heading->addWidget(m_spinner);
    heading->addWidget(m_progress);
    top->addLayout(heading);
    m_bar = new ProgressBar(this);
    top->addWidget(m_bar);
    layout->addLayout(top);

    m_rowsBox = new QWidget(this);
    m_rowsLayout = new QVBoxLayout(m_rowsBox);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    layout->addWidget(m_rowsBox);
    m_empty = new QLabel(emptyText, this);
    m_empty->setFont(TodayStyle::font(13));
    bottom->addWidget(m_empty);

    bottom->addWidget(new Divider(this));

    m_footer = new QWidget(this);
    auto *footer = new QHBoxLayout(m_footer);
    footer->setContentsMargins(0, 0, 0, 0);
    footer->setSpacing(8);
    m_fullLabel = new QLabel(fullText(), m_footer);
    m_fullLabel->setFont(TodayStyle::font(12));
    m_sprintButton = new QToolButton(m_footer);
    m_sprintButton->setText(QStringLiteral("스프린트 업무"));
    m_sprintButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_sprintButton->setPopupMode(QToolButton::InstantPopup);
    m_sprintButton->setAutoRaise(true);
    m_sprintButton->setStyleSheet(TodayStyle::menuButtonStyleSheet);
    m_sprintButton->setIcon(
        TodaySymbol::icon(TodaySymbol::Name::plus, palette().color(QPalette::ButtonText), 12));
    auto *menu = new QMenu(m_sprintButton);
    // The menu is filled each time it opens, so its entries reflect the candidates and rows of
    // that moment.
    connect(menu, &QMenu::aboutToShow, this, &CardView::fillSprintMenu);
    m_sprintButton->setMenu(menu);
    m_draftField = new TodayTextField(QStringLiteral("회오리 업무 추가"), m_footer);
    m_draftField->setFont(TodayStyle::font(13));
    // textEdited fires for the user's typing but not for setText(), so text set by the program is
    // not written back as a draft here.
    connect(m_draftField, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_model)
            m_model->setDraft(m_card.scrumId, text);
    });
    m_draftField->onSubmit = [this] { addWhirlwind(); };
    m_draftField->onEscape = [this] {
        // A field with text is cleared; an empty one lets Escape reach the window.
        if (!m_model || m_model->draft(m_card.scrumId).isEmpty())
            return false;
        m_model->setDraft(m_card.scrumId, QString());
        return true;
    };
    m_addButton = new QPushButton(QStringLiteral("추가"), m_footer);
    connect(m_addButton, &QPushButton::clicked, this, &CardView::addWhirlwind);
    footer->addWidget(m_fullLabel, 1);
    footer->addWidget(m_sprintButton);
    footer->addWidget(m_draftField, 1);
    footer->addWidget(m_addButton);
    bottom->addWidget(m_footer);
    layout->addLayout(bottom);
    // The application-wide signal is needed because the focus can move to a widget inside a row,
    // which the row's own focus events would not report.
    connect(qApp, &QApplication::focusChanged, this, &CardView::followKeyboard);

    display(card);
}

// The heading and progress are rewritten only when the card's value changed. Rows and footer are
// refreshed on every call, because selection, busy state, editing and drafts live in the model and
// can change while the card stays equal.
void CardView::display(const BoardCard &card)
{
    // The constructor has already stored the card when it calls display(), so the comparison alone
    // would find nothing to do; m_shownOnce makes that first call fill the labels.
    const bool cardChanged = !m_shownOnce || !(card == m_card);
    if (cardChanged) {
        m_card = card;
        m_name->setText(card.projectName);
        m_name->setToolTip(card.projectName);
        const ScrumProgress progress = card.progress();
        m_progress->setText(progress.text());
        m_progress->setAccessibleName(SpokenText::of(progress.text()));
        m_bar->setAccessibleName(m_progress->accessibleName());
        setAccessibleName(card.projectName);
        setAccessibleDescription(m_progress->accessibleName());
        // The bar takes a fraction where the progress has a percentage: 45 becomes 0.45.
        m_bar->setFraction(progress.percent / 100.0);
    }
    m_shownOnce = true;
    const bool busy = m_model && m_model->isCardBusy(card.scrumId);
    m_spinner->setVisible(busy);
    displayRows();
    displayFooter();
}

// Reuses row widgets by item id. Each row met is taken out of m_rowsById, so whatever is left
// there afterwards belongs to items that are gone. If A and B are shown and the card now has B and
// C, B is taken and updated, C is created, and A is left over and deleted.
void CardView::displayRows()
{
    if (!m_model)
        return;
    const TodayViewModel &model = *m_model;
    const TodayBoard &board = model.board();
    const bool busy = model.isCardBusy(m_card.scrumId);
    QList<RowView *> order;
    order.reserve(m_card.rows.size());
    QHash<QString, RowView *> byId;
    for (const BoardRow &row : m_card.rows) {
        const ItemRef ref { m_card.scrumId, row.itemId };
        const RowView::State state { board.isSelected(ref), model.isRowSelectable(ref),
            board.recommended == ref, busy, model.isEditing(m_card.scrumId, row.itemId) };
        // For a repeated id this yields null, since the first occurrence has already taken the
        // widget, so skipping the repeat below loses no row.
        RowView *view = m_rowsById.take(row.itemId);
        if (byId.contains(row.itemId)) // a repeated id shows once; the first row is the one written back
            continue;
        if (view) {
            view->display(row, state);
        } else {
            view = new RowView(m_model, m_card.scrumId, row, state, m_rowsBox);
            // Done only on creation. The filter is how the card hears of the row's moves and of
            // its Up and Down keys.
            view->installEventFilter(this);
        }
        // Comes after the row has its new state, so the text is handed to a row that already knows
        // it is being edited.
        if (state.editing && model.editing())
            view->showEditingText(model.editing()->text);
        order.append(view);
        byId.insert(row.itemId, view);
    }
    for (RowView *gone : std::as_const(m_rowsById)) {
        gone->hide();
        // Deletion waits for the event loop, because this refresh may have been started from an
        // event handler of the very row being removed. Hiding it first takes it off the card at
        // once.
        gone->deleteLater();
    }
    // Skipped when the order is unchanged, to spare the layout. Inserting a widget the layout
    // already holds moves it, so filling positions 0, 1, 2 and so on also pushes removed rows
    // behind the current ones.
    if (order != m_rows) {
        for (int i = 0; i < order.size(); ++i)
            m_rowsLayout->insertWidget(i, order.at(i));
        // A widget created under a parent that is already visible stays hidden until it is shown.
        for (RowView *view : std::as_const(order))
            view->setVisible(true);
    }
    m_rows = order;
    m_rowsById = byId;
    m_rowsBox->setVisible(!m_rows.isEmpty());
    m_empty->setVisible(m_rows.isEmpty());
    // The muted colour is derived from the card's palette on each refresh, not once in the
    // constructor, so a changed palette is picked up the next time the card is displayed.
    QPalette mutedPalette = m_empty->palette();
    mutedPalette.setColor(QPalette::WindowText, TodayStyle::mutedText(palette()));
    m_empty->setPalette(mutedPalette);
    m_progress->setPalette(mutedPalette);
}

// A full card shows only the sentence about the limit, and the rest of the method is skipped.
// Otherwise the controls follow the model: all three are disabled while the card is busy, the menu
// also when there is nothing to choose, and the add button also when the draft is blank.
void CardView::displayFooter()
{
    if (!m_model)
        return;
    const bool busy = m_model->isCardBusy(m_card.scrumId);
    const bool full = m_card.isFull();
    m_fullLabel->setVisible(full);
    m_sprintButton->setVisible(!full);
    m_draftField->setVisible(!full);
    m_addButton->setVisible(!full);
    if (full)
        return;
    const bool hasChoices
        = !TodayBoard::sprintChoices(m_card, m_model->candidatesFor(m_card.scrumId)).isEmpty();
    m_sprintButton->setEnabled(hasChoices && !busy);
    m_sprintButton->setToolTip(hasChoices ? QStringLiteral("이번 스프린트 업무를 오늘 할 일에 추가해요.")
                                          : QStringLiteral("이번 스프린트에서 고를 업무가 없어요."));
    const QString draft = m_model->draft(m_card.scrumId);
    m_draftField->showText(draft);
    if (busy && m_draftField->isEnabled() && m_draftField->hasFocus())
        m_returnFocus = true; // disabling the field hands the focus on; it comes back afterwards
    m_draftField->setEnabled(!busy);
    if (!busy && m_returnFocus) {
        m_returnFocus = false;
        // Unless the user went on typing in another field meanwhile.
        QWidget *now = QApplication::focusWidget();
        // The focus is taken back when no widget has it, or when a widget of this window other
        // than a line edit has it. Focus in another window is left where it is.
        if (!qobject_cast<QLineEdit *>(now) && (!now || now->window() == window()))
            m_draftField->setFocus(Qt::OtherFocusReason);
    }
    // A draft of spaces alone trims to nothing and keeps the button disabled.
    m_addButton->setEnabled(!busy && !draft.trimmed().isEmpty());
}

void CardView::fillSprintMenu()
{
    QMenu *menu = m_sprintButton->menu();
    // Clearing first keeps entries from piling up, as the same menu object is filled again at
    // every opening.
    menu->clear();
    if (!m_model)
        return;
    const QList<SprintCandidate> choices
        = TodayBoard::sprintChoices(m_card, m_model->candidatesFor(m_card.scrumId));
    for (const SprintCandidate &candidate : choices) {
        QAction *action = menu->addAction(candidate.label());
        // The candidate is captured by value because the list it comes from is gone by the time
        // the action is triggered.
        connect(action, &QAction::triggered, this, [this, candidate] {
            if (!m_model)
                return;
            // The board may have been reloaded since the menu was filled, so the model is given
            // its current card. If the scrum is no longer on the board, nothing is added.
            for (const BoardCard &card : m_model->board().cards) {
                if (card.scrumId == m_card.scrumId) {
                    m_model->addSprint(card, candidate);
                    // Returning at once means the loop does not continue over a list that the call
                    // may have changed.
                    return;
                }
            }
        });
    }
}

// Runs for both the field's submit and the add button. Like the menu's actions, it passes on the
// model's current card and does nothing when the scrum has left the board.
void CardView::addWhirlwind()
{
    // Must come before the model is asked to add the task: text still being composed in an input
    // method is not yet part of a QLineEdit's text.
    m_draftField->commitComposition();
    if (!m_model)
        return;
    for (const BoardCard &card : m_model->board().cards) {
        if (card.scrumId == m_card.scrumId) {
            m_model->addWhirlwindAfterComposition(card);
            return;
        }
    }
}

void CardView::paintEvent(QPaintEvent *)
{
    TodayStyle::paintCard(this);
}

void CardView::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    Q_EMIT moved();
}

// The card installs this filter on its RowViews only, which is what permits the static_cast below.
// Moves are announced and then passed on; a plain Up or Down is consumed once moveBetweenRows()
// has handled it, and an arrow with a modifier goes on to the row.
bool CardView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Move)
        Q_EMIT moved();
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const int step = key->key() == Qt::Key_Up ? -1 : key->key() == Qt::Key_Down ? 1 : 0;
        if (step != 0 && key->modifiers() == Qt::NoModifier
            && moveBetweenRows(static_cast<RowView *>(watched), step))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Returns whether the key was handled, which is false only for a row that is not in m_rows. With
// three rows, Down on the last gives 2 + 1 = 3, past the end, so the key is consumed and the focus
// stays.
bool CardView::moveBetweenRows(RowView *row, int step)
{
    const qsizetype at = m_rows.indexOf(row);
    if (at < 0)
        return false;
    const qsizetype to = at + step;
    if (to < 0 || to >= m_rows.size())
        return true; // the first and last rows keep the focus instead of scrolling the board
    RowView *next = m_rows.at(to);
    next->setFocus(Qt::OtherFocusReason);
    // Setting the focus does not scroll by itself, so the nearest enclosing scroll area is asked
    // to show the row. Without one, nothing scrolls.
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(up)) {
            scroll->ensureWidgetVisible(next);
            break;
        }
    }
    return true;
}

// Finds the row that holds the old and the new focus widget and tells each about the change. A
// move inside one row, or wholly outside this card's rows, finds the same result twice and changes
// nothing.
void CardView::followKeyboard(QWidget *from, QWidget *to)
{
    const auto rowOf = [this](QWidget *widget) -> RowView * {
        // Climbs from the widget up to the card. A widget elsewhere in the window runs out of
        // parents and gives null, and a row already dropped from m_rows does not count.
        for (QWidget *w = widget; w && w != this; w = w->parentWidget())
            if (auto *row = qobject_cast<RowView *>(w); row && m_rows.contains(row))
                return row;
        return nullptr;
    };
    RowView *left = rowOf(from);
    RowView *entered = rowOf(to);
    if (left == entered)
        return;
    if (left)
        left->setKeyboardWithin(false);
    if (entered)
        entered->setKeyboardWithin(true);
}

QList<QWidget *> CardView::tabStops() const
{
    QList<QWidget *> stops;
    for (RowView *row : m_rows) {
        stops.append(row);
        stops.append(row->tabStops());
    }
    // The footer's controls are listed even while they are hidden on a full card.
    stops.append({ m_sprintButton, m_draftField, m_addButton });
    return stops;
}

} // namespace tavolet
