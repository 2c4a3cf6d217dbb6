#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace tavolet {

/// Mouse presses and left-button releases in this application's own windows (an application-wide
/// event filter; events pass on unchanged). Works on every platform.
class LocalMouseMonitor final : public QObject
{
    Q_OBJECT

public:
    explicit LocalMouseMonitor(QObject *parent = nullptr);
    ~LocalMouseMonitor() override;

Q_SIGNALS:
    /// Any mouse button went down in `window` (a top-level widget of ours).
    void pressed(QWidget *window);
    void leftReleased();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A press that is ignored travels up to the parents as the same event: count it once.
    const QEvent *m_lastEvent = nullptr;
    quint64 m_lastTimestamp = 0;
};

} // namespace tavolet
