#pragma once

#include "today/TodayViewModel.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace tavolet {

/// A plain stand-in for the today view: lists the open items to pick, the minutes and the
/// start button, and the times-up choice, so a session can be planned and started.
class TodayPlaceholderView final : public QWidget
{
    Q_OBJECT

public:
    explicit TodayPlaceholderView(TodayViewModel *model, QWidget *parent = nullptr);

private:
    void redraw();
    void rowClicked(QListWidgetItem *item);

    QPointer<TodayViewModel> m_model;
    QLabel *m_message;
    QComboBox *m_outcome;
    QPushButton *m_extend;
    QListWidget *m_rows;
    QLineEdit *m_minutes;
    QPushButton *m_start;
    QPushButton *m_primary;
    QPushButton *m_cancel;
};

} // namespace tavolet
