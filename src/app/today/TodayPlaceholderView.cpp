/*
 * Builds a plain widget for planning a session and keeps it in step with a TodayViewModel. Clicks
 * and edits go from a control's signal to a model method, and the model's change signals come back
 * to redraw, which refreshes the controls from the model's current state. The click handlers
 * therefore update no label or list themselves; what the user sees next depends on the model
 * announcing a change.
 */
#include "today/TodayPlaceholderView.h"

#include "focus/EndPromptModel.h"
#include "focus/TimesUpOutcome.h"
#include "today/TodayViewModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavolet {

namespace {
// A selectable row stores its scrum id and item id under this role as a two-string list. Carried
// texts leave the role unset, and rowClicked tells the two kinds apart by that.
constexpr int refRole = Qt::UserRole;
} // namespace

TodayPlaceholderView::TodayPlaceholderView(TodayViewModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_message(new QLabel(this))
    , m_outcome(new QComboBox(this))
    , m_extend(new QPushButton(EndPromptModel::extendTitle, this))
    , m_rows(new QListWidget(this))
    , m_minutes(new QLineEdit(this))
    , m_start(new QPushButton(QStringLiteral("집중 시작"), this))
    , m_primary(new QPushButton(this))
    , m_cancel(new QPushButton(this))
{
    setMinimumSize(480, 480);
    m_message->setWordWrap(true);
    // Each entry carries the outcome's raw value as item data, so both the activated handler and
    // redraw match by value and do not depend on the order of the entries.
    for (const TimesUpOutcome outcome : TimesUpOutcome::allCases())
        m_outcome->addItem(outcome.title(), outcome.rawValue());
    m_minutes->setFixedWidth(52);

    auto *timesUp = new QHBoxLayout;
    timesUp->addWidget(m_outcome);
    timesUp->addStretch();
    timesUp->addWidget(m_extend);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_primary);
    bottom->addStretch();
    bottom->addWidget(m_minutes);
    bottom->addWidget(new QLabel(QStringLiteral("분"), this));
    bottom->addWidget(m_cancel);
    bottom->addWidget(m_start);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_message);
    layout->addLayout(timesUp);
    layout->addWidget(m_rows, 1);
    layout->addLayout(bottom);

    connect(m_rows, &QListWidget::itemClicked, this, &TodayPlaceholderView::rowClicked);
    // The activated signal reports a user's choice but not setCurrentIndex, so redraw can move the
    // selection without calling back into the model.
    connect(m_outcome, &QComboBox::activated, this, [this](int index) {
        if (const auto outcome = TimesUpOutcome::fromRawValue(m_outcome->itemData(index).toString()))
            m_model->setOutcome(*outcome);
    });
    connect(m_extend, &QPushButton::clicked, this, [this] { m_model->extend(); });
    // Unlike textChanged, textEdited stays silent when redraw calls setText, so showing the
    // model's text does not send it back as an edit.
    connect(m_minutes, &QLineEdit::textEdited, this,
        [this](const QString &text) { m_model->setMinutesText(text); });
    connect(m_minutes, &QLineEdit::returnPressed, this, [this] { m_model->start(); });
    connect(m_start, &QPushButton::clicked, this, [this] { m_model->start(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_model->cancel(); });
    // One button has two jobs: it enables while the phase is disabled and loads in the other
    // phases. redraw picks the label by the same test, so the two must change together.
    connect(m_primary, &QPushButton::clicked, this, [this] {
        if (m_model->phase() == TodayViewModel::Phase::disabled)
            m_model->enable();
        else
            m_model->load();
    });
    // The braced list deduces a single pointer type, so a signal added here needs the same
    // signature as its neighbours.
    for (const auto changed : { &TodayViewModel::phaseChanged, &TodayViewModel::boardChanged,
             &TodayViewModel::timesUpChanged, &TodayViewModel::startingChanged,
             &TodayViewModel::noticeChanged, &TodayViewModel::loadErrorChanged,
             &TodayViewModel::refreshingChanged, &TodayViewModel::canStartChanged })
        connect(model, changed, this, &TodayPlaceholderView::redraw);
    // The signals report changes only, so the state the model already holds is drawn once here.
    redraw();
}

void TodayPlaceholderView::redraw()
{
    const TodayViewModel::Phase phase = m_model->phase();
    const TodayBoard &board = m_model->board();
    const std::optional<TimesUpState> &timesUp = m_model->timesUp();

    QString message;
    switch (phase) {
    case TodayViewModel::Phase::loading:
        message = QStringLiteral("불러오는 중…");
        break;
    case TodayViewModel::Phase::disabled:
        message = QStringLiteral("집중 기록이 꺼져 있어요");
        break;
    case TodayViewModel::Phase::failed:
        message = m_model->loadError().value_or(TodayViewModel::loadFailedText);
        break;
    case TodayViewModel::Phase::ready:
        if (timesUp)
            message = timesUp->banner();
        else if (board.sessionActive)
            message = QStringLiteral("집중 세션이 진행 중이에요.");
        break;
    }
    // A notice goes on its own line below the phase's message, or stands alone when that is empty,
    // as in the ready phase with no session and no times-up state.
    if (const auto &notice = m_model->notice())
        message += (message.isEmpty() ? QString() : QStringLiteral("\n")) + *notice;
    m_message->setText(message);

    m_outcome->setVisible(timesUp.has_value());
    m_extend->setVisible(timesUp.has_value());
    if (timesUp) {
        m_outcome->setCurrentIndex(m_outcome->findData(timesUp->outcome.rawValue()));
        // With 10 minutes on the stepper the button shows the title followed by "10분".
        m_extend->setText(EndPromptModel::extendTitle + QStringLiteral(" ")
            + QString::number(timesUp->stepper().minutes) + QStringLiteral("분"));
        m_extend->setEnabled(timesUp->stepper().canExtend && !m_model->starting());
    }

    // The list is rebuilt from scratch on each redraw, which deletes the old items; no item
    // pointer may be kept across a call.
    m_rows->clear();
    for (const BoardCard &card : board.cards) {
        for (const BoardRow &row : card.rows) {
            const ItemRef ref { card.scrumId, row.itemId };
            auto *item = new QListWidgetItem(card.projectName + QStringLiteral(" · ") + row.title, m_rows);
            item->setData(refRole, QStringList { card.scrumId, row.itemId });
            item->setCheckState(board.isSelected(ref) ? Qt::Checked : Qt::Unchecked);
            if (!m_model->isRowSelectable(ref))
                item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        }
    }
    for (const QString &text : board.carriedTexts)
        new QListWidgetItem(QStringLiteral("업무 변경 · ") + text, m_rows);

    // Writing the text only when it differs keeps the cursor in place while the user types, since
    // setText would move it to the end.
    if (m_minutes->text() != board.minutesText)
        m_minutes->setText(board.minutesText);
    m_minutes->setVisible(phase == TodayViewModel::Phase::ready);
    m_start->setVisible(phase == TodayViewModel::Phase::ready);
    m_start->setEnabled(m_model->canStart());
    m_primary->setText(phase == TodayViewModel::Phase::disabled ? QStringLiteral("켜기")
            : phase == TodayViewModel::Phase::failed            ? QStringLiteral("다시 시도")
                                                                : QStringLiteral("새로고침"));
    m_primary->setEnabled(!m_model->refreshing());
    m_cancel->setText(timesUp ? EndPromptModel::laterTitle : QStringLiteral("취소"));
}

// The ids are copied out of the item before the model is called, because a board change raised by
// the toggle runs redraw and deletes the item. A carried text has no ids, so its list is empty and
// the click does nothing.
void TodayPlaceholderView::rowClicked(QListWidgetItem *item)
{
    const QStringList ref = item->data(refRole).toStringList();
    if (ref.size() == 2)
        m_model->toggleSelection(ItemRef { ref.at(0), ref.at(1) });
}

} // namespace tavolet
