#pragma once

#include "menu/TimesUpState.h"
#include "today/TodayViewModel.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>
#include <optional>

class QButtonGroup;
class QLabel;
class QPushButton;

namespace tavolet {

class ElidedLabel;

/// The choice at the end of a session's planned time: whether its items count as done, and how
/// much time to add instead of finishing.
class TimesUpBanner final : public QWidget
{
    Q_OBJECT

public:
    explicit TimesUpBanner(TodayViewModel *model, QWidget *parent = nullptr);

    /// Shows the model's times-up state and busy flag; unchanged parts stay as they are.
    void display();

    QPushButton *outcomeButton(TimesUpOutcome outcome) const;
    QPushButton *decreaseButton() const { return m_decrease; }
    QPushButton *increaseButton() const { return m_increase; }
    QPushButton *extendButton() const { return m_extend; }
    QLabel *minutesLabel() const { return m_minutes; }
    QLabel *hintLabel() const { return m_hint; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    /// Styles the outcome segments: the chosen one filled in the focus colour with a check mark,
    /// so that the choice that decides whether items are ticked done reads at a glance.
    void applyOutcomeLook();

    QPointer<TodayViewModel> m_model;
    std::optional<TimesUpState> m_shown;
    bool m_shownStarting = false;

    ElidedLabel *m_banner;
    QButtonGroup *m_outcomes = nullptr;
    QIcon m_mark;
    QPushButton *m_decrease;
    QLabel *m_minutes;
    QPushButton *m_increase;
    QPushButton *m_extend;
    QLabel *m_hint;
};

} // namespace tavolet
