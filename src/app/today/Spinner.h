#pragma once

#include <QBasicTimer>
#include <QWidget>

namespace tavolet {

/// A small indeterminate progress indicator. It only animates while shown, so hidden spinners
/// cost no timer.
class Spinner final : public QWidget
{
    Q_OBJECT

public:
    explicit Spinner(int size = 14, QWidget *parent = nullptr);

    QSize sizeHint() const override { return { m_size, m_size }; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    int m_size;
    int m_angle = 0;
    QBasicTimer m_timer;
};

} // namespace tavolet
