#pragma once

#include "today/TodaySymbol.h"

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace tavolet {

/// A centred column in place of the board: symbol, title, detail and one action button.
class StateScreen final : public QWidget
{
    Q_OBJECT

public:
    StateScreen(TodaySymbol::Name symbol, const QString &title, const QString &actionTitle,
        std::function<void()> action, QWidget *parent = nullptr);

    void setDetail(const QString &detail);
    QLabel *detailLabel() const { return m_detail; }
    QPushButton *actionButton() const { return m_action; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColors();

    TodaySymbol::Name m_symbolName;
    QLabel *m_symbol;
    QLabel *m_detail;
    QPushButton *m_action;
};

} // namespace tavolet
