/*
 * Shows the end-of-session banner: a message, a choice of outcome, and a stepper for extending the
 * time. The view model holds the state; clicks only call it, and display() copies its answer into
 * the widgets. display() remembers what it last showed and skips repeated work, except for the
 * checked outcome, which it restores each time there is a state. Colours baked into the segments'
 * style sheets and check mark are rebuilt when the palette changes.
 */
#include "today/TimesUpBanner.h"

#include "focus/EndPromptModel.h"
#include "today/ElidedLabel.h"
#include "today/TodayStyle.h"
#include "today/TodaySymbol.h"
#include "today/TodayViewModel.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace tavolet {

namespace {
// The one source for both the button labels and the amounts sent to the model, so the two cannot
// drift apart.
constexpr int step = EndPromptModel::stepSize;
}

TimesUpBanner::TimesUpBanner(TodayViewModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(8);

    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    auto *symbol = new QLabel(this);
    symbol->setAccessibleName(TodaySymbol::spokenName(TodaySymbol::Name::alarmFill));
    symbol->setPixmap(
        TodaySymbol::icon(TodaySymbol::Name::alarmFill, TodayStyle::errorInk(palette()), 16).pixmap(16, 16));
    m_banner = new ElidedLabel(QString(), this);
    m_banner->setFont(TodayStyle::font(14, QFont::DemiBold));
    top->addWidget(symbol);
    top->addWidget(m_banner, 1);
    layout->addLayout(top);

    auto *controls = new QHBoxLayout;
    controls->setSpacing(6);
    auto *section = new QLabel(TimesUpOutcome::sectionTitle, this);
    section->setFont(TodayStyle::font(12));
    controls->addWidget(section);
    m_outcomes = new QButtonGroup(this);
    m_outcomes->setExclusive(true);
    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    for (const TimesUpOutcome outcome : TimesUpOutcome::allCases()) {
        auto *button = new QPushButton(outcome.title(), this);
        button->setCheckable(true);
        button->setObjectName(QStringLiteral("todaySegment"));
        // The button id is the outcome's own value; the click handler and outcomeButton() both
        // rely on this to map between the two.
        m_outcomes->addButton(button, int(outcome.value()));
        segments->addWidget(button);
        // The handler reads m_mark at the time of the toggle, so it uses the icon last made by
        // applyOutcomeLook().
        connect(button, &QAbstractButton::toggled, this,
            [this, button](bool chosen) { button->setIcon(chosen ? m_mark : QIcon()); });
    }
    // idClicked comes from clicks and not from setChecked(), so display() can correct the checked
    // button without calling the model again.
    connect(m_outcomes, &QButtonGroup::idClicked, this, [this](int id) {
        if (m_model)
            m_model->setOutcome(TimesUpOutcome(TimesUpOutcome::Value(id)));
        display(); // a refused choice goes back to the one in force
    });
    // Needs the buttons to exist and has to run before the first display(), whose setChecked()
    // puts m_mark on the chosen segment.
    applyOutcomeLook();
    controls->addLayout(segments);
    controls->addStretch(1);

    m_decrease = new QPushButton(QStringLiteral("−%1").arg(step), this);
    m_decrease->setAccessibleName(QStringLiteral("%1분 줄이기").arg(step));
    m_decrease->setToolTip(m_decrease->accessibleName());
    connect(m_decrease, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->stepExtension(-step);
    });
    m_minutes = new QLabel(this);
    m_minutes->setStyleSheet(QStringLiteral("QLabel { background: palette(base); border: 1px solid "
                                            "palette(mid); border-radius: 6px; padding: 2px 0; }"));
    m_minutes->setAlignment(Qt::AlignCenter);
    m_minutes->setFont(TodayStyle::monospacedDigitFont(13, QFont::DemiBold));
    // A fixed width keeps the buttons beside it still when the number gains or loses a digit.
    m_minutes->setFixedWidth(44);
    auto *unit = new QLabel(QStringLiteral("분"), this);
    m_increase = new QPushButton(QStringLiteral("+%1").arg(step), this);
    m_increase->setAccessibleName(QStringLiteral("%1분 늘리기").arg(step));
    m_increase->setToolTip(m_increase->accessibleName());
    connect(m_increase, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->stepExtension(step);
    });
    m_extend = new QPushButton(EndPromptModel::extendTitle, this);
    connect(m_extend, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->extend();
    });
    for (QPushButton *small : { m_decrease, m_increase })
        small->setFixedWidth(44);
    controls->addWidget(m_decrease);
    controls->addWidget(m_minutes);
    controls->addWidget(unit);
    controls->addWidget(m_increase);
    controls->addSpacing(4);
    controls->addWidget(m_extend);
    layout->addLayout(controls);

    m_hint = new QLabel(this);
    m_hint->setFont(TodayStyle::font(12));
    m_hint->setWordWrap(true);
    layout->addWidget(m_hint);
    // Fills in the texts and enabled states, which have no values until now.
    display();
}

QPushButton *TimesUpBanner::outcomeButton(TimesUpOutcome outcome) const
{
    // The cast holds because only QPushButtons are added to the group. An outcome without a button
    // would give null, and display() uses the result unchecked.
    return static_cast<QPushButton *>(m_outcomes->button(int(outcome.value())));
}

void TimesUpBanner::display()
{
    if (!m_model)
        return;
    const std::optional<TimesUpState> &state = m_model->timesUp();
    const bool starting = m_model->starting();
    // The exclusive buttons move their check on a click before the model has a say (it refuses
    // while a start runs): the model's choice is put back even when nothing else changed.
    if (state)
        outcomeButton(state->outcome)->setChecked(true);
    // The last test keeps an empty state from counting as shown; it goes on to be stored and
    // leaves at the next check.
    if (state == m_shown && starting == m_shownStarting && m_shown)
        return;
    // Stored even when empty, so the next state differs from it and is drawn in full.
    m_shown = state;
    m_shownStarting = starting;
    // With no state the widgets keep their last texts.
    if (!state)
        return;
    m_banner->setText(state->banner());
    m_banner->setToolTip(state->banner());
    const EndPromptExtension stepper = state->stepper();
    m_decrease->setEnabled(stepper.canDecrease);
    m_increase->setEnabled(stepper.canIncrease);
    // While a start is running, extending is blocked even if the stepper would allow it; the step
    // buttons stay governed by the stepper alone.
    m_extend->setEnabled(stepper.canExtend && !starting);
    m_minutes->setText(QString::number(stepper.minutes));
    m_minutes->setAccessibleName(
        QStringLiteral("연장 ") + QString::number(stepper.minutes) + QStringLiteral("분"));
    // Hiding the label gives its space back to the layout when there is no hint.
    m_hint->setVisible(stepper.hint.has_value());
    m_hint->setText(stepper.hint.value_or(QString()));
    QPalette muted = m_hint->palette();
    muted.setColor(QPalette::WindowText, TodayStyle::mutedText(palette()));
    m_hint->setPalette(muted);
}

void TimesUpBanner::applyOutcomeLook()
{
    const QPalette &pal = palette();
    const QColor chosenFill = TodayStyle::focusFill(pal);
    const QColor chosenInk = TodayStyle::focusText(pal);
    // Made before the loop, which uses it both to measure the segments and to mark the checked
    // one.
    m_mark = TodaySymbol::icon(TodaySymbol::Name::checkmark, chosenInk, 12);
    const QList<QAbstractButton *> buttons = m_outcomes->buttons();
    for (QAbstractButton *button : buttons) {
        // One segmented control: only the outer corners are round.
        const bool first = button == buttons.first();
        const bool last = button == buttons.last();
        // With three segments the first gets 6px on the left and 0 on the right, the middle one 0
        // on both, and the last 0 and 6px.
        const QString corners
            = QStringLiteral("border-top-left-radius: %1px; border-bottom-left-radius: %1px;"
                             " border-top-right-radius: %2px; border-bottom-right-radius: %2px;")
                  .arg(first ? 6 : 0)
                  .arg(last ? 6 : 0);
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; %4"
                           " padding: 3px 10px; }"
                           " QPushButton:checked { background: %5; color: %6; border-color: %5; }")
                .arg(pal.color(QPalette::Base).name(), pal.color(QPalette::ButtonText).name(),
                    pal.color(QPalette::Mid).name(), corners, chosenFill.name(), chosenInk.name()));
        // Room for the mark on every segment, so that moving the choice moves nothing else.
        button->setIcon(m_mark);
        button->setMinimumWidth(0);
        // Measured while the mark is set, so the width includes it even for segments that lose it
        // on the next line.
        button->setMinimumWidth(button->sizeHint().width());
        // Restores the real look after measuring: only the checked segment keeps its mark.
        button->setIcon(button->isChecked() ? m_mark : QIcon());
    }
}

void TimesUpBanner::changeEvent(QEvent *event)
{
    // The tint in paintEvent() reads the palette on each paint, but the segments hold fixed colour
    // names and need this rebuild.
    if (event->type() == QEvent::PaletteChange && m_outcomes)
        applyOutcomeLook();
    QWidget::changeEvent(event);
}

void TimesUpBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), TodayStyle::withOpacity(TodayStyle::errorInk(palette()), 0.10));
}

} // namespace tavolet
