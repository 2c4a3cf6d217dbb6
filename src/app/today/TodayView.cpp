/*
 * Lays out the today window as a header, a times-up banner, a stack of pages for the model's phase
 * and a bottom bar, and connects them to a TodayViewModel. Model signals lead to display methods
 * that read the current state and refresh the parts concerned. Board changes are skipped outside
 * the ready phase, and displayPhase catches up when that phase is entered. Key presses that reach
 * the view itself cancel or start through the model.
 */
#include "today/TodayView.h"

#include "common/TimingLog.h"
#include "focus/KSTDate.h"
#include "today/BoardView.h"
#include "today/BottomBar.h"
#include "today/CardView.h"
#include "today/Divider.h"
#include "today/RowAccessible.h"
#include "today/RowView.h"
#include "today/Spinner.h"
#include "today/StateScreen.h"
#include "today/TimesUpBanner.h"
#include "today/TodayStyle.h"
#include "today/TodaySymbol.h"
#include "today/TodayTextField.h"
#include "today/TodayViewModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <chrono>

namespace tavolet {

TodayView::TodayView(TodayViewModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    // This comes before any label is made, because TodayStyle::font copies the application font,
    // including its fallback list, at the moment of the call.
    TodayStyle::installHangulFallback();
    RowAccessible::install();
    // Keys reach the view from the start (see showEvent), but Tab passes it by: it shows no mark.
    setFocusPolicy(Qt::ClickFocus);
    setMinimumSize(480, 480);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 12, 12, 10);
    header->setSpacing(10);
    auto *heading = new QLabel(title, this);
    heading->setFont(TodayStyle::font(20, QFont::Bold));
    m_heading = new QLabel(this);
    m_heading->setFont(TodayStyle::font(13, QFont::Medium));
    m_spinner = new Spinner(14, this);
    m_refresh = new QToolButton(this);
    m_refresh->setAutoRaise(true);
    m_refresh->setToolTip(QStringLiteral("새로고침"));
    m_refresh->setAccessibleName(QStringLiteral("새로고침"));
    m_refresh->setIconSize(QSize(16, 16));
    // The view does not own the model, and the QPointer turns null once the model is destroyed;
    // hence the check in the button handlers.
    connect(m_refresh, &QToolButton::clicked, this, [this] {
        if (m_model)
            m_model->load();
    });
    header->addWidget(heading, 0, Qt::AlignBaseline);
    header->addWidget(m_heading, 0, Qt::AlignBaseline);
    header->addStretch(1);
    header->addWidget(m_spinner);
    header->addWidget(m_refresh);
    layout->addLayout(header);

    m_timesUp = new TimesUpBanner(model, this);
    layout->addWidget(m_timesUp);
    layout->addWidget(new Divider(this));

    m_content = new QStackedWidget(this);
    m_loading = new QWidget(m_content);
    auto *loading = new QHBoxLayout(m_loading);
    loading->addStretch(1);
    loading->addWidget(new Spinner(16, m_loading));
    m_loadingText = new QLabel(loadingText, m_loading);
    m_loadingText->setFont(TodayStyle::font(13));
    loading->addWidget(m_loadingText);
    loading->addStretch(1);
    m_disabled = new StateScreen(
        TodaySymbol::Name::pauseCircle, QStringLiteral("집중 기록이 꺼져 있어요"), QStringLiteral("켜기"),
        [this] {
            if (m_model)
                m_model->enable();
        },
        m_content);
    m_disabled->setDetail(QStringLiteral("켜면 오늘 할 일에서 바로 집중을 시작할 수 있어요."));
    m_failed = new StateScreen(
        TodaySymbol::Name::exclamationTriangle, QStringLiteral("오늘 할 일을 불러오지 못했어요"),
        QStringLiteral("다시 시도"),
        [this] {
            if (m_model)
                m_model->load();
        },
        m_content);
    m_scroll = new QScrollArea(m_content);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Not a tab stop of its own (it would show no mark): Tab into the board scrolls to the control.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // The board is resized to the viewport's width, which goes with having no horizontal scroll
    // bar; only its height scrolls.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_board = new BoardView(model);
    // The scroll area takes ownership of the board, which is why it is created without a parent.
    m_scroll->setWidget(m_board);
    m_scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget switches this property on, so it must be turned off after that call
    // and not before.
    m_board->setAutoFillBackground(false);
    // The first page added becomes the current one, so the loading page shows until displayPhase
    // picks another, and stays if there is no model.
    for (QWidget *page : { m_loading, static_cast<QWidget *>(m_disabled), static_cast<QWidget *>(m_failed),
             static_cast<QWidget *>(m_scroll) })
        m_content->addWidget(page);
    layout->addWidget(m_content, 1);

    m_bottomDivider = new Divider(this);
    layout->addWidget(m_bottomDivider);
    m_bottom = new BottomBar(model, this);
    layout->addWidget(m_bottom);

    // Without a model nothing is connected, and the display methods return early.
    if (model) {
        // Each signal redraws the parts that show it, and nothing else.
        connect(model, &TodayViewModel::phaseChanged, this, &TodayView::displayPhase);
        connect(model, &TodayViewModel::refreshingChanged, this, &TodayView::displayHeader);
        connect(model, &TodayViewModel::loadErrorChanged, this,
            [this] { m_failed->setDetail(m_model->loadError().value_or(QString())); });
        connect(model, &TodayViewModel::timesUpChanged, this, &TodayView::displayTimesUp);
        // Starting affects both the banner and the board, so both are refreshed.
        connect(model, &TodayViewModel::startingChanged, this, [this] {
            m_timesUp->display();
            displayBoard();
        });
        // These signals have the same signature, which lets one loop connect them to the same
        // slot.
        for (auto signal :
            { &TodayViewModel::boardChanged, &TodayViewModel::draftsChanged, &TodayViewModel::editingChanged,
                &TodayViewModel::busyCardsChanged, &TodayViewModel::candidatesChanged })
            connect(model, signal, this, &TodayView::displayBoard);
        connect(model, &TodayViewModel::creatingScrumChanged, m_board, &BoardView::displayProjectMenu);
        connect(model, &TodayViewModel::autofillBannerChanged, m_board, &BoardView::displayAutofillBanner);
        connect(model, &TodayViewModel::noticeChanged, m_bottom, &BottomBar::display);
        connect(model, &TodayViewModel::canStartChanged, m_bottom, &BottomBar::display);
    }

    // The heading names today's date in Korea; it turns over at midnight there.
    auto *clock = new QTimer(this);
    // A check each minute means the date can lag midnight by up to a minute; displayHeader writes
    // the label only when the text differs.
    clock->setInterval(std::chrono::minutes(1));
    connect(clock, &QTimer::timeout, this, &TodayView::displayHeader);
    clock->start();

    // The signals only announce later changes, so the present state is drawn here. displayPhase
    // also draws the board if the model is already ready.
    applyColors();
    m_failed->setDetail(model ? model->loadError().value_or(QString()) : QString());
    displayHeader();
    displayTimesUp();
    displayPhase();
}

// Tells which kind of text field has the keyboard focus within this view. draftScrumId may be null
// and is written only when the answer is Field::draft; otherwise the caller's string is left
// untouched.
TodayView::Field TodayView::focusedField(QString *draftScrumId) const
{
    QWidget *focus = QApplication::focusWidget();
    // The focus widget is application-wide, so it may belong to another window. The view is not
    // its own ancestor, so focus on the view itself also answers none.
    if (!focus || !isAncestorOf(focus))
        return Field::none;
    if (focus == m_bottom->minutesField())
        return Field::minutes;
    for (CardView *card : m_board->cardViews()) {
        // The draft field is compared first, because the broader test below accepts any
        // TodayTextField inside the card.
        if (focus == card->draftField()) {
            if (draftScrumId)
                *draftScrumId = card->scrumId();
            return Field::draft;
        }
        if (card->isAncestorOf(focus) && qobject_cast<TodayTextField *>(focus))
            return Field::edit;
    }
    return Field::none;
}

void TodayView::displayPhase()
{
    if (!m_model)
        return;
    switch (m_model->phase()) {
    case TodayViewModel::Phase::loading:
        m_content->setCurrentWidget(m_loading);
        break;
    case TodayViewModel::Phase::disabled:
        m_content->setCurrentWidget(m_disabled);
        break;
    case TodayViewModel::Phase::failed:
        m_content->setCurrentWidget(m_failed);
        break;
    case TodayViewModel::Phase::ready:
        m_content->setCurrentWidget(m_scroll);
        break;
    }
    const bool ready = m_model->phase() == TodayViewModel::Phase::ready;
    m_bottomDivider->setVisible(ready);
    m_bottom->setVisible(ready);
    // The header's spinner depends on the phase as well as on refreshing, so it is updated here
    // too.
    displayHeader();
    // Board changes that arrived in another phase were skipped by displayBoard, so entering ready
    // has to draw the board.
    if (ready)
        displayBoard();
}

// The date is worked out before the model is checked, so it appears without a model as well. If
// the Korean time zone is unavailable the text stays empty and clears any earlier date.
void TodayView::displayHeader()
{
    QString heading;
    try {
        heading = KSTDate::heading(std::chrono::system_clock::now());
    } catch (const KSTDate::ZoneUnavailable &) {
        // Without the Korean calendar the title stands alone.
    }
    if (m_heading->text() != heading)
        m_heading->setText(heading);
    if (!m_model)
        return;
    const bool refreshing = m_model->refreshing();
    // The loading page has a spinner of its own, so the header's one turns only while a ready
    // board is being refreshed.
    m_spinner->setVisible(refreshing && m_model->phase() == TodayViewModel::Phase::ready);
    m_refresh->setEnabled(!refreshing);
}

// The board is redrawn along with the banner whenever the times-up state changes; outside the
// ready phase that last call does nothing.
void TodayView::displayTimesUp()
{
    if (!m_model)
        return;
    m_timesUp->setVisible(m_model->timesUp().has_value());
    m_timesUp->display();
    displayBoard();
}

void TodayView::displayBoard()
{
    if (!m_model || m_model->phase() != TodayViewModel::Phase::ready)
        return; // the board is drawn when the window gets to show it
    QElapsedTimer clock;
    clock.start();
    m_board->display();
    m_bottom->display();
    // Counting widgets walks the whole child tree, so it is done only when debug output is on. The
    // time is turned from nanoseconds into milliseconds: 12,500,000 becomes 12.5.
    if (timingLog().isDebugEnabled()) {
        qCDebug(timingLog, "%s: board views in %.1f ms, %lld widgets", qUtf8Printable(title),
            clock.nsecsElapsed() / 1e6, qint64(findChildren<QWidget *>().size()));
    }
}

// Receives the keys that the focused child did not accept, or those pressed while the view itself
// has focus.
void TodayView::keyPressEvent(QKeyEvent *event)
{
    if (!m_model) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        // Fields handle Escape themselves (clear, end the edit); what reaches here may close.
        if (m_model->cancelShortcutEnabled())
            m_model->cancel();
        // Escape is accepted even when cancelling is not enabled, so it does not travel on to a
        // parent; Return is treated likewise when nothing can start.
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The phase is tested as well as canStart, so Return starts nothing while another page
        // covers the board.
        if (m_model->phase() == TodayViewModel::Phase::ready && m_model->canStart())
            m_model->start();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TodayView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Keys must reach the view even before the user clicks into it.
    if (!window()->focusWidget())
        setFocus(Qt::OtherFocusReason);
}

void TodayView::changeEvent(QEvent *event)
{
    // applyColors sets palettes on child labels and not on the view, so it does not trigger this
    // event again.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
    QWidget::changeEvent(event);
}

void TodayView::applyColors()
{
    const QPalette &pal = palette();
    const QColor muted = TodayStyle::mutedText(pal);
    for (QLabel *label : { m_heading, m_loadingText }) {
        QPalette p = label->palette();
        // A colour set explicitly on a label no longer follows the parent's palette, so the muted
        // shade must be set anew after each palette change.
        p.setColor(QPalette::WindowText, muted);
        label->setPalette(p);
    }
    // The icon's colour is fixed in its pixmaps, so a change of text colour needs another icon.
    m_refresh->setIcon(
        TodaySymbol::icon(TodaySymbol::Name::arrowClockwise, pal.color(QPalette::WindowText), 16));
}

} // namespace tavolet
