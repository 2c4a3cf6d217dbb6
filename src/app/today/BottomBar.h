#pragma once

#include "today/TodayViewModel.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;

namespace tavolet {

class TodayTextField;

/// The window's foot: the notice line, then either the line of a running session or the start
/// controls (count of picked items, minutes, cancel and "집중 시작").
class BottomBar final : public QWidget
{
    Q_OBJECT

public:
    static QString countText(qsizetype selected);
    static QString selectionLimitText();

    explicit BottomBar(TodayViewModel *model, QWidget *parent = nullptr);

    /// Shows the model's notice, board, times-up state and start rule; unchanged parts stay.
    void display();
    /// The button that answers Escape now ("닫기", "취소" or "나중에").
    QPushButton *cancelButton() const;

    QLabel *noticeLabel() const { return m_notice; }
    QToolButton *noticeCloseButton() const { return m_noticeClose; }
    QWidget *sessionLine() const { return m_sessionLine; }
    QWidget *startLine() const { return m_startLine; }
    QLabel *countLabel() const { return m_count; }
    QLabel *messageLabel() const { return m_message; }
    TodayTextField *minutesField() const { return m_minutes; }
    QPushButton *decreaseButton() const { return m_decrease; }
    QPushButton *increaseButton() const { return m_increase; }
    QPushButton *startButton() const { return m_start; }
    QPushButton *laterButton() const { return m_later; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyStartLook(bool canStart);

    QPointer<TodayViewModel> m_model;

    QWidget *m_noticeLine;
    QLabel *m_noticeSymbol;
    QLabel *m_notice;
    QToolButton *m_noticeClose;
    QWidget *m_sessionLine;
    QPushButton *m_close;
    QWidget *m_startLine;
    QLabel *m_count;
    QPushButton *m_decrease;
    TodayTextField *m_minutes;
    QPushButton *m_increase;
    QPushButton *m_later;
    QPushButton *m_start;
    QLabel *m_message;
    std::optional<bool> m_shownCanStart;
};

} // namespace tavolet
