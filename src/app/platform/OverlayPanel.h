#pragma once

#include "panels/OverlayFit.h"

#include <QPoint>
#include <QString>
#include <QWidget>

class QTimer;

namespace tavolet {

/// One overlay band on one screen: a dark rounded 640 × 160 band with a large white message,
/// above everything, never focused, letting every click through, shown on every desktop.
class OverlayPanel final : public QWidget
{
    Q_OBJECT

public:
    OverlayPanel(const QString &message, QScreen *screen);

    double fontSize() const { return m_fit.fontSize; }
    /// The message as drawn: one line, or two when one line would be too small to read.
    const QStringList &lines() const { return m_fit.lines; }
    const QString &message() const { return m_message; }

    /// The system font in semibold at a size, as the band draws it.
    static QFont messageFont(double pointSize);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void stepAsideFromPointer();

    QString m_message;
    OverlayFit m_fit;
    /// Under Xwayland: watches the pointer while shown (see `stepAsideFromPointer`).
    QTimer *m_pointerWatch = nullptr;
    QPoint m_pointerAtShow;
};

} // namespace tavolet
