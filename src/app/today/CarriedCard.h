#pragma once

#include "today/TodayViewModel.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QVBoxLayout;

namespace tavolet {

/// The free texts carried over from the previous session, each joining the next session unless
/// the user drops it.
class CarriedCard final : public QWidget
{
    Q_OBJECT

public:
    explicit CarriedCard(TodayViewModel *model, QWidget *parent = nullptr);

    /// Shows these texts; nothing happens when they are the ones shown.
    void display(const QStringList &texts);
    const QStringList &texts() const { return m_texts; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<TodayViewModel> m_model;
    QStringList m_texts;
    QVBoxLayout *m_lines;
};

} // namespace tavolet
