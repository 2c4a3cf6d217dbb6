/*
 * Lays out the board column and keeps it in step with the model. display() takes the current
 * board, reuses the card views whose scrum is still there, makes or drops the others, and then
 * refreshes the banners, the carried texts, the project menu and the tab order. Clicks go to the
 * model, which this view does not own and checks for null before use. Since rows can move under a
 * still pointer, moves of the view or its cards schedule one deferred pass that sets the hover
 * state anew.
 */
#include "today/BoardView.h"

#include "today/CardView.h"
#include "today/CarriedCard.h"
#include "today/RowView.h"
#include "today/TodayStyle.h"
#include "today/TodaySymbol.h"
#include "today/TodayViewModel.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace tavolet {

namespace {

/// A banner's rounded tint; drawn by a small frame so that the banner needs no style sheet.
class BannerFrame final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // The tint is derived from the palette at each paint, so a change of theme needs no extra
    // handling here.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(TodayStyle::withOpacity(TodayStyle::sprintInk(palette()), 0.10));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

} // namespace

BoardView::BoardView(TodayViewModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(12);

    // The banner has to exist first: the close button becomes its child and is added to its row
    // further down.
    m_autofill = makeBanner(&m_autofillText, &m_autofillSymbol);
    m_autofillClose = new QToolButton(m_autofill);
    m_autofillClose->setAutoRaise(true);
    m_autofillClose->setToolTip(QStringLiteral("닫기"));
    m_autofillClose->setAccessibleName(QStringLiteral("알림 닫기"));
    m_autofillSymbol->setAccessibleName(TodaySymbol::spokenName(TodaySymbol::Name::sparkles));
    m_autofillClose->setIconSize(QSize(10, 10));
    connect(m_autofillClose, &QToolButton::clicked, this, [this] {
        if (m_model)
            m_model->setAutofillBanner(std::nullopt);
    });
    // The cast relies on makeBanner() giving each banner a QHBoxLayout.
    static_cast<QHBoxLayout *>(m_autofill->layout())->addWidget(m_autofillClose);
    layout->addWidget(m_autofill);

    QLabel *sessionText = nullptr;
    m_session = makeBanner(&sessionText, &m_sessionSymbol);
    sessionText->setText(sessionBannerText);
    m_sessionSymbol->setAccessibleName(TodaySymbol::spokenName(TodaySymbol::Name::timer));
    layout->addWidget(m_session);

    m_noCards = new QLabel(noCardsText, this);
    m_noCards->setWordWrap(true);
    m_noCards->setFont(TodayStyle::font(13));
    layout->addWidget(m_noCards);

    // Holds nothing but the cards, so display() can use a card's position in the board as its
    // layout index, whatever stands above or below.
    m_cardsLayout = new QVBoxLayout;
    m_cardsLayout->setSpacing(12);
    layout->addLayout(m_cardsLayout);

    m_carried = new CarriedCard(model, this);
    layout->addWidget(m_carried);

    m_projects = new QToolButton(this);
    m_projects->setText(QStringLiteral("프로젝트 스크럼 추가"));
    m_projects->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_projects->setPopupMode(QToolButton::InstantPopup);
    m_projects->setAutoRaise(true);
    m_projects->setStyleSheet(TodayStyle::menuButtonStyleSheet);
    auto *menu = new QMenu(m_projects);
    // The entries are made each time the menu opens, so a reload does not have to touch them.
    connect(menu, &QMenu::aboutToShow, this, &BoardView::fillProjectMenu);
    m_projects->setMenu(menu);
    layout->addWidget(m_projects, 0, Qt::AlignLeft);
    layout->addStretch(1);

    // Both calls use the widgets made above, so they stay at the end of the constructor.
    applyColors();
    display();
}

// Hands the two labels back through `text` and `symbol`, which must not be null. The banner owns
// both labels, and its text takes all the width the symbol leaves.
QWidget *BoardView::makeBanner(QLabel **text, QLabel **symbol)
{
    auto *banner = new BannerFrame(this);
    auto *row = new QHBoxLayout(banner);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(8);
    *symbol = new QLabel(banner);
    *text = new QLabel(banner);
    (*text)->setWordWrap(true);
    (*text)->setFont(TodayStyle::font(13));
    row->addWidget(*symbol, 0, Qt::AlignTop);
    row->addWidget(*text, 1);
    return banner;
}

// Matches cards to views by scrum id. Each view still wanted is taken out of m_cardsById, so what
// remains there after the loop belongs to scrums that are gone. With A and B shown and a board of
// B and C, B is reused, C is made and A is left over.
void BoardView::display()
{
    if (!m_model)
        return;
    const TodayViewModel &model = *m_model;
    const TodayBoard &board = model.board();
    displayAutofillBanner();
    m_session->setVisible(board.sessionActive && !model.timesUp());
    m_noCards->setVisible(board.cards.isEmpty());

    QList<CardView *> order;
    QHash<QString, CardView *> byId;
    for (const BoardCard &card : board.cards) {
        // A repeated id keeps its first card. Without this check the second one would find its
        // view already taken and get another.
        if (byId.contains(card.scrumId))
            continue;
        CardView *view = m_cardsById.take(card.scrumId);
        if (view)
            view->display(card);
        else {
            view = new CardView(m_model, card, this);
            connect(view, &CardView::moved, this, &BoardView::followPointerSoon);
        }
        order.append(view);
        byId.insert(card.scrumId, view);
    }
    // The view is hidden at once but deleted from the event loop, so a signal of that card still
    // being handled can finish.
    for (CardView *gone : std::as_const(m_cardsById)) {
        gone->hide();
        gone->deleteLater();
    }
    // An unchanged order leaves the layout alone. Otherwise inserting a view that is already in
    // the layout moves it: from A, B to B, A, B goes to 0 and then A to 1. Views on their way out
    // end up behind the wanted ones.
    if (order != m_cards) {
        for (int i = 0; i < order.size(); ++i)
            m_cardsLayout->insertWidget(i, order.at(i));
        // A child made after its parent was shown stays hidden until it is shown explicitly.
        for (CardView *view : std::as_const(order))
            view->setVisible(true);
    }
    m_cards = order;
    m_cardsById = byId;

    m_carried->setVisible(!board.carriedTexts.isEmpty());
    m_carried->display(board.carriedTexts);
    displayProjectMenu();
    // Has to come last: it walks m_cards and the drop buttons as they stand after this update.
    orderTabs();
}

void BoardView::orderTabs()
{
    // Cards, rows and carried lines are made after the rest of the window, so Qt would put them
    // last, after the bottom bar. Each stop is moved in after the one before it, which keeps the
    // project menu and the bottom bar after the last of them.
    QWidget *previous = m_autofillClose;
    // Links `next` behind the previous stop and makes it the new end of the chain, so the order of
    // the calls below is the tab order.
    const auto follow = [&previous](QWidget *next) {
        setTabOrder(previous, next);
        previous = next;
    };
    for (CardView *card : std::as_const(m_cards))
        for (QWidget *stop : card->tabStops())
            follow(stop);
    for (QPushButton *drop : m_carried->findChildren<QPushButton *>())
        follow(drop);
}

void BoardView::displayAutofillBanner()
{
    if (!m_model)
        return;
    const std::optional<QString> &banner = m_model->autofillBanner();
    m_autofill->setVisible(banner.has_value());
    if (banner && m_autofillText->text() != *banner)
        m_autofillText->setText(*banner);
}

void BoardView::displayProjectMenu()
{
    if (!m_model)
        return;
    // An empty list and a scrum being created both disable the button, but the tooltip depends on
    // the list alone.
    const bool none = m_model->board().projectsWithoutScrum.isEmpty();
    m_projects->setEnabled(!none && !m_model->creatingScrum());
    m_projects->setToolTip(none ? QStringLiteral("모든 프로젝트에 오늘 스크럼이 있어요.")
                                : QStringLiteral("오늘 스크럼이 없는 프로젝트에 스크럼을 만들어요."));
}

void BoardView::fillProjectMenu()
{
    QMenu *menu = m_projects->menu();
    menu->clear();
    if (!m_model)
        return;
    for (const ProjectRef &project : m_model->board().projectsWithoutScrum) {
        QAction *action = menu->addAction(project.name);
        // The project is captured by value, because a reload may replace the board's list while
        // the menu is open.
        connect(action, &QAction::triggered, this, [this, project] {
            if (m_model)
                m_model->createScrum(project);
        });
    }
}

void BoardView::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event); // scrolled, or kept in place while the content changed size
    followPointerSoon();
}

void BoardView::leaveEvent(QEvent *event)
{
    // Qt ends the hover of the row it last saw under the pointer; a row that moved there since
    // ends it here.
    QWidget::leaveEvent(event);
    for (CardView *card : std::as_const(m_cards)) {
        for (RowView *row : card->rowViews())
            row->setHovering(false);
    }
}

// Many moves in one layout pass lead to a single look: the flag stays set until followPointer()
// runs.
void BoardView::followPointerSoon()
{
    if (m_followPending)
        return;
    m_followPending = true;
    // Rows move one by one while a layout is applied: look once they all stand still.
    QTimer::singleShot(0, this, &BoardView::followPointer);
}

void BoardView::followPointer()
{
    // Cleared before the early return below; otherwise a look that falls into a mouse press would
    // block all later ones.
    m_followPending = false;
    // Qt sends enter and leave only when the pointer moves: a row that moved away from under a
    // still pointer keeps its hover buttons, and the row that moved there shows none.
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        return; // a press in progress keeps the row it started on
    const bool pointerHere = underMouse();
    const QPoint pointer = pointerHere ? QCursor::pos() : QPoint();
    for (CardView *card : std::as_const(m_cards)) {
        for (RowView *row : card->rowViews()) {
            // The visible region leaves out what the scroll area clips, so a row scrolled out of
            // view does not count as hovered. With the pointer elsewhere each row gets false.
            const bool over = pointerHere && row->isVisible()
                && row->visibleRegion().contains(row->mapFromGlobal(pointer));
            row->setHovering(over);
        }
    }
}

void BoardView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        applyColors();
    QWidget::changeEvent(event);
}

// Icons and pixmaps are drawn in fixed colours and do not follow the palette, so they are made
// again after each palette change.
void BoardView::applyColors()
{
    const QPalette &pal = palette();
    const QColor ink = TodayStyle::sprintInk(pal);
    m_autofillSymbol->setPixmap(TodaySymbol::icon(TodaySymbol::Name::sparkles, ink, 16).pixmap(16, 16));
    m_sessionSymbol->setPixmap(TodaySymbol::icon(TodaySymbol::Name::timer, ink, 16).pixmap(16, 16));
    m_autofillClose->setIcon(
        TodaySymbol::icon(TodaySymbol::Name::xmark, pal.color(QPalette::WindowText), 10));
    m_projects->setIcon(TodaySymbol::icon(TodaySymbol::Name::plus, pal.color(QPalette::ButtonText), 12));
    // Starts from the label's own palette so that just the text colour differs.
    QPalette muted = m_noCards->palette();
    muted.setColor(QPalette::WindowText, TodayStyle::mutedText(pal));
    m_noCards->setPalette(muted);
}

} // namespace tavolet
