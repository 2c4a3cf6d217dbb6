/*
 * Shows the notice, the session line or the start controls, and passes what the user does there to
 * the model. Handlers do not update the widgets themselves: the bar changes when display() runs
 * and reads the model again. The session line and the start line exclude each other, while the
 * notice can stand above either. Colours are set apart from content in changeEvent(), which also
 * makes the next display() of the start line rebuild the start button's style.
 */
#include "today/BottomBar.h"

#include "focus/EndPromptModel.h"
#include "focus/FocusMinutesError.h"
#include "today/TodayBoard.h"
#include "today/TodayStyle.h"
#include "today/TodaySymbol.h"
#include "today/TodayTextField.h"
#include "today/TodayViewModel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <variant>

namespace tavolet {

namespace {

// Changes one colour role and keeps the rest of the widget's palette. A widget that already has
// the colour is left alone.
void setInk(QWidget *widget, const QColor &color, QPalette::ColorRole role = QPalette::WindowText)
{
    QPalette palette = widget->palette();
    if (palette.color(role) == color)
        return;
    palette.setColor(role, color);
    widget->setPalette(palette);
}

void setTextIfChanged(QLabel *label, const QString &text)
{
    if (label->text() != text)
        label->setText(text);
}

} // namespace

// For a selection of 3 this gives "집중 3개 선택".
QString BottomBar::countText(qsizetype selected)
{
    return QStringLiteral("집중 ") + QString::number(selected) + QStringLiteral("개 선택");
}

// Built from the same constant that display() compares with, so text and limit cannot drift apart.
QString BottomBar::selectionLimitText()
{
    return QStringLiteral("집중 항목은 ") + QString::number(TodayBoard::maxSelection)
        + QStringLiteral("개까지 고를 수 있어요.");
}

BottomBar::BottomBar(TodayViewModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 12);
    layout->setSpacing(8);

    // Each of the three lines is a widget of its own, so display() can hide a whole line with one
    // call and the layout closes the gap.
    m_noticeLine = new QWidget(this);
    auto *notice = new QHBoxLayout(m_noticeLine);
    notice->setContentsMargins(0, 0, 0, 0);
    notice->setSpacing(6);
    m_noticeSymbol = new QLabel(m_noticeLine);
    m_noticeSymbol->setAccessibleName(TodaySymbol::spokenName(TodaySymbol::Name::exclamationCircleFill));
    m_notice = new QLabel(m_noticeLine);
    m_notice->setWordWrap(true);
    m_notice->setFont(TodayStyle::font(13));
    m_noticeClose = new QToolButton(m_noticeLine);
    m_noticeClose->setAutoRaise(true);
    m_noticeClose->setToolTip(QStringLiteral("닫기"));
    m_noticeClose->setAccessibleName(QStringLiteral("닫기"));
    connect(m_noticeClose, &QToolButton::clicked, this, [this] {
        if (m_model)
            m_model->setNotice(std::nullopt);
    });
    notice->addWidget(m_noticeSymbol, 0, Qt::AlignTop);
    notice->addWidget(m_notice, 1);
    notice->addWidget(m_noticeClose, 0, Qt::AlignTop);
    layout->addWidget(m_noticeLine);

    m_sessionLine = new QWidget(this);
    auto *session = new QHBoxLayout(m_sessionLine);
    session->setContentsMargins(0, 0, 0, 0);
    auto *running = new QLabel(QStringLiteral("집중 세션이 진행 중이에요."), m_sessionLine);
    running->setObjectName(QStringLiteral("todayMuted"));
    running->setFont(TodayStyle::font(13));
    m_close = new QPushButton(QStringLiteral("닫기"), m_sessionLine);
    connect(m_close, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->cancel();
    });
    session->addWidget(running);
    session->addStretch(1);
    session->addWidget(m_close);
    layout->addWidget(m_sessionLine);

    m_startLine = new QWidget(this);
    auto *startColumn = new QVBoxLayout(m_startLine);
    startColumn->setContentsMargins(0, 0, 0, 0);
    startColumn->setSpacing(4);
    auto *controls = new QHBoxLayout;
    controls->setSpacing(6);
    m_count = new QLabel(m_startLine);
    m_count->setFont(TodayStyle::monospacedDigitFont(13, QFont::DemiBold));
    m_count->setMinimumWidth(92);
    // One constant feeds the labels, the tooltips and the amount sent to the model, so the buttons
    // do what they say.
    const int step = FocusMinutes::stepSize;
    m_decrease = new QPushButton(QStringLiteral("−%1").arg(step), m_startLine);
    m_decrease->setToolTip(QStringLiteral("%1분 줄이기").arg(step));
    // The visible text is just a sign and a number, so a screen reader gets the tooltip's full
    // wording.
    m_decrease->setAccessibleName(m_decrease->toolTip());
    connect(m_decrease, &QPushButton::clicked, this, [this, step] {
        if (m_model)
            m_model->stepMinutes(-step);
    });
    m_minutes = new TodayTextField(QString(), m_startLine);
    m_minutes->setAccessibleName(QStringLiteral("집중 시간(분)"));
    m_minutes->setFixedWidth(52);
    m_minutes->setAlignment(Qt::AlignCenter);
    m_minutes->setFont(TodayStyle::monospacedDigitFont(13));
    // textEdited reports the user's typing and not a setText() from code, so text set by the
    // program does not come back to the model as input.
    connect(m_minutes, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_model)
            m_model->setMinutesText(text);
    });
    // Submitting the field asks the model to start, just as the start button does.
    m_minutes->onSubmit = [this] {
        if (m_model)
            m_model->start();
    };
    auto *unit = new QLabel(QStringLiteral("분"), m_startLine);
    m_increase = new QPushButton(QStringLiteral("+%1").arg(step), m_startLine);
    m_increase->setToolTip(QStringLiteral("%1분 늘리기").arg(step));
    m_increase->setAccessibleName(m_increase->toolTip());
    connect(m_increase, &QPushButton::clicked, this, [this, step] {
        if (m_model)
            m_model->stepMinutes(step);
    });
    for (QPushButton *small : { m_decrease, m_increase })
        small->setFixedWidth(44);
    m_later = new QPushButton(QStringLiteral("취소"), m_startLine);
    connect(m_later, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->cancel();
    });
    m_start = new QPushButton(QStringLiteral("집중 시작"), m_startLine);
    // applyStartLook() selects the button by this name in its style sheet; renaming one without
    // the other loses the look.
    m_start->setObjectName(QStringLiteral("todayStart"));
    connect(m_start, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->start();
    });
    controls->addWidget(m_count);
    controls->addStretch(1);
    controls->addWidget(m_decrease);
    controls->addWidget(m_minutes);
    controls->addWidget(unit);
    controls->addWidget(m_increase);
    controls->addSpacing(6);
    controls->addWidget(m_later);
    controls->addWidget(m_start);
    startColumn->addLayout(controls);
    m_message = new QLabel(m_startLine);
    m_message->setFont(TodayStyle::font(12));
    m_message->setWordWrap(true);
    startColumn->addWidget(m_message);
    layout->addWidget(m_startLine);

    // Without an event this runs the colour part once, before any palette change has happened.
    // display() then fills in the texts and the look of the start button.
    changeEvent(nullptr);
    display();
}

// Both buttons cancel through the model; this returns the one on the line in use. isVisibleTo()
// tells which line is chosen even while the bar itself is not on screen, when isVisible() would be
// false for both.
QPushButton *BottomBar::cancelButton() const
{
    return m_sessionLine->isVisibleTo(this) ? m_close : m_later;
}

// Brings the bar in line with the model and can be called at any time; without a model the last
// state stays.
void BottomBar::display()
{
    if (!m_model)
        return;
    const TodayViewModel &model = *m_model;
    const TodayBoard &board = model.board();

    m_noticeLine->setVisible(model.notice().has_value());
    setTextIfChanged(m_notice, model.notice().value_or(QString()));

    // Once the time is up the start line comes back even though the session still counts as
    // active, and its cancel button then carries the end prompt's title.
    const bool sessionLine = board.sessionActive && !model.timesUp();
    m_sessionLine->setVisible(sessionLine);
    m_startLine->setVisible(!sessionLine);
    // The hidden start controls keep their old content while the session line shows; the first
    // call after that brings them up to date.
    if (sessionLine)
        return;

    const qsizetype selected = board.selectedCount();
    setTextIfChanged(m_count, countText(selected));
    const QPalette &pal = palette();
    // The count turns to the error colour above the limit; a selection of exactly the maximum is
    // still fine.
    setInk(m_count,
        selected > TodayBoard::maxSelection ? TodayStyle::errorInk(pal) : pal.color(QPalette::WindowText));
    m_minutes->showText(board.minutesText);
    const QString later = model.timesUp() ? EndPromptModel::laterTitle : QStringLiteral("취소");
    if (m_later->text() != later)
        m_later->setText(later);

    // One message at a time: invalid minutes come before too many selected items, so the limit
    // text appears once the minutes are valid. The local variable hides the function of the same
    // name, which is why that call is written with its namespace.
    QString message;
    if (std::holds_alternative<FocusMinutesError>(board.minutesResult()))
        message = tavolet::message(std::get<FocusMinutesError>(board.minutesResult()));
    else if (selected > TodayBoard::maxSelection)
        message = selectionLimitText();
    // An empty message is hidden so that it takes no height below the controls.
    m_message->setVisible(!message.isEmpty());
    setTextIfChanged(m_message, message);
    applyStartLook(model.canStart());
}

// Remembers the state last drawn and does nothing when it is the same, so the style sheet is not
// parsed again on each display(). After changeEvent() has reset the memory it equals neither true
// nor false, and the next call goes through.
void BottomBar::applyStartLook(bool canStart)
{
    if (m_shownCanStart == canStart)
        return;
    m_shownCanStart = canStart;
    m_start->setEnabled(canStart);
    // Prominent in the accent colour while it can start; a faded grey otherwise.
    const QPalette &pal = palette();
    const QColor fill
        = canStart ? TodayStyle::accent(pal) : TodayStyle::withOpacity(QColor(0x8E, 0x8E, 0x93), 0.55);
    const QColor ink = canStart ? QColor(Qt::white) : TodayStyle::withOpacity(QColor(Qt::white), 0.85);
    // HexArgb keeps the alpha of the faded colours, which the default name() would drop; opaque
    // white becomes #ffffffff.
    m_start->setStyleSheet(QStringLiteral("QPushButton#todayStart { background: %1; color: %2; border: none;"
                                          " border-radius: 6px; padding: 5px 14px; font-weight: 600; }")
                               .arg(fill.name(QColor::HexArgb), ink.name(QColor::HexArgb)));
}

void BottomBar::changeEvent(QEvent *event)
{
    // A null event comes from the constructor and means "apply the colours now".
    if (!event || event->type() == QEvent::PaletteChange) {
        const QPalette &pal = palette();
        const QColor error = TodayStyle::errorInk(pal);
        m_noticeSymbol->setPixmap(
            TodaySymbol::icon(TodaySymbol::Name::exclamationCircleFill, error, 14).pixmap(14, 14));
        setInk(m_notice, error);
        setInk(m_message, error);
        m_noticeClose->setIcon(TodaySymbol::icon(TodaySymbol::Name::xmark, TodayStyle::mutedText(pal), 10));
        // The start button's style sheet holds fixed colours from the old palette; forgetting the
        // shown state lets the next applyStartLook() write new ones.
        m_shownCanStart.reset();
    }
    // The base class needs a real event, so the constructor's call stops here.
    if (event)
        QWidget::changeEvent(event);
}

} // namespace tavolet
